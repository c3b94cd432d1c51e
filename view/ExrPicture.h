#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// An OpenEXR frame at its full size, as the video is made from it: the same
// picture the preview shows (the channels, the sRGB curve, the clipping to
// 0..1, the display window), kept at 16 bits a channel so that nothing is
// lost before the encoder. rgba holds 4 values a pixel, rows from the top:
// red, green and blue on the sRGB curve, alpha straight (65535 where the
// file has none). problem and damaged as FrameImage has them.
struct ExrPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint16_t> rgba;
    std::wstring problem;
    bool damaged = false;

    bool Read() const { return problem.empty() && !rgba.empty(); }
};

// layer: the full name of the layer to show (as ExrLayers names it); empty
// for the one a file shows by default. A named layer the file does not hold
// makes the frame damaged: a sequence's frames hold the same layers.
ExrPicture ReadExrPicture(const uint8_t* bytes, size_t size, const std::string& layer = std::string());

// The same picture before the sRGB curve and the clipping: the file's own
// linear values as floats, 4 a pixel, rows from the top, 0 around the data
// window, alpha 1 where the file has none. For a colour transform that must
// see scene values (above 1 included) rather than the preview's display ones.
struct ExrLinearPicture {
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlpha = false;
    std::vector<float> rgba;
    std::wstring problem;
    bool damaged = false;

    bool Read() const { return problem.empty() && !rgba.empty(); }
};

ExrLinearPicture ReadExrLinearPicture(const uint8_t* bytes, size_t size, const std::string& layer = std::string());

// The layers a file offers, by their full names, in the file's order: every
// one with R, G and B or a Y. A layer is named by the prefix its channels
// share ("ViewLayer.Combined" for "ViewLayer.Combined.R"...); a single-part
// file's plain channels are "RGBA" (or "Y" for a luminance alone); in a
// multi-part file a part's plain channels are the part's name ("beauty"),
// its prefixed ones "beauty.diffuse" (view/ExrLayerChoice.h). Empty when the
// file cannot be read or offers only one.
std::vector<std::string> ExrLayers(const uint8_t* bytes, size_t size);
