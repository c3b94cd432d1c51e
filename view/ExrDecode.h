#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view/FrameScratch.h"

// One OpenEXR frame's chosen layer decoded by the OpenEXR core library, the
// shared ground of the preview's 8-bit pictures (view/ExrFrame.h) and the
// export's 16-bit ones (view/ExrPicture.h): each component's samples over
// the data window as the file holds them (half, float or whole numbers),
// and what the picture around it is. Any bytes at all are safe to pass.

enum class ExrSampleType { Uint, Half, Float };

struct ExrDecoded {
    // The picture reaches from 0 to the display window's far corner; the
    // data window lies inside it.
    int32_t width = 0, height = 0;
    int32_t dataLeft = 0, dataTop = 0, dataWidth = 0, dataHeight = 0;
    // Red, green, blue, alpha: each row of the data window in turn, from the
    // top; a luminance layer's one plane stands for all three colours.
    // alpha is null when the layer has none.
    const uint8_t* plane[4] = {nullptr, nullptr, nullptr, nullptr};
    ExrSampleType type[4] = {ExrSampleType::Half, ExrSampleType::Half, ExrSampleType::Half, ExrSampleType::Half};
    std::vector<std::unique_ptr<ScratchBlock>> storage;
};

// Fastest: the program's own expansion where it is faster than the library
// (scanlines of half channels in ZIP or ZIPS), the library elsewhere.
// Library: the library alone, the picture the fast path is held to.
enum class ExrRoute { Fastest, Library };

// Fills decoded with layer's channels (the file's own choice when empty);
// false with the reason in problem (and damaged for a broken file, or a
// layer the file lacks) otherwise.
bool DecodeExr(const uint8_t* bytes, size_t size, const std::string& layer, ExrDecoded& decoded,
               std::wstring& problem, bool& damaged, ExrRoute route = ExrRoute::Fastest);

// The full names of the file's layers (see view/ExrLayerChoice.h); empty
// when it cannot be read.
std::vector<std::string> ExrLayerNames(const uint8_t* bytes, size_t size);

// A channel's value as the video's 16 bits: colour on the sRGB curve, alpha
// straight, both clipped to 0..1, a NaN full, as FFmpeg takes them.
uint16_t ExrSixteen(float value, bool colour);
// Every half value's 16 bits (colour or alpha), once.
const uint16_t* ExrHalfSixteen(bool colour);
// The 8 bits nearest 16.
inline uint8_t ExrEightOfSixteen(uint32_t sixteen) { return static_cast<uint8_t>((sixteen * 255 + 32767) / 65535); }
// Sample x of a plane of the given type as a float (whole numbers as their
// share of the largest).
float ExrSampleValue(const uint8_t* plane, ExrSampleType type, size_t x);
