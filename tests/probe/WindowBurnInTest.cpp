// The held export tests/e2e/ReviewCopyTest.cpp made through the window at
// half size with frame numbers burnt in: frames 1-5 and 10-12 of 640 x 360
// bars (red top left), drawn by the Windows FFmpeg 4.1.
#include <gtest/gtest.h>

#include "BurnInReading.h"
#include "ProbeTools.h"

namespace {

TEST(WindowBurnIn, HeldFramesShowTheirOwnNumbersAtHalfSize) {
    const std::string path = VideoPath("window_burnin_held.mp4");
    auto fields = Probe(path);
    ASSERT_FALSE(fields.empty()) << "ffprobe cannot read " << path;
    EXPECT_EQ(fields["width"], "320");
    EXPECT_EQ(fields["height"], "180");
    EXPECT_EQ(fields["nb_read_frames"], "12");
    const std::vector<int> numbers = NumbersShown(path, NumberReferences(1, 12, 320, 180, "0xFF0000"));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 5, 5, 5, 5, 10, 11, 12}));
    // The picture outside the corner: the green bar, resized once.
    for (const auto& rgb : PixelOfEachFrame(path, 120, 90)) {
        EXPECT_LE(rgb[0], 8);
        EXPECT_GE(rgb[1], 247);
        EXPECT_LE(rgb[2], 8);
    }
}

// tests/e2e/ReviewCopyTest.cpp's export of bars numbered 2999999999 to
// 3000000001 (320 x 180) with frame numbers, by the window.
TEST(WindowBurnIn, NumbersPastTwoBillionAreDrawn) {
    const std::string path = VideoPath("window_burnin_big.mp4");
    ASSERT_FALSE(Probe(path).empty()) << "ffprobe cannot read " << path;
    const int width = 96;
    std::map<int, std::string> references;
    references[0] = ReferenceCorner(L"", 320, 180, "0xFF0000", width);  // nothing drawn
    for (int i = 1; i <= 3; ++i)
        references[i] = ReferenceCorner(std::to_wstring(2999999998LL + i), 320, 180, "0xFF0000", width);
    EXPECT_EQ(NumbersShown(path, references, width), (std::vector<int>{1, 2, 3}));
}

}  // namespace
