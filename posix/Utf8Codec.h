#pragma once
#include <cstddef>
#include <string>

// UTF-8 <-> wchar_t (UTF-32 on Linux). With escapeBytes, each byte that is
// not part of valid UTF-8 becomes U+DC80..U+DCFF and is written back as the
// same byte: a Linux file name is bytes, not text (a folder copied from an old
// share may hold Latin-1 names), and such a name must still open after its
// trip through the program's wide strings. Without it, invalid input gives
// U+FFFD, as text shown to people should.
std::wstring DecodeUtf8(const char* bytes, size_t size, bool escapeBytes);
std::string EncodeUtf8(const std::wstring& text, bool escapeBytes);
