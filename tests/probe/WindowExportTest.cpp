// Checks, with Debian's ffprobe and ffmpeg, the video that the end-to-end
// test exported through the program's window (25 fps, High, H.265, MOV,
// Black BG, frames 11 to 70 of a 640 x 360 clip whose frames are grey at
// ShadeOfFrame(n) with a clear left quarter).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../FrameShade.h"
#include "ProbeTools.h"

namespace {

// The decoded green channel of one pixel in every frame.
std::vector<int> GreenOfEachFrame(const std::string& path, int x, int y) {
    std::vector<int> greens;
    for (const auto& pixel : PixelOfEachFrame(path, x, y)) greens.push_back(pixel[1]);
    return greens;
}

TEST(WindowExport, VideoHoldsTheChosenRangeWithTheChosenOptions) {
    const std::string path = VideoPath("window_export.mov");
    auto fields = Probe(path);
    ASSERT_FALSE(fields.empty()) << "ffprobe cannot read " << path;
    EXPECT_EQ(fields["codec_name"], "hevc");
    EXPECT_EQ(fields["pix_fmt"], "yuv420p");
    EXPECT_EQ(fields["width"], "640");
    EXPECT_EQ(fields["height"], "360");
    EXPECT_EQ(fields["r_frame_rate"], "25/1");
    EXPECT_EQ(fields["nb_read_frames"], "60");
    EXPECT_NE(fields["format_name"].find("mov"), std::string::npos) << fields["format_name"];

    // Output frame i is source frame 11 + i.
    const auto shades = GreenOfEachFrame(path, 400, 180);
    ASSERT_EQ(shades.size(), 60u);
    for (size_t i = 0; i < shades.size(); ++i) {
        EXPECT_NEAR(shades[i], ShadeOfFrame(11 + static_cast<int>(i)), 3) << "output frame " << i;
    }
    // Black BG: the clear left quarter comes out black.
    for (int green : GreenOfEachFrame(path, 40, 180)) EXPECT_LE(green, 5);
}

// The export tests/e2e/MissingFramesTest.cpp made through the window with
// "Hold" chosen: frames 1-5 and 10-12 of a 64 x 48 clip at 24 fps.
TEST(WindowExport, HeldGapsKeepTheShotsLength) {
    const std::string path = VideoPath("window_gaps_held.mp4");
    auto fields = Probe(path);
    ASSERT_FALSE(fields.empty()) << "ffprobe cannot read " << path;
    EXPECT_EQ(fields["r_frame_rate"], "24/1");
    EXPECT_EQ(fields["nb_read_frames"], "12");
    const int shown[] = {1, 2, 3, 4, 5, 5, 5, 5, 5, 10, 11, 12};
    const auto shades = GreenOfEachFrame(path, 40, 24);
    ASSERT_EQ(shades.size(), 12u);
    for (size_t i = 0; i < shades.size(); ++i) {
        EXPECT_NEAR(shades[i], ShadeOfFrame(shown[i]), 3) << "frame time " << i + 1;
    }
}

}  // namespace
