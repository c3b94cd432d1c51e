// Checks, with Debian's ffprobe and ffmpeg, the videos with a sound that
// kadrix.exe wrote with the Windows ffmpeg.exe 4.1 (tests/cli/CliWineTest.cpp):
// frames 1 to 72 at 24 fps, and a sound whose click is 2.0 s in.
#include <gtest/gtest.h>

#include <string>

#include "ProbeTools.h"
#include "SoundTools.h"

namespace {

TEST(CliSoundExport, EachFormatHasItsSoundInStepWithTheFrames) {
    struct Case {
        std::string name;
        std::string video, audio;
        double seconds;
        double clickAt;
    } cases[] = {
        {"sound_from1.mp4", "h264", "aac,48000,2", 3.0, 2.0},
        // Frame 25 plays the sound at 1.0 s: the click comes 1.0 s in.
        {"sound_from25.mov", "prores", "pcm_s24le,48000,2", 2.0, 1.0},
        // Twelve frames later: half a second of silence in front.
        {"sound_later12.webm", "vp9", "opus,48000,2", 3.0, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = VideoPath("cli/" + c.name);
        auto codecs = StreamCodecs(path);
        ASSERT_FALSE(codecs.empty()) << "ffprobe cannot read " << path;
        EXPECT_EQ(codecs["video"], c.video);
        EXPECT_EQ(codecs["audio"], c.audio);
        const StreamEnds ends = EndsOfStreams(path);
        EXPECT_NEAR(ends.video, c.seconds, 0.05);
        EXPECT_NEAR(ends.audio, ends.video, kOneAudioFrame);
        EXPECT_NEAR(FirstSoundAt(path), c.clickAt, kOneAudioFrame);
    }
}

}  // namespace

namespace {

// The video the window exported with the click sound dropped on it
// (tests/e2e/SoundTest.cpp): 48 frames at 24 fps, its sound as long.
TEST(WindowSoundExport, TheWindowsVideoCarriesTheSound) {
    const std::string path = VideoPath("window_sound.mp4");
    auto codecs = StreamCodecs(path);
    ASSERT_FALSE(codecs.empty()) << "ffprobe cannot read " << path;
    EXPECT_EQ(codecs["video"], "h264");
    EXPECT_EQ(codecs["audio"], "aac,48000,2");
    const StreamEnds ends = EndsOfStreams(path);
    EXPECT_NEAR(ends.video, 2.0, 0.05);
    EXPECT_NEAR(ends.audio, ends.video, kOneAudioFrame);
}

}  // namespace
