#pragma once
#include <string>

// A path as the program holds it (wide) and as the kernel takes it (bytes,
// UTF-8 by convention). Lossless both ways for any bytes: see Utf8Codec.h.
std::wstring WideFromNative(const std::string& path);
std::wstring WideFromNative(const char* path, size_t length);
std::string NativeFromWide(const std::wstring& path);
