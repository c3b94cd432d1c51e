#pragma once
#include <cstdint>
#include <string>

// Pixel size of an image file: from its header where the format is one a
// sequence may hold (ReadImageSize), otherwise through GDI+ (which must be
// started). Leaves width and height untouched when neither can tell.
void ProbeImageSize(const std::wstring& path, uint32_t& width, uint32_t& height);
