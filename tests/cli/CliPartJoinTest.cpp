// kadrix --part and kadrix join against Debian's FFmpeg: the parts joined are
// the one run's video, and join refuses anything but all parts of one export.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../probe/BurnInReading.h"
#include "../probe/ProbeTools.h"
#include "tests/cli/ShellRun.h"

namespace {

// kadrix with these words; its exit code, its stderr in err.
int Kadrix(const std::vector<std::string>& words, std::string* err = nullptr) {
    // Builds the same shell command as the other suites: the binary from KADRIX_CLI, then each
    // word quoted.
    std::string command = ShellWord(Env("KADRIX_CLI"));
    for (const std::string& word : words) command += " " + ShellWord(word);
    const std::string errFile = FreshFolder("part-err") + "/err.txt";
    // Stdout is thrown away. Only stderr is kept, in a file that err reads back through cat.
    const int status = std::system((command + " >/dev/null 2>" + ShellWord(errFile)).c_str());
    if (err) *err = Capture("cat " + ShellWord(errFile));
    // -1 when kadrix did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each decoded frame's (or sound frame's) time and checksum, one a line.
std::string FrameSums(const std::string& video, const std::string& stream) {
    // framemd5 writes one line per decoded frame of the chosen stream, with '#' header lines that
    // grep drops. With stderr discarded, a file that will not decode gives an empty string.
    return Capture("ffmpeg -v error -i " + ShellWord(video) + " -map 0:" + stream + " -f framemd5 - 2>/dev/null | grep -v '^#'");
}

// One pts_time line per decoded frame of the first video stream, with no keys or section wrappers.
std::string FrameTimes(const std::string& video) {
    return Capture("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of default=nw=1:nk=1 " +
                   ShellWord(video));
}

// Counts newline characters, so a last line without one is not counted.
size_t LineCount(const std::string& text) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// Grey frames 1-12 with 6-9 missing: held, the export has 12 frame times,
// and three parts cut the hold twice (positions 0-3, 4-7, 8-11).
std::string HeldFrames() {
    const std::string frames = FreshFolder("part-frames");
    // Twelve identical grey 320x180 frames, shot_0001 to shot_0012. Only the burnt-in number tells
    // them apart.
    Sh("ffmpeg -v error -y -f lavfi -i color=c=0x808080:s=320x180:r=25,format=rgb24 -frames:v 12 -start_number 1 " +
       ShellWord(frames + "/shot_%04d.png"));
    // Leaves eight files: 1-5 and 10-12.
    Sh("rm -f " + ShellWord(frames) + "/shot_000[6-9].png");
    return frames;
}

TEST(PartsAndJoin, ThePartsJoinedAreTheOneRunsVideo) {
    // The burn-in needs a font from fontconfig, both for kadrix's text and for the references it
    // is read against.
    ASSERT_FALSE(FindBurnInFont().empty()) << "fc-match names no sans font";
    const std::string frames = HeldFrames();
    // Reference corners for the numbers 1 to 12, drawn on the same grey and size, to read each
    // frame's number back.
    const std::map<int, std::string> references = NumberReferences(1, 12, 320, 180, "0x808080");
    // Held frame 5 fills positions 5-8. Cut in three, part 1 is {1,2,3,4}, part 2 is {5,5,5,5} and
    // part 3 is {5,10,11,12}.
    const std::vector<int> held = {1, 2, 3, 4, 5, 5, 5, 5, 5, 10, 11, 12};
    struct Case {
        const char* what;
        std::vector<std::string> options;
        const char* extension;
        bool sameFrames;  // intra-only: the decoded frames are the one run's
    };
    const Case cases[] = {
        {"ProRes", {"--alpha", "preserve"}, ".mov", true},
        {"H.264", {}, ".mp4", false},
        {"VP9", {}, ".webm", false},
    };
    for (const Case& c : cases) {
        // c.extension + 1 skips the dot, so the folders are part-join-mov, part-join-mp4 and
        // part-join-webm.
        const std::string out = FreshFolder(std::string("part-join-") + (c.extension + 1));
        // The one run and all three parts get the same options; only -o and --part differ.
        std::vector<std::string> common = {frames + "/shot_0001.png", "--missing", "hold", "--burn-in", "frame"};
        common.insert(common.end(), c.options.begin(), c.options.end());
        std::vector<std::string> one = common;
        // The whole export in one run, which the joined parts must match.
        one.insert(one.end(), {"-o", out + "/one" + c.extension});
        std::string err;
        ASSERT_EQ(Kadrix(one, &err), 0) << c.what << err;
        for (int k = 1; k <= 3; ++k) {
            std::vector<std::string> part = common;
            // --part k/3 asks for the k-th of three parts.
            part.insert(part.end(), {"-o", out + "/p" + std::to_string(k) + c.extension, "--part", std::to_string(k) + "/3"});
            ASSERT_EQ(Kadrix(part, &err), 0) << c.what << " part " << k << ": " << err;
        }
        // In any order: the parts say which they are.
        ASSERT_EQ(Kadrix({"join", "-o", out + "/joined" + c.extension, out + "/p3" + c.extension,
                          out + "/p1" + c.extension, out + "/p2" + c.extension}, &err), 0) << c.what << err;

        // H.264 and VP9 are compared only by the numbers shown and the frame times. Their decoded
        // frames are not compared by checksum.
        const std::string joined = out + "/joined" + c.extension;
        // The middle part holds frame 5 over all four of its positions.
        EXPECT_EQ(NumbersShown(out + "/p2" + c.extension, references), (std::vector<int>{5, 5, 5, 5})) << c.what;
        EXPECT_EQ(NumbersShown(joined, references), held) << c.what;
        // Twelve times, one for each position, held frames included.
        EXPECT_EQ(LineCount(FrameTimes(joined)), 12u) << c.what;
        EXPECT_EQ(FrameTimes(joined), FrameTimes(out + "/one" + c.extension)) << c.what;
        if (c.sameFrames) {
            EXPECT_EQ(FrameSums(joined, "v:0"), FrameSums(out + "/one" + c.extension, "v:0")) << c.what;
        }
        // The whole video is no part: its parts' record is not copied into it.
        EXPECT_EQ(Capture("ffprobe -v error -show_entries format_tags=comment -of default=nw=1:nk=1 " + ShellWord(joined)),
                  "") << c.what;
    }
}

// EXR frames reach FFmpeg another way (decoded here, piped): their parts
// must say what they are all the same, the chosen layer included.
TEST(PartsAndJoin, PartsOfAnExrSequenceJoinIntoTheOneRunsVideo) {
    // The layered EXR frames that the layer tests use.
    const std::string frames = Env("KADRIX_LAYER_FRAMES");
    ASSERT_FALSE(frames.empty()) << "KADRIX_LAYER_FRAMES is not set: run through ctest";
    const std::string out = FreshFolder("part-join-exr");
    // --alpha preserve into .mov, as in the ProRes case above, so the decoded frames can be
    // compared by checksum.
    const std::vector<std::string> common = {frames + "/layers_0001.exr", "--layer", "ViewLayer.Depth",
                                             "--alpha", "preserve"};
    std::string err;
    std::vector<std::string> one = common;
    one.insert(one.end(), {"-o", out + "/one.mov"});
    ASSERT_EQ(Kadrix(one, &err), 0) << err;
    for (int k = 1; k <= 2; ++k) {
        std::vector<std::string> part = common;
        part.insert(part.end(), {"-o", out + "/p" + std::to_string(k) + ".mov", "--part", std::to_string(k) + "/2"});
        ASSERT_EQ(Kadrix(part, &err), 0) << "part " << k << ": " << err;
    }
    ASSERT_EQ(Kadrix({"join", "-o", out + "/joined.mov", out + "/p1.mov", out + "/p2.mov"}, &err), 0) << err;
    // The joined parts of the Depth layer decode to exactly the one run's frames.
    EXPECT_EQ(FrameSums(out + "/joined.mov", "v:0"), FrameSums(out + "/one.mov", "v:0"));
}

TEST(PartsAndJoin, TheSoundIsLaidAsOneRunLaysIt) {
    const std::string frames = HeldFrames();
    const std::string out = FreshFolder("part-sound");
    const std::string sound = out + "/tone.wav";
    // A one-second 440 Hz sine at 44100 Hz, written as WAV.
    ASSERT_TRUE(Sh("ffmpeg -v error -f lavfi -i 'sine=frequency=440:duration=1' -ar 44100 " + ShellWord(sound)));
    const std::vector<std::string> common = {frames + "/shot_0001.png", "--missing", "hold", "--alpha", "preserve"};
    std::vector<std::string> one = common;
    // A negative offset of -3 is given to both the one run and the join.
    one.insert(one.end(), {"-o", out + "/one.mov", "--audio", sound, "--audio-offset", "-3"});
    std::string err;
    ASSERT_EQ(Kadrix(one, &err), 0) << err;
    for (int k = 1; k <= 2; ++k) {
        std::vector<std::string> part = common;
        part.insert(part.end(), {"-o", out + "/p" + std::to_string(k) + ".mov", "--part", std::to_string(k) + "/2"});
        ASSERT_EQ(Kadrix(part, &err), 0) << err;
    }
    // The sound is given to join, not to the parts, with the offset in its "=" form.
    ASSERT_EQ(Kadrix({"join", "-o", out + "/joined.mov", "--audio", sound, "--audio-offset=-3", out + "/p1.mov",
                      out + "/p2.mov"}, &err), 0) << err;
    const std::string oneSound = FrameSums(out + "/one.mov", "a:0");
    // Makes sure there is a sound stream, so two empty checksum lists cannot pass as equal.
    ASSERT_FALSE(oneSound.empty());
    EXPECT_EQ(FrameSums(out + "/joined.mov", "a:0"), oneSound);
    EXPECT_EQ(FrameSums(out + "/joined.mov", "v:0"), FrameSums(out + "/one.mov", "v:0"));
}

TEST(PartsAndJoin, OnlyAllPartsOfOneExportAreJoinedAndTheOldVideoStaysOtherwise) {
    const std::string frames = HeldFrames();
    const std::string out = FreshFolder("part-refused");
    const std::vector<std::string> common = {frames + "/shot_0001.png"};
    // part[0] is the part's digit, giving p1.mp4 and p2.mp4.
    for (const char* part : {"1/2", "2/2"}) {
        std::vector<std::string> words = common;
        words.insert(words.end(), {"-o", out + "/p" + std::string(1, part[0]) + ".mp4", "--part", part});
        ASSERT_EQ(Kadrix(words), 0);
    }
    std::vector<std::string> other = common;
    // Part 2 of an export made with different options, so it belongs to another export.
    other.insert(other.end(), {"-o", out + "/other2.mp4", "--part", "2/2", "--quality", "high"});
    ASSERT_EQ(Kadrix(other), 0);
    std::vector<std::string> whole = common;
    // A whole export, with no --part, as a video that is no part at all.
    whole.insert(whole.end(), {"-o", out + "/whole.mp4"});
    ASSERT_EQ(Kadrix(whole), 0);
    // Part 2 cut in half, as a node that died while copying it leaves it.
    ASSERT_TRUE(Sh("head -c $(($(stat -c %s " + ShellWord(out + "/p2.mp4") + ") / 2)) " + ShellWord(out + "/p2.mp4") +
                   " > " + ShellWord(out + "/cut2.mp4")));

    struct Case {
        std::vector<std::string> parts;
        const char* joinedName;
        int exitCode;
        const char* said;
    };
    // Each refusal exits 6, except naming the output among the parts, which exits 2 like bad
    // arguments. The said text must appear in stderr.
    const Case cases[] = {
        {{"p1.mp4"}, "old.mp4", 6, "missing part 2 of 2"},
        {{"p1.mp4", "p2.mp4", "p2.mp4"}, "old.mp4", 6, "part 2 of 2 given twice"},
        {{"p1.mp4", "other2.mp4"}, "old.mp4", 6, "other2.mp4: part of another export than"},
        {{"p1.mp4", "whole.mp4"}, "old.mp4", 6, "whole.mp4: not a part of a kadrix export"},
        {{"p1.mp4", "cut2.mp4"}, "old.mp4", 6, "cut2.mp4"},
        {{"p1.mp4", "nothere.mp4"}, "old.mp4", 6, "no such part"},
        {{"p1.mp4", "p2.mp4"}, "old.mov", 6, "the parts are mp4 videos"},
        {{"p1.mp4", "p2.mp4", "old.mp4"}, "old.mp4", 2, "is one of the parts"},
    };
    for (const Case& c : cases) {
        const std::string old = out + "/" + c.joinedName;
        Sh("printf old > " + ShellWord(old));
        std::vector<std::string> words = {"join", "-o", old};
        for (const std::string& part : c.parts) words.push_back(out + "/" + part);
        std::string err;
        EXPECT_EQ(Kadrix(words, &err), c.exitCode) << c.said << ": " << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
        EXPECT_EQ(Capture("cat " + ShellWord(old)), "old") << c.said;
    }
    // grep -c prints 0 when nothing matches, so no kadrix-temp file may remain in the folder after
    // all the refusals.
    EXPECT_EQ(Capture("ls " + ShellWord(out) + " | grep -c kadrix-temp"), "0\n") << "a temporary file was left";

    std::string err;
    // The same old.mp4 is now joined from both parts, given in reverse order, and it is replaced.
    ASSERT_EQ(Kadrix({"join", "-o", out + "/old.mp4", out + "/p2.mp4", out + "/p1.mp4"}, &err), 0) << err;
    // The joined video has the same frame times as the whole export.
    EXPECT_EQ(FrameTimes(out + "/old.mp4"), FrameTimes(out + "/whole.mp4"));
}

}  // namespace
