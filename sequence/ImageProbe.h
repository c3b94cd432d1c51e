#pragma once
#include <cstdint>
#include <string>

// Pixel size of an image file through GDI+ (which must be started). Leaves
// width and height untouched when the decoder cannot open the file.
void ProbeImageSize(const std::wstring& path, uint32_t& width, uint32_t& height);
