#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One frame as the preview draws it: width x height pixels, rows from the
// top, each a 32-bit 0xAARRGGBB value (B, G, R, A in memory, as GDI and
// GDI+ lay out 32-bit pixels). imageWidth x imageHeight is the size of the
// file the pixels were made from, which the panel needs to place them.
struct PreviewPixels {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;
    std::vector<uint32_t> argb;

    size_t Bytes() const { return argb.size() * sizeof(uint32_t); }
};

// source (sourceWidth x sourceHeight, straight alpha, rowStride pixels from
// one row to the next) resampled to width x height: an area average when
// shrinking, so a large frame shrinks without aliasing, bilinear when
// enlarging, so a small one grows smoothly. Colours are averaged weighted by their alpha, so
// the invisible colour of clear pixels never bleeds into their neighbours.
// With dropAlpha every pixel counts as opaque, colour as it is stored, as
// a video without an alpha channel shows it. Empty sizes give an empty result.
std::vector<uint32_t> ResampleArgb(const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                                   int32_t rowStride, int32_t width, int32_t height, bool dropAlpha = false);

// The same with the source's rows made on demand: rowAt(y) gives row y
// (sourceWidth pixels, valid until the next call). Rows are asked for in
// increasing order, each at most once, so a reader can make them one at a
// time instead of holding the whole picture.
std::vector<uint32_t> ResampleArgbRows(const std::function<const uint32_t*(int32_t)>& rowAt, int32_t sourceWidth,
                                       int32_t sourceHeight, int32_t width, int32_t height, bool dropAlpha = false);

// What stands behind a frame's transparent parts, by the alpha handling of
// the export options: Black and White a solid colour, Preserve the
// checkerboard of PreviewGeometry laid from the frame's top-left corner.
// Ignore has none: the video drops the alpha channel and shows the colours
// stored under it, and so does the preview.
struct PreviewBacking {
    int32_t alphaIndex = 0;
    int32_t checkerCell = 8;  // the checkerboard's cell, in device pixels
};

// True when the alpha handling drops the alpha channel (Ignore, and any
// value that is not one of the other three).
bool DropsAlpha(int32_t alphaIndex);

// Blends every pixel over the backing (or, for Ignore, makes it opaque as it
// is); the result is opaque.
void CompositeOverBacking(std::vector<uint32_t>& argb, int32_t width, int32_t height, const PreviewBacking& backing);
