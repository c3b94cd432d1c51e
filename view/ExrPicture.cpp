/*
 * Builds full-size pictures from DecodeExr's planes. ReadExrPicture produces 16 bits a channel
 * through the same half tables and sample conversion the preview uses. ReadExrLinearPicture keeps
 * the decoded sample values as floats. Both fill the whole display-sized buffer first, then write
 * each present plane's data-window rows into its slot of the four interleaved channels. ExrLayers
 * lists the layer names a file offers.
 */
#include "view/ExrPicture.h"

#include <cstring>

#include "view/ExrDecode.h"

ExrPicture ReadExrPicture(const uint8_t* bytes, size_t size, const std::string& layer) {
    ExrPicture picture;
    ExrDecoded decoded;
    // On failure DecodeExr has filled problem and damaged, and rgba stays empty, so Read() is
    // false.
    if (!DecodeExr(bytes, size, layer, decoded, picture.problem, picture.damaged)) return picture;
    picture.width = decoded.width;
    picture.height = decoded.height;
    picture.hasAlpha = decoded.plane[3] != nullptr;
    const size_t width = static_cast<size_t>(decoded.width);
    // Clear around the data window, or black without alpha.
    picture.rgba.assign(width * static_cast<size_t>(decoded.height) * 4, 0);
    if (!picture.hasAlpha)
        for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 65535;
    const uint16_t* colour = ExrHalfSixteen(true);
    const uint16_t* alpha = ExrHalfSixteen(false);
    for (int32_t y = 0; y < decoded.dataHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(decoded.dataWidth);
        // The row's first data-window pixel: with width 1920, dataTop 2, dataLeft 4 and y 0, the
        // index is (2 * 1920 + 4) * 4 = 15376.
        uint16_t* out = &picture.rgba[((static_cast<size_t>(y + decoded.dataTop)) * width +
                                       static_cast<size_t>(decoded.dataLeft)) * 4];
        for (int k = 0; k < 4; ++k) {
            const uint8_t* plane = decoded.plane[k];
            // A missing colour plane leaves its slot at 0.
            if (!plane) continue;
            const bool isAlpha = k == 3;
            if (decoded.type[k] == ExrSampleType::Half) {
                const uint16_t* table = isAlpha ? alpha : colour;
                const uint8_t* in = plane + row * 2;
                for (int32_t x = 0; x < decoded.dataWidth; ++x) {
                    uint16_t h;
                    std::memcpy(&h, in + static_cast<size_t>(x) * 2, 2);
                    // Stride 4 puts plane k in slot k of pixel x.
                    out[static_cast<size_t>(x) * 4 + static_cast<size_t>(k)] = table[h];
                }
            } else {
                const uint8_t* in = plane + row * 4;
                for (int32_t x = 0; x < decoded.dataWidth; ++x)
                    out[static_cast<size_t>(x) * 4 + static_cast<size_t>(k)] =
                        ExrSixteen(ExrSampleValue(in, decoded.type[k], static_cast<size_t>(x)), !isAlpha);
            }
        }
    }
    return picture;
}

ExrLinearPicture ReadExrLinearPicture(const uint8_t* bytes, size_t size, const std::string& layer) {
    ExrLinearPicture picture;
    ExrDecoded decoded;
    if (!DecodeExr(bytes, size, layer, decoded, picture.problem, picture.damaged)) return picture;
    picture.width = decoded.width;
    picture.height = decoded.height;
    picture.hasAlpha = decoded.plane[3] != nullptr;
    const size_t width = static_cast<size_t>(decoded.width);
    picture.rgba.assign(width * static_cast<size_t>(decoded.height) * 4, 0.0f);
    if (!picture.hasAlpha)
        for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 1.0f;
    for (int32_t y = 0; y < decoded.dataHeight; ++y) {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(decoded.dataWidth);
        float* out = &picture.rgba[((static_cast<size_t>(y + decoded.dataTop)) * width +
                                    static_cast<size_t>(decoded.dataLeft)) * 4];
        for (int k = 0; k < 4; ++k) {
            const uint8_t* plane = decoded.plane[k];
            if (!plane) continue;
            // Half samples take 2 bytes and the other types 4; ExrSampleValue is given the type so
            // it reads each one accordingly.
            const size_t sampleBytes = decoded.type[k] == ExrSampleType::Half ? 2 : 4;
            const uint8_t* in = plane + row * sampleBytes;
            for (int32_t x = 0; x < decoded.dataWidth; ++x)
                out[static_cast<size_t>(x) * 4 + static_cast<size_t>(k)] =
                    ExrSampleValue(in, decoded.type[k], static_cast<size_t>(x));
        }
    }
    return picture;
}

std::vector<std::string> ExrLayers(const uint8_t* bytes, size_t size) {
    std::vector<std::string> names = ExrLayerNames(bytes, size);
    // Fewer than two names gives an empty list, so a file with a single layer looks the same as
    // one that cannot be read.
    if (names.size() < 2) names.clear();
    return names;
}
