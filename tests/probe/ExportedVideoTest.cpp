// Checks, with Debian's ffprobe and ffmpeg, the videos that the Windows export
// tests made under Wine: codec, pixel format, size, rate, frame count, the
// grey level of every frame, which names the source frame it came from, and
// the colours and colour tags.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../FrameShade.h"
#include "ProbeTools.h"

namespace {

// One exported file and what ffprobe and ffmpeg must report for it. A null pixelFormat skips the
// pix_fmt check, and rate is compared as ffprobe's rational text, such as "24000/1001".
struct Expected {
    const char* file;
    const char* codec;
    const char* pixelFormat;
    int width, height;
    const char* rate;
    // Its length is the expected frame count. A repeated number, as in {5, 5, 5, 5}, is a held
    // frame filling a gap.
    std::vector<int> frameNumbers;  // the source frame of each output frame
};

// Inclusive at both ends: Numbers(11, 20) gives ten numbers, 11 to 20, and first > last gives an
// empty list.
std::vector<int> Numbers(int first, int last) {
    std::vector<int> numbers;
    for (int n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}

// a arrives by value, so it can be appended to and returned without touching the caller's vector.
// Join(Numbers(1, 5), Numbers(10, 12)) gives 1 to 5, then 10 to 12: eight frames.
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ExportedVideo, HoldsExactlyTheFramesAtTheChosenRate) {
    const Expected cases[] = {
        {"h264_default.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 48)},
        {"h265.mp4", "hevc", "yuv420p", 64, 48, "24/1", Numbers(1, 48)},
        {"prores4444.mov", "prores", nullptr, 64, 48, "24/1", Numbers(1, 48)},
        {"vp9_alpha.webm", "vp9", nullptr, 64, 48, "24/1", Numbers(1, 48)},
        {"white_bg.mp4", "h264", "yuv420p", 64, 48, "24000/1001", Numbers(1, 48)},
        {"fps23976.mp4", "h264", "yuv420p", 64, 48, "24000/1001", Numbers(1, 48)},
        {"black_bg.mov", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 48)},
        {"range_11_20.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(11, 20)},
        {"range_clamped.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 48)},
        {"gap_all.mp4", "h264", "yuv420p", 64, 48, "24/1", Join(Numbers(1, 5), Numbers(10, 12))},
        {"gap_range.mp4", "h264", "yuv420p", 64, 48, "24/1", Join(Numbers(3, 5), Numbers(10, 10))},
        // Held: frame 5 fills the frame times of 6 to 9.
        {"gap_held.mp4", "h264", "yuv420p", 64, 48, "24/1", Join(Numbers(1, 5), Join({5, 5, 5, 5}, Numbers(10, 12)))},
        {"gap_range_held.mp4", "h264", "yuv420p", 64, 48, "24/1", Join(Numbers(3, 5), Join({5, 5, 5, 5}, Numbers(10, 10)))},
        {"gap_clear_held.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(2, 4)},
        {"list_24.mp4", "h264", "yuv420p", 64, 48, "24/1", Join(Numbers(1, 12), Numbers(15, 24))},
        {"list_24.mov", "h264", "yuv420p", 64, 48, "24/1", Join(Numbers(1, 12), Numbers(15, 24))},
        {"list_2997.mp4", "h264", "yuv420p", 64, 48, "30000/1001", Join(Numbers(1, 12), Numbers(15, 24))},
        {"list_50_black.mp4", "h264", "yuv420p", 64, 48, "50/1", Join(Numbers(1, 12), Numbers(15, 24))},
        {"list_60.mp4", "h264", "yuv420p", 64, 48, "60/1", Join(Numbers(1, 12), Numbers(15, 24))},
        {"gap_held_60.mp4", "h264", "yuv420p", 64, 48, "60/1", Join(Numbers(1, 5), Join({5, 5, 5, 5}, Numbers(10, 12)))},
        {"odd_size.mp4", "h264", "yuv420p", 322, 242, "24/1", Numbers(1, 6)},
        {"white_unknown_size.mp4", "h264", "yuv420p", 322, 242, "24/1", Numbers(1, 6)},
        {"percent_name.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 5)},
        {"unicode_pattern.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 4)},
        {"unicode_list \xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80.mp4", "h264", "yuv420p", 64, 48, "24/1", {1, 2, 4}},
        // Made before a failed export to the same name, which left it as it was.
        {"keep.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 3)},
        // An older file under this name was replaced by the finished video.
        {"replaced.mp4", "h264", "yuv420p", 64, 48, "24/1", Numbers(1, 3)},
    };
    // Each case records its own failures and moves on with continue, so one bad file does not hide
    // the results of the others.
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.file);
        const std::string path = VideoPath(e.file);
        auto fields = Probe(path);
        // Probe returns an empty map when ffprobe prints no key=value line, as for a missing or
        // unreadable file.
        if (fields.empty()) {
            ADD_FAILURE() << "ffprobe could not read " << path;
            continue;
        }
        EXPECT_EQ(fields["codec_name"], e.codec);
        if (e.pixelFormat) {
            EXPECT_EQ(fields["pix_fmt"], e.pixelFormat);
        }
        EXPECT_EQ(fields["width"], std::to_string(e.width));
        EXPECT_EQ(fields["height"], std::to_string(e.height));
        EXPECT_EQ(fields["r_frame_rate"], e.rate);
        // Both rates must equal the chosen one, which rules out a stream whose average drifts from
        // its nominal rate.
        EXPECT_EQ(fields["avg_frame_rate"], e.rate);
        // nb_read_frames exists only because Probe passes -count_frames, so this counts the frames
        // actually decoded.
        EXPECT_EQ(fields["nb_read_frames"], std::to_string(e.frameNumbers.size()));

        // Sampled well inside the opaque grey part of the source frames.
        const auto pixels = PixelOfEachFrame(path, e.width * 5 / 8, e.height / 2);
        // With a different count, output frames cannot be paired with source frames, so the
        // per-frame check is skipped.
        if (pixels.size() != e.frameNumbers.size()) {
            ADD_FAILURE() << pixels.size() << " frames decoded, " << e.frameNumbers.size() << " expected";
            continue;
        }
        for (size_t i = 0; i < pixels.size(); ++i) {
            // Only green is compared, with a tolerance of 3 levels for the YUV round trip.
            EXPECT_NEAR(pixels[i][1], ShadeOfFrame(e.frameNumbers[i]), 3) << "output frame " << i;
        }
    }
}

TEST(ExportedVideo, AlphaIsKeptOrFlattenedAsChosen) {
    // Left quarter of every source frame is fully transparent.
    auto prores = Probe(VideoPath("prores4444.mov"));
    // rfind with position 0 is a prefix test, so any yuva444p variant with a bit-depth suffix
    // passes.
    EXPECT_EQ(prores["pix_fmt"].rfind("yuva444p", 0), 0u) << prores["pix_fmt"];

    auto vp9 = Probe(VideoPath("vp9_alpha.webm"));
    // The TAG: prefix comes from the stream_tags entries that Probe asks for.
    EXPECT_EQ(vp9["TAG:alpha_mode"], "1");
    // -c:v placed before -i selects the decoder for the input. The 1x1 crop at x = 4, y = 24 lies
    // in the transparent quarter, and rgba yields 4 bytes per frame.
    const std::string alpha = Capture("ffmpeg -v error -c:v libvpx-vp9 -i '" + VideoPath("vp9_alpha.webm") +
                                      "' -frames:v 1 -vf format=rgba,crop=1:1:4:24 -f rawvideo - 2>/dev/null");
    // An ASSERT here stops the test, so alpha[3] below is never read out of range.
    ASSERT_EQ(alpha.size(), 4u);
    // Byte 3 is alpha, and 0 means the transparent area kept its transparency.
    EXPECT_EQ(static_cast<unsigned char>(alpha[3]), 0);

    // A white background must flatten the transparent quarter to near white, while h264_default
    // below flattens it to near black.
    for (const char* file : {"white_bg.mp4", "white_unknown_size.mp4"}) {
        for (const auto& rgb : PixelOfEachFrame(VideoPath(file), 4, 24)) {
            for (int channel : rgb) EXPECT_GE(channel, 250) << file;
        }
    }
    for (const auto& rgb : PixelOfEachFrame(VideoPath("h264_default.mp4"), 4, 24)) {
        for (int channel : rgb) EXPECT_LE(channel, 5);
    }
}

// The three bars the colour tests export: sRGB, 64 pixels wide each.
const std::array<int, 3> kBars[] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}};

TEST(ExportedVideo, ColoursAreBt709AndMatchTheFrames) {
    const char* const files[] = {
        "bars_h264.mp4", "bars_h265.mp4", "bars_prores.mov", "bars_vp9.webm", "bars_vp9_alpha.webm",
        "bars_white_bg.mp4", "bars_h264.mov",
        // Linear-light EXR frames of the same bars, read with the sRGB transfer.
        "bars_exr.mp4",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const std::string path = VideoPath(file);
        // Parsed the same way as in Probe: text before the first '=' is the key, and lines without
        // '=' are dropped.
        std::map<std::string, std::string> tags;
        std::istringstream lines(Capture("ffprobe -v error -select_streams v:0 -show_entries "
                                         "stream=color_space,color_primaries,color_transfer,color_range "
                                         "-of default=noprint_wrappers=1 '" + path + "' 2>/dev/null"));
        for (std::string line; std::getline(lines, line);) {
            const size_t eq = line.find('=');
            if (eq != std::string::npos) tags[line.substr(0, eq)] = line.substr(eq + 1);
        }
        EXPECT_EQ(tags["color_space"], "bt709");
        EXPECT_EQ(tags["color_primaries"], "bt709");
        EXPECT_EQ(tags["color_transfer"], "bt709");
        // "tv" is limited range, the usual range for BT.709 video.
        EXPECT_EQ(tags["color_range"], "tv");

        // Debian's FFmpeg converts to RGB by the tags. The middle of each bar.
        std::string measured;
        for (int bar = 0; bar < 3; ++bar) {
            // The bar centres are x = 32, 96 and 160 at y = 32, indexing kBars by bar.
            const auto pixels = PixelOfEachFrame(path, 32 + 64 * bar, 32);
            // break leaves the remaining bars unmeasured, since a file that decodes nothing would
            // fail every bar the same way.
            if (pixels.empty()) {
                ADD_FAILURE() << "nothing decoded from " << path;
                break;
            }
            for (size_t frame = 0; frame < pixels.size(); ++frame) {
                for (int channel = 0; channel < 3; ++channel) {
                    // A tolerance of 4 levels covers conversion through YUV and back to RGB.
                    EXPECT_NEAR(pixels[frame][channel], kBars[bar][channel], 4)
                        << "bar " << bar << ", channel " << channel << ", frame " << frame;
                }
            }
            // Only the first frame's colour goes into the printed summary.
            const auto& first = pixels.front();
            measured += " (" + std::to_string(first[0]) + "," + std::to_string(first[1]) + "," +
                        std::to_string(first[2]) + ")";
        }
        // The printed line only reports the tags and the measured colours for reading in the log;
        // it asserts nothing.
        std::printf("%-20s %s/%s/%s/%s%s\n", file, tags["color_space"].c_str(), tags["color_primaries"].c_str(),
                    tags["color_transfer"].c_str(), tags["color_range"].c_str(), measured.c_str());
    }
}

}  // namespace
