/*
 * Wide strings to and from UTF-8 as display text: invalid input gives U+FFFD.
 */
#include "export/Utf8Text.h"

#include "posix/Utf8Codec.h"

std::string Utf8FromWide(const std::wstring& text) { return EncodeUtf8(text, false); }

std::wstring WideFromUtf8(const std::string& text) { return DecodeUtf8(text.data(), text.size(), false); }
