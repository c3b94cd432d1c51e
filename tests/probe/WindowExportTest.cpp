// Checks, with Debian's ffprobe and ffmpeg, the video that the end-to-end
// test exported through the program's window (25 fps, High, H.265, MOV,
// Black BG, frames 11 to 70 of a 640 x 360 clip whose frames are grey at
// ShadeOfFrame(n) with a clear left quarter).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "../FrameShade.h"

namespace {

std::string RunAndRead(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::string WindowVideo() {
    const char* folder = std::getenv("KADRIX_TEST_OUTPUT");
    return std::string(folder ? folder : ".") + "/window_export.mov";
}

std::map<std::string, std::string> StreamFields(const std::string& path) {
    const std::string out = RunAndRead(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames:format=format_name "
        "-of default=noprint_wrappers=1 '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// The decoded green channel of one pixel in every frame.
std::vector<int> GreenOfEachFrame(const std::string& path, int x, int y) {
    const std::string out = RunAndRead("ffmpeg -v error -i '" + path + "' -vf format=rgb24,crop=1:1:" + std::to_string(x) +
                                       ":" + std::to_string(y) + " -f rawvideo - 2>/dev/null");
    std::vector<int> greens;
    for (size_t i = 0; i + 2 < out.size(); i += 3) greens.push_back(static_cast<unsigned char>(out[i + 1]));
    return greens;
}

TEST(WindowExport, VideoHoldsTheChosenRangeWithTheChosenOptions) {
    const std::string path = WindowVideo();
    auto fields = StreamFields(path);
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

}  // namespace
