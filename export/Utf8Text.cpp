/*
 * Converts between UTF-16 and UTF-8 with the Windows calls. Each conversion first measures the
 * result, then fills a buffer of that size.
 */
#include "export/Utf8Text.h"

#include <windows.h>

std::string Utf8FromWide(const std::wstring& text) {
    if (text.empty()) return std::string();
    // A length of -1 makes the count include the terminating NUL, which is cut off below.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size < 1) return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(size) - 1);  // the terminating NUL
    return bytes;
}

std::wstring WideFromUtf8(const std::string& text) {
    if (text.empty()) return std::wstring();
    // An explicit length counts no NUL, so the result needs no trimming.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size < 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], size);
    return wide;
}
