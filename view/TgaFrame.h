#pragma once
#include <cstddef>
#include <cstdint>

#include "view/FrameImage.h"

// A Truevision TGA frame as FFmpeg reads it: true colour of 24 or 32 bits
// (the fourth byte taken as alpha), or 8-bit grey, raw or run-length
// encoded, rows from the bottom or the top, columns either way. Other kinds
// (colour-mapped, 15 and 16 bits) and damaged files leave problem set. Any
// bytes at all are safe to pass.
FrameImage ReadTgaFrame(const uint8_t* bytes, size_t size);
