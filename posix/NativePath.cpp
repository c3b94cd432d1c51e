/*
 * Converts paths between wide text and UTF-8 bytes with escaping on, so undecodable bytes survive
 * both ways.
 */
#include "posix/NativePath.h"

#include "posix/Utf8Codec.h"

std::wstring WideFromNative(const std::string& path) { return DecodeUtf8(path.data(), path.size(), true); }

std::wstring WideFromNative(const char* path, size_t length) { return DecodeUtf8(path, length, true); }

std::string NativeFromWide(const std::wstring& path) { return EncodeUtf8(path, true); }
