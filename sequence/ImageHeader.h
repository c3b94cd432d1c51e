#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Width and height of a frame read from its file header alone, for every
// format a sequence may hold (PNG, JPEG, BMP, TIFF and BigTIFF, TGA, and
// OpenEXR's data window: xMax - xMin + 1 by yMax - yMin + 1), without
// decoding a pixel. Never trusts a length or offset in the file: a truncated
// or hostile header gives known == false, never a crash, an endless walk or
// a buffer sized from the file; no file makes it ask the reader for more
// than 1 MiB in all.
// A side of 0 or above 65535 pixels counts as unknown.
struct ImageSize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool known = false;
};

// Reads up to size bytes at offset into buffer and returns how many it read
// (fewer at the end of the file, 0 past it or on failure).
using ReadBytesAt = std::function<size_t(uint64_t offset, uint8_t* buffer, size_t size)>;

// The format is told by the header's signature, not by the file's extension;
// TGA, which has none, is tried last and only when the extension says ".tga"
// (extension as in the file name, any case).
ImageSize ReadImageSize(const ReadBytesAt& read, const wchar_t* extension);

// The same over bytes already in memory (tests and fuzzing).
ImageSize ReadImageSizeFromBytes(const uint8_t* data, size_t size, const wchar_t* extension);
