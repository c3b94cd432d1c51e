#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "view/FrameImage.h"

// An OpenEXR frame as the preview shows it, 8 bits a channel: the layer's
// channels (view/ExrLayerChoice.h; a luminance Y alone is shown grey), the
// sRGB transfer the export applies to the colour (not to the alpha), values
// clipped to 0..1, and the data window placed in a picture as large as the
// display window reaches, the rest clear (or black without alpha).
// Scanline and tiled files (level 0 of mipmaps), single- and multi-part, in
// every compression, with half, float or whole-number channels are read, by
// OpenEXR's own library; deep images and luminance with subsampled chroma
// are refused, and problem names the reason (for a damaged file, or a named
// layer the file lacks, "damaged or cut short"). Any bytes at all are safe.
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
