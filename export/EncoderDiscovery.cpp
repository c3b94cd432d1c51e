#include "export/EncoderDiscovery.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

#include "export/EncoderSearchOrder.h"

namespace {

std::wstring SearchPathForEncoder() {
    std::vector<wchar_t> found(MAX_PATH, L'\0');
    DWORD length = SearchPathW(nullptr, L"ffmpeg.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    if (length >= found.size()) {
        // Too long for the first buffer: the answer is the size it needs.
        found.assign(length + 1, L'\0');
        length = SearchPathW(nullptr, L"ffmpeg.exe", nullptr, static_cast<DWORD>(found.size()), found.data(), nullptr);
    }
    if (length == 0 || length >= found.size()) return std::wstring();
    return std::wstring(found.data(), length);
}

}  // namespace

std::wstring FindEncoder(const std::wstring& chosen) {
    wchar_t folder[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    PathRemoveFileSpecW(folder);
    const EncoderLookup lookup{
        [](const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; },
        SearchPathForEncoder};
    return PickEncoder(chosen, folder, lookup);
}
