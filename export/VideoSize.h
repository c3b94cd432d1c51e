#pragma once
#include <cstdint>
#include <string>
#include "export/ExportOptions.h"

// The size of the video: the frames' own, a half or a quarter of it, or the
// largest that fits within a box. Both sides come out even (yuv420p's 2x2
// chroma blocks), never larger than the source or the box (an odd side is
// rounded down), and of the even sizes at hand the one nearest the source's
// shape: the video has square pixels.

// The rows of the window's Size list, in order; kSizeFitBox is the box
// --size WxH names (ExportOptions::fitWidth x fitHeight).
enum { kSizeFull = 0, kSizeHalf, kSizeQuarter, kSizeFit1080, kSizeFit720, kSizeFit2160, kSizeCount,
       kSizeFitBox = kSizeCount };
extern const wchar_t* const sizeLabels[kSizeCount];

struct FrameSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The box a fit row stands for; 0 x 0 for full, half and quarter.
FrameSize FitBoxOf(const ExportOptions& options);

// The frames' size after the choice, for a source of width x height (both
// known): width x height itself when nothing is resized (full, or an even
// source that fits the box already, or one a half of which would not be
// smaller).
FrameSize ResizedFrame(uint32_t width, uint32_t height, const ExportOptions& options);

// True when the export resizes a source of this size (an unknown size, 0,
// is resized by FFmpeg's own arithmetic unless the choice is full).
bool ResizesSource(uint32_t width, uint32_t height, const ExportOptions& options);

// The size part of the scale filter ("w=640:h=360:flags=lanczos"), or
// expressions on FFmpeg's iw/ih when the source's size is unknown; empty
// when nothing is resized.
std::wstring ScaleSizeArguments(uint32_t width, uint32_t height, const ExportOptions& options);
