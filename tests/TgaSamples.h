#pragma once
// TGA frames of every kind the preview reads, written byte by byte: true
// colour of 24 and 32 bits and 8-bit grey, raw and run-length encoded, with
// the first stored row at the bottom or the top and columns stored left to
// right or right to left. The picture has flat runs (which the encoder packs
// into repeat packets) and pixels that change at every step (literal
// packets), and a corner mark that shows which way it was turned.
#include <cstdint>
#include <string>
#include <vector>

struct TgaSample {
    std::string name;
    int bits;  // 8 (grey), 24 or 32
    bool runLength;
    bool topFirst;
    bool rightToLeft;
};

inline std::vector<TgaSample> TgaSamples() {
    std::vector<TgaSample> samples;
    for (int bits : {24, 32, 8})
        for (bool runLength : {false, true})
            for (bool topFirst : {false, true})
                for (bool rightToLeft : {false, true}) {
                    std::string name = std::to_string(bits) + (runLength ? "-rle" : "-raw") +
                                       (topFirst ? "-top" : "-bottom") + (rightToLeft ? "-right" : "-left");
                    samples.push_back({name, bits, runLength, topFirst, rightToLeft});
                }
    return samples;
}

constexpr int kTgaWidth = 37, kTgaHeight = 21;

// The picture as it must come out: 0xAARRGGBB, rows from the top.
inline uint32_t TgaPixel(const TgaSample& sample, int x, int y) {
    uint32_t r = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF), g = static_cast<uint32_t>((y * 11) & 0xFF);
    uint32_t b = x < 12 ? 0x40u : static_cast<uint32_t>((x * y) & 0xFF);
    uint32_t a = sample.bits == 32 ? (x < 12 ? 0x00u : static_cast<uint32_t>((0x80 + x * 4) & 0xFF)) : 0xFFu;
    if (x < 3 && y < 3) r = g = b = 0xFF;  // the top-left corner
    if (sample.bits == 8) g = b = r;
    return a << 24 | r << 16 | g << 8 | b;
}

inline std::vector<uint8_t> TgaBytes(const TgaSample& sample) {
    std::vector<uint8_t> file(18, 0);
    file[2] = static_cast<uint8_t>((sample.bits == 8 ? 3 : 2) + (sample.runLength ? 8 : 0));
    file[12] = kTgaWidth;
    file[14] = kTgaHeight;
    file[16] = static_cast<uint8_t>(sample.bits);
    file[17] = static_cast<uint8_t>((sample.bits == 32 ? 8 : 0) | (sample.rightToLeft ? 0x10 : 0) |
                                    (sample.topFirst ? 0x20 : 0));
    std::vector<std::vector<uint8_t>> pixels;  // in file order
    for (int row = 0; row < kTgaHeight; ++row) {
        const int y = sample.topFirst ? row : kTgaHeight - 1 - row;
        for (int column = 0; column < kTgaWidth; ++column) {
            const int x = sample.rightToLeft ? kTgaWidth - 1 - column : column;
            const uint32_t p = TgaPixel(sample, x, y);
            std::vector<uint8_t> stored;
            if (sample.bits == 8) {
                stored.push_back(static_cast<uint8_t>(p >> 16));
            } else {
                for (int shift : {0, 8, 16}) stored.push_back(static_cast<uint8_t>(p >> shift));
                if (sample.bits == 32) stored.push_back(static_cast<uint8_t>(p >> 24));
            }
            pixels.push_back(stored);
        }
    }
    if (!sample.runLength) {
        for (const auto& p : pixels) file.insert(file.end(), p.begin(), p.end());
        return file;
    }
    // Packets run across rows, as encoders write them.
    size_t i = 0;
    while (i < pixels.size()) {
        size_t same = 1;
        while (i + same < pixels.size() && same < 128 && pixels[i + same] == pixels[i]) ++same;
        if (same > 1) {
            file.push_back(static_cast<uint8_t>(0x80 | (same - 1)));
            file.insert(file.end(), pixels[i].begin(), pixels[i].end());
            i += same;
            continue;
        }
        size_t literal = 1;
        while (i + literal < pixels.size() && literal < 128 &&
               !(i + literal + 1 < pixels.size() && pixels[i + literal] == pixels[i + literal + 1]))
            ++literal;
        file.push_back(static_cast<uint8_t>(literal - 1));
        for (size_t k = 0; k < literal; ++k) file.insert(file.end(), pixels[i + k].begin(), pixels[i + k].end());
        i += literal;
    }
    return file;
}
