#pragma once
#include <cstddef>
#include <cstdint>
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
// Empty sizes give an empty result.
std::vector<uint32_t> ResampleArgb(const uint32_t* source, int32_t sourceWidth, int32_t sourceHeight,
                                   int32_t rowStride, int32_t width, int32_t height);

// What stands behind a frame's transparent parts, by the alpha handling of
// the export options: Ignore shows the panel's own colour through, Black and
// White a solid colour, Preserve the checkerboard of PreviewGeometry laid from
// the frame's top-left corner.
struct PreviewBacking {
    int32_t alphaIndex = 0;
    uint32_t panelRgb = 0;  // 0xRRGGBB
    int32_t checkerCell = 8;  // the checkerboard's cell, in device pixels
};

// Blends every pixel over the backing; the result is opaque.
void CompositeOverBacking(std::vector<uint32_t>& argb, int32_t width, int32_t height, const PreviewBacking& backing);
