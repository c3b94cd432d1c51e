// RunExport with Debian's FFmpeg: each video read back with ffprobe.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PosixTestFiles.h"
#include "StandInFfmpeg.h"
#include "export/EncoderDiscovery.h"
#include "export/ExportRun.h"
#include "export/ExportTexts.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"
#include "tests/FrameShade.h"
#include "tests/probe/ProbeTools.h"

namespace {

// Opaque grey with all three channels at level; the value is cut to 8 bits, so 300 would become
// 44.
Rgba Grey(int level) {
    const uint8_t v = static_cast<uint8_t>(level);
    return {v, v, v, 255};
}

// Names in a folder other than "." and "..", in the order readdir gives them; a folder that cannot
// be opened yields an empty list.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    return names;
}

// Each run gets a TMPDIR of its own, so the test sees what frame lists it left.
class ExportRunTest : public ::testing::Test {
protected:
    // Each test gets a new scratch folder whose tmp subfolder is TMPDIR; an ffmpeg must be found
    // or the test stops here.
    void SetUp() override {
        folder_ = ScratchFolder();
        tmp_ = folder_ + "/tmp";
        MakeFolder(tmp_);
        setenv("TMPDIR", tmp_.c_str(), 1);
        encoder_ = FindEncoder();
        ASSERT_FALSE(encoder_.empty()) << "ffmpeg not found on PATH";
    }
    // TMPDIR is unset so later tests do not write into this test's folder.
    void TearDown() override { unsetenv("TMPDIR"); }

    // A run to its end; every progress report carries the expected total.
    ExportRunResult Run(const SequenceRecord& sequence, const ExportOptions& options, const std::string& output,
                        int expectedTotal) {
        // The flag is never set, so the run goes to its end.
        std::atomic<bool> cancel(false);
        std::vector<int> seen;
        const ExportRunResult result = RunExport(
            sequence, options, Wide(output), encoder_,
            [&](int done, int total) {
                seen.push_back(done);
                EXPECT_EQ(total, expectedTotal);
            },
            cancel);
        EXPECT_EQ(result.frameTotal, expectedTotal);
        // Reported in order, each value once.
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
        // After a finished run the frame list, if one was made, must already be removed from
        // TMPDIR.
        EXPECT_TRUE(Entries(tmp_).empty()) << "a frame list was left behind";
        return result;
    }

    // Files beside the output that are not the output itself.
    std::vector<std::string> Leftovers(const std::string& outputFolder) const {
        // Any name carrying the temporary-output marker is a temporary file that was neither moved
        // over the target nor removed.
        std::vector<std::string> left;
        for (const std::string& name : Entries(outputFolder)) {
            if (name.find(".kadrix-temp-") != std::string::npos) left.push_back(name);
        }
        return left;
    }

    std::string folder_;
    std::string tmp_;
    std::wstring encoder_;
};

// ffprobe prints one key=value line per colour field of the first video stream; each is split at
// its first '=', and lines without one are ignored.
std::map<std::string, std::string> ColourTags(const std::string& path) {
    std::map<std::string, std::string> tags;
    std::istringstream lines(Capture("ffprobe -v error -select_streams v:0 -show_entries "
                                     "stream=color_space,color_primaries,color_transfer,color_range "
                                     "-of default=noprint_wrappers=1 '" + path + "' 2>/dev/null"));
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) tags[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return tags;
}

// One decode timestamp in seconds per frame of the first video stream, one per line; blank lines
// are skipped.
std::vector<double> FrameTimes(const std::string& path) {
    std::istringstream lines(Capture("ffprobe -v error -select_streams v:0 -show_entries frame=best_effort_timestamp_time "
                                     "-of csv=p=0 '" + path + "' 2>/dev/null"));
    std::vector<double> times;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) times.push_back(std::atof(line.c_str()));
    }
    return times;
}

// RGBA of one pixel in every frame; decoder picks one that keeps alpha.
std::vector<Rgba> RgbaOfEachFrame(const std::string& path, int x, int y, const char* decoder = "") {
    // The decoder option sits before -i so it applies to reading the input; each frame is
    // converted to rgba and cropped to the single pixel at (x, y), giving 4 bytes per frame.
    const std::string out = Capture(std::string("ffmpeg -v error ") + decoder + " -i '" + path +
                                    "' -vf format=rgba,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y) +
                                    " -f rawvideo - 2>/dev/null");
    std::vector<Rgba> pixels;
    // A trailing group shorter than 4 bytes is dropped.
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        pixels.push_back({static_cast<uint8_t>(out[i]), static_cast<uint8_t>(out[i + 1]),
                          static_cast<uint8_t>(out[i + 2]), static_cast<uint8_t>(out[i + 3])});
    }
    return pixels;
}

// The counts must match first; then each frame's pixel at (10, 10) must be within 3 levels, on
// every channel, of the shade for the frame number in the same position.
void ExpectGreys(const std::string& video, const std::vector<int>& numbers) {
    const auto pixels = PixelOfEachFrame(video, 10, 10);
    ASSERT_EQ(pixels.size(), numbers.size()) << video;
    for (size_t i = 0; i < numbers.size(); ++i) {
        for (int channel : pixels[i]) EXPECT_NEAR(channel, ShadeOfFrame(numbers[i]), 3) << "frame " << i;
    }
}

TEST_F(ExportRunTest, AGapIsExportedThroughAListWithEveryFrameOnTime) {
    // Frames 1, 2 and 4 each get their own shade, so the greys read back show which file became
    // which video frame.
    for (int n : {1, 2, 4}) WriteFlatTga(folder_ + "/s_000" + std::to_string(n) + ".tga", 64, 48, Grey(ShadeOfFrame(n)));
    const SequenceRecord sequence = DetectSequence(Wide(folder_ + "/s_0001.tga"));
    ASSERT_EQ(sequence.frameCount, 3);
    const std::string video = folder_ + "/gap.mp4";
    ExportOptions options;
    options.fpsIndex = 4;  // 25
    const ExportRunResult result = Run(sequence, options, video, 3);

    EXPECT_TRUE(result.success) << std::string(result.message.begin(), result.message.end());
    EXPECT_EQ(result.message, kCompleteText);
    EXPECT_EQ(result.framesWritten, 3);
    auto fields = Probe(video);
    EXPECT_EQ(fields["nb_read_frames"], "3");
    EXPECT_EQ(fields["r_frame_rate"], "25/1");
    const std::vector<double> times = FrameTimes(video);
    ASSERT_EQ(times.size(), 3u);
    // At 25 fps frames are 0.04 s apart, giving 0, 0.04 and 0.08: frame 4 follows frame 2
    // directly, with no time held for the missing 3.
    for (size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], i * 0.04, 0.002) << i;
    ExpectGreys(video, {1, 2, 4});
    EXPECT_TRUE(Leftovers(folder_).empty());
}

// The sound is read when FFmpeg runs: one gone since it was chosen fails
// the export like any FFmpeg error, with FFmpeg's reason, and the video
// already there is kept.
TEST_F(ExportRunTest, ASoundGoneBeforeTheExportFailsItAndKeepsTheOldVideo) {
    for (int n = 1; n <= 2; ++n) WriteFlatTga(folder_ + "/g_" + std::to_string(n) + ".tga", 64, 48, Grey(ShadeOfFrame(n)));
    const SequenceRecord sequence = DetectSequence(Wide(folder_ + "/g_1.tga"));
    const std::string video = folder_ + "/kept.mp4";
    // The output name already holds a file, so the test can see that it survives the failed run.
    std::ofstream(video) << "the old video";
    ExportOptions options;
    // No file is ever written at this path.
    options.sound.path = Wide(folder_ + "/gone.wav");
    std::atomic<bool> cancel(false);
    const ExportRunResult result = RunExport(sequence, options, Wide(video), encoder_, nullptr, cancel);
    EXPECT_FALSE(result.success);
    const std::string message(result.message.begin(), result.message.end());
    // The message carries FFmpeg's own reason, naming the missing file.
    EXPECT_NE(message.find("gone.wav: No such file or directory"), std::string::npos) << message;
    std::ifstream kept(video);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "the old video");
    EXPECT_TRUE(Leftovers(folder_).empty());
}

TEST_F(ExportRunTest, AnOddSizeIsPaddedToEven) {
    // At 63 by 47 pixels each odd side is expected to grow by one, to 64 by 48.
    for (int n = 1; n <= 2; ++n) WriteFlatTga(folder_ + "/o_" + std::to_string(n) + ".tga", 63, 47, Grey(ShadeOfFrame(n)));
    const SequenceRecord sequence = DetectSequence(Wide(folder_ + "/o_1.tga"));
    ASSERT_EQ(sequence.imageWidth, 63u);
    const std::string video = folder_ + "/odd.mp4";
    const ExportRunResult result = Run(sequence, ExportOptions{}, video, 2);
    ASSERT_TRUE(result.success);
    auto fields = Probe(video);
    EXPECT_EQ(fields["width"], "64");
    EXPECT_EQ(fields["height"], "48");
    EXPECT_EQ(fields["nb_read_frames"], "2");
    ExpectGreys(video, {1, 2});
}

TEST_F(ExportRunTest, ChosenFilesWithAQuoteAndAPercentInTheirPaths) {
    // The folder name holds a single quote, a percent sign and double quotes, any of which could
    // break shell quoting or a numbered pattern if passed through unchanged.
    const std::string frames = folder_ + "/it's 100% \"done\"";
    MakeFolder(frames);
    // The names are not in path order and "b 50%d.tga" contains a pattern placeholder; shades 3,
    // 1, 2 go with c, a, b, so ordering by path gives greys 1, 2, 3.
    const std::vector<std::string> names = {"c.tga", "a \"1\".tga", "b 50%d.tga"};
    const int shades[] = {3, 1, 2};
    std::vector<std::string> paths;
    for (size_t i = 0; i < names.size(); ++i) {
        paths.push_back(frames + "/" + names[i]);
        WriteFlatTga(paths.back(), 64, 48, Grey(ShadeOfFrame(shades[i])));
    }
    // Files chosen one by one give a record marked as an explicit list, so the export goes through
    // a frame list.
    const SequenceRecord sequence = BuildSequenceFromFiles(Wide(paths));
    ASSERT_TRUE(sequence.explicitList);
    const std::string video = folder_ + "/picked \"q\" 5%.mp4";
    const ExportRunResult result = Run(sequence, ExportOptions{}, video, 3);
    ASSERT_TRUE(result.success) << std::string(result.message.begin(), result.message.end());
    // Ordered by path: a, b, c.
    ExpectGreys(video, {1, 2, 3});
}

TEST_F(ExportRunTest, ARangeExportsOnlyItsFrames) {
    for (int n = 1; n <= 6; ++n) WriteFlatTga(folder_ + "/r_" + std::to_string(n) + ".tga", 64, 48, Grey(ShadeOfFrame(n)));
    // Detection starts from a middle file yet finds all six; the range 2 to 4 keeps 3 of them, the
    // total each report must carry.
    const SequenceRecord sequence = DetectSequence(Wide(folder_ + "/r_3.tga"));
    ExportOptions options;
    options.rangeStart = 2;
    options.rangeEnd = 4;
    const std::string video = folder_ + "/range.mp4";
    const ExportRunResult result = Run(sequence, options, video, 3);
    ASSERT_TRUE(result.success);
    ExpectGreys(video, {2, 3, 4});
}

TEST_F(ExportRunTest, AlphaIsKeptOrFlattenedAsChosen) {
    // Left half opaque red, right half fully transparent.
    for (int n = 1; n <= 2; ++n) {
        WriteTga(folder_ + "/a_" + std::to_string(n) + ".tga", 64, 48,
                 [](int x, int) { return x < 32 ? Rgba{220, 30, 30, 255} : Rgba{0, 0, 0, 0}; });
    }
    const SequenceRecord sequence = DetectSequence(Wide(folder_ + "/a_1.tga"));
    // Each row names an output file, its format and alpha choice, the decoder used to read it back
    // and the expected RGBA of the transparent half.
    struct {
        const char* file;
        int format, alpha;
        const char* decoder;
        Rgba right;  // alpha 255 where the background was flattened in
    } cases[] = {
        {"preserve.mov", kFormatMov, kAlphaPreserve, "", {0, 0, 0, 0}},
        {"preserve.webm", kFormatWebm, kAlphaPreserve, "-c:v libvpx-vp9", {0, 0, 0, 0}},
        {"white.mp4", kFormatMp4, kAlphaWhite, "", {255, 255, 255, 255}},
        {"black.mp4", kFormatMp4, kAlphaBlack, "", {0, 0, 0, 255}},
        {"white.webm", kFormatWebm, kAlphaWhite, "", {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExportOptions options;
        options.formatIndex = c.format;
        options.alphaIndex = c.alpha;
        const std::string video = folder_ + "/" + c.file;
            ASSERT_TRUE(Run(sequence, options, video, 2).success);
        // Samples at x 8 and x 56 on row 24 lie well inside each half of the 64-pixel width.
        const auto left = RgbaOfEachFrame(video, 8, 24, c.decoder);
        const auto right = RgbaOfEachFrame(video, 56, 24, c.decoder);
        ASSERT_EQ(left.size(), 2u);
        ASSERT_EQ(right.size(), 2u);
        for (int frame = 0; frame < 2; ++frame) {
            EXPECT_NEAR(left[frame][0], 220, 6);
            EXPECT_NEAR(left[frame][1], 30, 6);
            EXPECT_EQ(left[frame][3], 255);
            // The right half's alpha is 0 where alpha is preserved and 255 where a background was
            // flattened in.
            EXPECT_EQ(right[frame][3], c.right[3]);
            // Colour under full transparency means nothing.
            if (c.right[3] == 255) {
                for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(right[frame][channel], c.right[channel], 5);
            }
        }
    }
}

TEST_F(ExportRunTest, ColoursAreTaggedAndConvertedAsBt709) {
    // Three bars of 32 pixels: colours far from grey, where the BT.601 and
    // BT.709 matrices disagree by many levels.
    const Rgba bars[] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}};
    for (int n = 1; n <= 2; ++n) {
        // x / 32 gives 0, 1 or 2 across the 96-pixel width, one bar per third.
        WriteTga(folder_ + "/c_" + std::to_string(n) + ".tga", 96, 32, [&](int x, int) { return bars[x / 32]; });
    }
    const SequenceRecord sequence = DetectSequence(Wide(folder_ + "/c_1.tga"));
    struct {
        const char* file;
        int format, alpha;
    } cases[] = {{"h264.mp4", kFormatMp4, kAlphaIgnore},
                 {"prores.mov", kFormatMov, kAlphaPreserve},
                 {"vp9.webm", kFormatWebm, kAlphaIgnore}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ExportOptions options;
        options.formatIndex = c.format;
        options.alphaIndex = c.alpha;
        const std::string video = folder_ + "/" + c.file;
            ASSERT_TRUE(Run(sequence, options, video, 2).success);
        auto tags = ColourTags(video);
        EXPECT_EQ(tags["color_space"], "bt709");
        EXPECT_EQ(tags["color_primaries"], "bt709");
        EXPECT_EQ(tags["color_transfer"], "bt709");
        // "tv" is the limited range, as opposed to full range.
        EXPECT_EQ(tags["color_range"], "tv");
        for (int bar = 0; bar < 3; ++bar) {
            // Samples at x 16, 48 and 80 fall at the centre of each bar; each channel must come
            // back within 4 levels.
            const auto pixels = PixelOfEachFrame(video, 16 + 32 * bar, 16);
            ASSERT_EQ(pixels.size(), 2u);
            for (const auto& rgb : pixels) {
                for (int channel = 0; channel < 3; ++channel) {
                    EXPECT_NEAR(rgb[channel], bars[bar][channel], 4) << "bar " << bar << ", channel " << channel;
                }
            }
        }
    }
}

// FFmpeg processes that are children of this test process.
std::vector<pid_t> FfmpegChildren() {
    // Scans numeric /proc entries whose stat line contains "(ffmpeg)"; the state and parent pid
    // follow the last ')', and only processes whose parent is this test process are kept.
    std::vector<pid_t> found;
    for (const std::string& name : Entries("/proc")) {
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos || line.find("(ffmpeg)") == std::string::npos) continue;
        // close + 2 skips the ')' and the space after it.
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t parent;
        rest >> state >> parent;
        if (parent == getpid()) found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return found;
}

// After the last ')' in the stat line come the state, the parent pid and then the process group,
// which is returned.
pid_t GroupOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    char state;
    pid_t parent, group = 0;
    rest >> state >> parent >> group;
    return group;
}

TEST_F(ExportRunTest, ACancelStopsFfmpegAndLeavesTheOldVideo) {
    // Frames with a gap, so the job also has a list; the stand-in FFmpeg
    // runs until it is stopped, however quick the machine.
    const std::string frames = folder_ + "/frames";
    MakeFolder(frames);
    // Frame 4 is missing, so the export needs a frame list.
    for (int n : {1, 2, 3, 5, 6}) WriteFlatTga(frames + "/long_" + std::to_string(n) + ".tga", 64, 48, Grey(100));
    const SequenceRecord sequence = DetectSequence(Wide(frames + "/long_1.tga"));
    ASSERT_EQ(sequence.frameCount, 5);
    const std::string standIn = folder_ + "/stand-in";
    MakeFolder(standIn);
    const std::string ffmpeg = WriteStandInFfmpeg(standIn);
    ASSERT_FALSE(ffmpeg.empty());
    ASSERT_TRUE(HoldStandInAt(standIn, 2));
    const std::string video = folder_ + "/long.mp4";
    WriteBytes(video, "the old video");

    std::atomic<bool> cancel(false);
    std::vector<pid_t> running;
    pid_t group = 0;
    // On the first report of 2 done frames the callback records the ffmpeg children and the group
    // of the single one, then sets cancel; the check on cancel keeps it from acting twice.
    const ExportRunResult result = RunExport(
        sequence, ExportOptions{}, Wide(video), Wide(ffmpeg),
        [&](int done, int) {
            if (cancel.load() || done != 2) return;
            running = FfmpegChildren();
            if (running.size() == 1) group = GroupOf(running[0]);
            cancel = true;
        },
        cancel);

    ASSERT_EQ(running.size(), 1u) << "FFmpeg was not seen running";
    // In our group: a kill of the job's group reaches it.
    EXPECT_EQ(group, getpgrp());
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, kCancelledText);
    // Two frames had been reported when the cancel came, and that is the count the result keeps.
    EXPECT_EQ(result.framesWritten, 2);
    // Reaped, not a zombie: the pid is gone altogether.
    EXPECT_NE(kill(running[0], 0), 0);
    // ESRCH means no process has that pid.
    EXPECT_EQ(errno, ESRCH);
    EXPECT_EQ(ReadBytes(video), "the old video");
    EXPECT_TRUE(Leftovers(folder_).empty());
    EXPECT_TRUE(Entries(tmp_).empty());
    // The job handed FFmpeg its list.
    EXPECT_NE(ReadBytes(standIn + "/commands.txt").find(" -f concat "), std::string::npos)
        << ReadBytes(standIn + "/commands.txt");
}

TEST_F(ExportRunTest, EveryOtherEndingLeavesTheOldVideoAsItWas) {
    for (int n = 1; n <= 2; ++n) WriteFlatTga(folder_ + "/e_" + std::to_string(n) + ".tga", 64, 48, Grey(50));
    // Text in .tga files, so the failure comes from FFmpeg reading the frames.
    WriteBytes(folder_ + "/bad_1.tga", "not a picture");
    WriteBytes(folder_ + "/bad_2.tga", "not a picture");
    const SequenceRecord good = DetectSequence(Wide(folder_ + "/e_1.tga"));
    const SequenceRecord bad = DetectSequence(Wide(folder_ + "/bad_1.tga"));
    ExportOptions nvenc;
    nvenc.gpuIndex = 1;
    ExportOptions amf;
    amf.gpuIndex = 2;
    const std::wstring missing = L"/no/such/ffmpeg";
    // messageStart is the expected beginning of the message; reason says whether FFmpeg's own line
    // must appear in it.
    struct {
        const char* what;
        const SequenceRecord& sequence;
        ExportOptions options;
        const std::wstring* encoder;  // null: the real one
        const wchar_t* messageStart;
        bool reason;  // FFmpeg's own line is part of the text
    } cases[] = {
        {"an encoder this FFmpeg lacks", good, amf, nullptr, L"FFmpeg error (exit code 1). Check codec/GPU settings.",
         true},
        {"a hardware encoder without its hardware", good, nvenc, nullptr, L"FFmpeg error (exit code 1).", true},
        {"frames FFmpeg cannot read", bad, ExportOptions{}, nullptr, L"FFmpeg error (exit code ", true},
        {"no FFmpeg there", good, ExportOptions{}, &missing,
         L"Failed to start ffmpeg at /no/such/ffmpeg (No such file or directory).", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string video = folder_ + "/kept.mp4";
        // The old video is written again before each case, so each case checks only its own
        // ending.
        WriteBytes(video, "the old video");
        std::atomic<bool> cancel(false);
        const ExportRunResult result =
            RunExport(c.sequence, c.options, Wide(video), c.encoder ? *c.encoder : encoder_, nullptr, cancel);
        EXPECT_FALSE(result.success);
        EXPECT_FALSE(result.cancelled);
        // rfind at position 0 checks that the message starts with the expected text.
        EXPECT_EQ(result.message.rfind(c.messageStart, 0), 0u) << std::string(result.message.begin(), result.message.end());
        EXPECT_EQ(result.message.find(L" FFmpeg said: ") != std::wstring::npos, c.reason);
        EXPECT_EQ(ReadBytes(video), "the old video");
        EXPECT_TRUE(Leftovers(folder_).empty());
    }

    // No folder to write into, and a cancel before the start: nothing is made.
    std::atomic<bool> cancel(false);
    // The folder "gone" does not exist, so the temporary output cannot be created and the message
    // names that folder.
    const ExportRunResult noFolder = RunExport(good, ExportOptions{}, Wide(folder_ + "/gone/x.mp4"), encoder_, nullptr, cancel);
    EXPECT_FALSE(noFolder.success);
    EXPECT_EQ(noFolder.message, L"Cannot create the video in the folder " + Wide(folder_ + "/gone") +
                                    L" (No such file or directory). Nothing was exported and no file was changed.");
    // An existing folder under the output's name: said before anything runs.
    MakeFolder(folder_ + "/a folder.mp4");
    const ExportRunResult folder =
        RunExport(good, ExportOptions{}, Wide(folder_ + "/a folder.mp4"), encoder_, nullptr, cancel);
    EXPECT_EQ(folder.message, Wide(folder_ + "/a folder.mp4") +
                                  L" is a folder, not a video file. Nothing was exported and no file was changed.");
    // With cancel set before the start, the run reports cancelled and creates no output file at
    // all.
    cancel = true;
    const ExportRunResult early = RunExport(good, ExportOptions{}, Wide(folder_ + "/early.mp4"), encoder_, nullptr, cancel);
    EXPECT_TRUE(early.cancelled);
    EXPECT_FALSE(Exists(folder_ + "/early.mp4"));
    EXPECT_TRUE(Leftovers(folder_).empty());
}

}  // namespace
