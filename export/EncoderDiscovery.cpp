/*
 * Finds the FFmpeg to run on Windows: FindEncoder hands PickEncoder the running program's folder
 * and a lookup that tests paths in their extended-length form and asks SearchPathW for ffmpeg.exe.
 */
#include "export/EncoderDiscovery.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "export/EncoderSearchOrder.h"
#include "export/ExtendedLengthPath.h"

namespace {

std::wstring SearchPathForEncoder() {
    std::vector<wchar_t> found(512, L'\0');
    DWORD length = SearchPathW(nullptr, L"ffmpeg.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    // When the buffer is too small, SearchPathW returns the size it needs, counting the
    // terminator, so a result equal to the buffer size is also too small.
    if (length >= found.size()) {
        // Too long for the first buffer: the answer is the size it needs.
        found.assign(length + 1, L'\0');
        length = SearchPathW(nullptr, L"ffmpeg.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    }
    if (length == 0 || length >= found.size()) return std::wstring();
    return std::wstring(found.data(), length);
}

}  // namespace

std::wstring ProgramFolder() {
    std::vector<wchar_t> path(512);
    DWORD length = 0;
    // A truncated name returns the full buffer size; doubling from 512 stops at 65536, and a name
    // still truncated there leaves length equal to the size, giving an empty folder.
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) >= path.size() &&
           path.size() < 65536)
        path.resize(path.size() * 2);
    const std::wstring program(path.data(), length < path.size() ? length : 0);
    const size_t separator = program.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return std::wstring();
    // A drive's root keeps its separator: C:\ names a folder, C: does not.
    return program.substr(0, separator == 2 && program[1] == L':' ? separator + 1 : separator);
}

std::wstring FindEncoder(const std::wstring& chosen) {
    const std::wstring folder = ProgramFolder();
    const EncoderLookup lookup{
        [](const std::wstring& path) {
            // The extended form lets a folder deeper than the usual path limit still be checked.
            return GetFileAttributesW(ExtendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
        },
        SearchPathForEncoder};
    return PickEncoder(chosen, folder, lookup);
}
