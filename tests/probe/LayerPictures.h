#pragma once
// The video of one layer of tests/layer-frames against the program's own
// picture of that layer, and of the other: decoded with Debian's ffmpeg.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ProbeTools.h"
#include "view/ExrPicture.h"

// KADRIX_LAYER_FRAMES, where the layered frames are made.
inline std::string LayerFramesFolder() {
    const char* folder = std::getenv("KADRIX_LAYER_FRAMES");
    return folder ? folder : "";
}

inline ExrPicture LayerPicture(const std::string& exrPath, const std::string& layer) {
    std::ifstream file(exrPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ReadExrPicture(bytes.data(), bytes.size(), layer);
}

// Every frame of the video, at points across the 320 x 180 picture, within
// a few levels (BT.709 and 4:2:0 on the way) of layer's picture, and far
// from other's wherever the two pictures differ.
inline void ExpectVideoShowsLayer(const std::string& video, const std::string& exrPath, const std::string& layer,
                                  const std::string& other, size_t frames) {
    const ExrPicture shown = LayerPicture(exrPath, layer);
    const ExrPicture hidden = LayerPicture(exrPath, other);
    ASSERT_TRUE(shown.Read()) << layer << ": " << std::string(shown.problem.begin(), shown.problem.end());
    ASSERT_TRUE(hidden.Read()) << other;
    ASSERT_EQ(shown.width, 320);
    ASSERT_EQ(shown.height, 180);
    const auto level = [](const ExrPicture& p, int x, int y, int c) {
        return (p.rgba[(size_t(y) * p.width + x) * 4 + c] + 128) / 257;
    };
    int differing = 0;
    for (int x : {40, 120, 200, 280}) {
        for (int y : {30, 150}) {
            const auto pixels = PixelOfEachFrame(video, x, y);
            ASSERT_EQ(pixels.size(), frames) << video;
            int apart = 0;
            for (int c = 0; c < 3; ++c) apart = std::max(apart, std::abs(level(shown, x, y, c) - level(hidden, x, y, c)));
            if (apart > 30) ++differing;
            for (size_t f = 0; f < pixels.size(); ++f) {
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(pixels[f][c], level(shown, x, y, c), 3)
                        << "frame " << f << " at " << x << "," << y << " channel " << c;
                }
            }
        }
    }
    // The two layers must tell apart at most points, or the check above says nothing.
    EXPECT_GE(differing, 6);
}
