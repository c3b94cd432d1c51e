#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "view/FrameImage.h"

// An OpenEXR frame as the export's FFmpeg makes it into a picture: the
// channels it takes by name (R, G, B and A; Y alone is shown grey), the sRGB
// transfer it applies to the colour (not to the alpha), values clipped to
// 0..1, and the data window placed in a picture as large as the display
// window reaches, the rest clear (or black without alpha).
// Single-part scanline and one-level tiled files with NONE, RLE, ZIPS, ZIP or
// PIZ compression and half or float channels are read; for anything else, or
// a damaged file, problem names the reason (the compression, when that is
// it). Any bytes at all are safe to pass.
// layer: the full name of the layer to show (see view/ExrPicture.h); empty
// for the file's own choice.
FrameImage ReadExrFrame(const uint8_t* bytes, size_t size, const std::string& layer = std::string());

// The same picture fitted into a panel of panelWidth x panelHeight as the
// preview places it (FitImageInPanel) and resampled as ResampleArgb does,
// made row by row from the decoded channels: no full-size 8-bit picture in
// between. imageWidth x imageHeight is the full size; no pixels and no
// problem when the panel has no room.
FrameImage ReadExrFrameFitted(const uint8_t* bytes, size_t size, int32_t panelWidth, int32_t panelHeight,
                              bool dropAlpha, const std::string& layer = std::string());
