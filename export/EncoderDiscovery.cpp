#include "export/EncoderDiscovery.h"

#include <windows.h>
#include <shlwapi.h>

#include <vector>

std::wstring FindEncoder() {
    wchar_t folder[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, folder, MAX_PATH);
    PathRemoveFileSpecW(folder);
    const std::wstring besideUs = std::wstring(folder) + L"\\ffmpeg.exe";
    if (GetFileAttributesW(besideUs.c_str()) != INVALID_FILE_ATTRIBUTES) return besideUs;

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
