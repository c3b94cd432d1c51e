/*
 * Has the system allocate and fill the message for an error code, frees that buffer, and strips
 * trailing line breaks, spaces and full stops.
 */
#include "export/SystemErrorText.h"

#include <windows.h>

std::wstring SystemErrorText(unsigned long error) {
    wchar_t* words = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::wstring text = length && words ? std::wstring(words, length) : std::wstring();
    if (words) LocalFree(words);
    // A message made only of such characters ends empty and falls back to "error N".
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return text.empty() ? L"error " + std::to_wstring(error) : text;
}
