#pragma once
#include <string>

// Conversions at the edge between the program's UTF-16 and the UTF-8 that
// FFmpeg reads and writes. Invalid input gives U+FFFD, never a failure.
std::string Utf8FromWide(const std::wstring& text);
std::wstring WideFromUtf8(const std::string& text);
