#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SequenceSamples.h"
#include "app/MainLayout.h"
#include "app/MissingFrameTexts.h"
#include "app/SoundOffset.h"
#include "app/WindowTexts.h"
#include "cli/CliArguments.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/SoundProbe.h"
#include "export/SoundTrack.h"
#include "sequence/MissingFrames.h"

namespace {

const FrameRate k24{24, 1};
const FrameRate kFilm{24000, 1001};
const FrameRate kNtsc{30000, 1001};

// Frame F plays the sound at (F - first - offset) / fps; the click test of
// the exports (a click at frame 49 of the sound, 2.0 s from frame 1, 1.0 s
// from frame 25) rests on these numbers.
TEST(SoundTiming, FrameToSoundTime) {
    struct Case {
        int64_t frame, first;
        int32_t offset;
        FrameRate rate;
        int64_t microseconds;
    } cases[] = {
        {1, 1, 0, k24, 0},
        {25, 1, 0, k24, 1000000},
        {49, 1, 0, k24, 2000000},
        {25, 1, 12, k24, 500000},     // starts 12 frames later: less of it has played
        {25, 1, -12, k24, 1500000},   // starts earlier
        {1, 1, 24, k24, -1000000},    // not begun yet: a second of silence first
        {1001, 1001, 0, k24, 0},      // the first frame's own number, whatever it is
        {0, 0, 0, k24, 0},
        {25, 1, 0, kFilm, 1001000},
        {2, 1, 0, kNtsc, 33367},      // 1001/30000 s, to the nearest microsecond
        {1, 2, 0, kNtsc, -33367},     // rounded alike on both sides of zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SoundMicrosecondsAt(c.frame, c.first, c.offset, c.rate), c.microseconds)
            << "frame " << c.frame << " first " << c.first << " offset " << c.offset;
    }
    // Frame numbers up to 32 bits at the slowest list rate do not overflow.
    EXPECT_EQ(SoundMicrosecondsAt(INT32_MAX, 0, 0, FrameRate{12, 1}), int64_t{INT32_MAX} * 1000000 / 12);
    EXPECT_EQ(SoundMicrosecondsAt(5, 1, 0, FrameRate{}), 0) << "an unreadable rate";
}

TEST(SoundTiming, SamplesSecondsSilenceAndSkips) {
    EXPECT_EQ(SoundSamplesFor(48, k24), 96000);
    EXPECT_EQ(SoundSamplesFor(1, kFilm), 2002);
    EXPECT_EQ(SoundSamplesFor(1, kNtsc), 1602);  // 1601.6
    EXPECT_EQ(SoundSamplesFor(10, kNtsc), 16016);
    EXPECT_EQ(SoundSamplesFor(0, k24), 0);

    EXPECT_EQ(SecondsText(0), L"0.000000");
    EXPECT_EQ(SecondsText(2083333), L"2.083333");
    EXPECT_EQ(SecondsText(61000001), L"61.000001");
    EXPECT_EQ(SecondsText(-5), L"0.000000");

    EXPECT_EQ(SilenceBefore(-1000000), 48000);
    EXPECT_EQ(SilenceBefore(-33367), 1602);
    EXPECT_EQ(SilenceBefore(0), 0);
    EXPECT_EQ(SilenceBefore(500000), 0);
    EXPECT_EQ(SamplesToSkip(250000), 12000);
    EXPECT_EQ(SamplesToSkip(-3), 0);
}

TEST(SoundTiming, FilterSilenceInFrontPaddingAndCut) {
    EXPECT_EQ(SoundFilter(0, 96000), L"aresample=48000,aformat=channel_layouts=stereo,apad,atrim=end_sample=96000");
    // A positive start is the input's seek, not the filter's.
    EXPECT_EQ(SoundFilter(2000000, 48000),
              L"aresample=48000,aformat=channel_layouts=stereo,apad,atrim=end_sample=48000");
    EXPECT_EQ(SoundFilter(-500000, 96000),
              L"aresample=48000,aformat=channel_layouts=stereo,adelay=500.000|500.000,apad,atrim=end_sample=96000");
    EXPECT_EQ(SoundFilter(-33367, 2002),
              L"aresample=48000,aformat=channel_layouts=stereo,adelay=33.367|33.367,apad,atrim=end_sample=2002");
}

TEST(SoundTiming, CodecOfEachContainer) {
    EXPECT_EQ(SoundCodecWords(kFormatMp4, kAlphaIgnore), L"-c:a aac -b:a 192k");
    EXPECT_EQ(SoundCodecWords(kFormatMov, kAlphaWhite), L"-c:a aac -b:a 192k");
    EXPECT_EQ(SoundCodecWords(kFormatMov, kAlphaPreserve), L"-c:a pcm_s24le");
    EXPECT_EQ(SoundCodecWords(kFormatWebm, kAlphaIgnore), L"-c:a libopus -b:a 160k");
    EXPECT_EQ(SoundCodecWords(kFormatWebm, kAlphaPreserve), L"-c:a libopus -b:a 160k");
}

TEST(SoundFiles, TheDroppedNamesThatAreSounds) {
    for (const wchar_t* name : {L"C:\\a\\dialogue.wav", L"x.WAV", L"x.aif", L"x.aiff", L"x.flac", L"x.mp3",
                                L"x.aac", L"x.M4A", L"x.ogg", L"x.opus", L"/home/a/music.Flac"}) {
        EXPECT_TRUE(IsSoundFileName(name)) << std::wstring(name).c_str();
    }
    for (const wchar_t* name : {L"C:\\a\\shot_0001.png", L"x.exr", L"C:\\sounds.wav\\folder", L"wav", L"x.mp4",
                                L"x.wav.png", L""}) {
        EXPECT_FALSE(IsSoundFileName(name));
    }
}

TEST(SoundFiles, SummaryPart) {
    EXPECT_EQ(SoundSummaryPart(L"C:\\a\\dialogue.wav", 10000), L"\u266A dialogue.wav 0:10");
    EXPECT_EQ(SoundSummaryPart(L"/a/b/music.mp3", 62400), L"\u266A music.mp3 1:02");
    EXPECT_EQ(SoundSummaryPart(L"music.mp3", 3723000), L"\u266A music.mp3 1:02:03");
    EXPECT_EQ(SoundSummaryPart(L"C:\\a\\b.flac", 499), L"\u266A b.flac 0:00");
    EXPECT_EQ(SoundSummaryPart(L"C:\\a\\b.flac", -1), L"\u266A b.flac");
    EXPECT_EQ(SummaryWithSound(L"shot  \u2502  240 frames  \u2502  1920x1080  \u2502  png", L"\u266A d.wav 0:10"),
              L"shot  \u2502  240 frames  \u2502  1920x1080  \u2502  png  \u2502  \u266A d.wav 0:10");
}

// What FFmpeg printed for "ffmpeg -hide_banner -nostdin -i FILE" (Debian's
// 5.1; 4.1 words these lines the same). Every such run ends with FFmpeg's
// complaint that it was named no output file; the reader knows that line by
// how it begins, which is all of it these transcripts keep.
TEST(SoundProbeReading, FfmpegsAnswers) {
    const std::string noOutput = "At least one output file must be";
    const std::string wav =
        "Guessed Channel Layout for Input Stream #0.0 : mono\n"
        "Input #0, wav, from '/t/dialogue.wav':\n"
        "  Metadata:\n"
        "    encoder         : Lavf59.27.100\n"
        "  Duration: 00:00:10.00, bitrate: 705 kb/s\n"
        "  Stream #0:0: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, mono, s16, 705 kb/s\n" +
        noOutput + "\n";
    const std::string mp3WithCover =
        "Input #0, mp3, from 'C:\\a\\song.mp3':\r\n"
        "  Duration: 01:02:03.45, start: 0.025057, bitrate: 128 kb/s\r\n"
        "    Stream #0:0: Video: mjpeg (Baseline), yuvj420p(pc), 500x500, 90k tbr (attached pic)\r\n"
        "    Stream #0:1(eng): Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\r\n" +
        noOutput + "\r\n";
    const std::string picture =
        "Input #0, png_pipe, from '/t/pic.png':\n"
        "  Duration: N/A, bitrate: N/A\n"
        "  Stream #0:0: Video: png, rgb24(pc), 16x16 [SAR 1:1 DAR 1:1], 25 fps, 25 tbr, 25 tbn\n" +
        noOutput + "\n";
    struct Case {
        const char* what;
        std::string output, path;
        bool usable;
        int64_t duration;
        std::string reason;
    } cases[] = {
        {"a WAV", wav, "/t/dialogue.wav", true, 10000, ""},
        {"an MP3 with a cover picture", mp3WithCover, "C:\\a\\song.mp3", true, 3723450, ""},
        {"a picture", picture, "/t/pic.png", false, -1, "it holds no audio stream"},
        {"text named .wav", "/t/notes.wav: Invalid data found when processing input\n", "/t/notes.wav", false, -1,
         "Invalid data found when processing input"},
        {"a missing file", "C:\\t\\gone.wav: No such file or directory\r\n", "C:\\t\\gone.wav", false, -1,
         "No such file or directory"},
        {"a reason without the name", "something odd happened\n" + noOutput + "\n",
         "/t/x.wav", false, -1, "something odd happened"},
        {"nothing at all", "", "/t/x.wav", false, -1, "FFmpeg could not read it"},
    };
    for (const Case& c : cases) {
        const SoundProbe probe = ReadSoundProbe(c.output, c.path);
        EXPECT_EQ(probe.usable, c.usable) << c.what;
        EXPECT_EQ(probe.durationMilliseconds, c.duration) << c.what;
        EXPECT_EQ(probe.reason, c.reason) << c.what;
    }
    EXPECT_EQ(SoundRefusedText(L"C:\\t\\gone.wav", L"No such file or directory"),
              L"Cannot use the sound file C:\\t\\gone.wav: No such file or directory.");
    EXPECT_EQ(SoundProbeArguments(L"ffmpeg", L"/t/a.wav"),
              (std::vector<std::wstring>{L"ffmpeg", L"-hide_banner", L"-nostdin", L"-i", L"/t/a.wav"}));
}

std::wstring Joined(const std::vector<std::wstring>& words) {
    std::wstring line;
    for (const std::wstring& word : words) line += (line.empty() ? L"" : L" ") + word;
    return line;
}

SequenceRecord Shot(int32_t first, int32_t count) {
    SequenceRecord sequence = Numbered(NumbersFromTo(first, first + count - 1));
    sequence.imageWidth = 640;
    sequence.imageHeight = 360;
    return sequence;
}

ExportOptions WithSound(int32_t format, int32_t alpha, int32_t offset = 0) {
    ExportOptions options;
    options.formatIndex = format;
    options.alphaIndex = alpha;
    options.sound.path = L"C:\\Sound\\d.wav";
    options.sound.offsetFrames = offset;
    return options;
}

// The sound is FFmpeg's second input, right after the frames' -i (the
// words after that are the output's), and its streams, filter and encoder
// come after the picture's.
TEST(SoundArguments, SecondInputMapsFilterAndEncoder) {
    ExportOptions range = WithSound(kFormatMp4, kAlphaIgnore);
    range.rangeStart = 25;
    range.rangeEnd = 72;
    range.rangeExact = true;
    // FFmpeg closes the whole file once -vframes is reached, sound and all:
    // part of a sequence goes through a list when a sound goes with it.
    EXPECT_TRUE(NeedsFrameList(Shot(1, 120), range));
    ExportOptions silent = range;
    silent.sound = SoundTrack();
    EXPECT_FALSE(NeedsFrameList(Shot(1, 120), silent));
    EXPECT_FALSE(NeedsFrameList(Shot(1, 120), WithSound(kFormatMp4, kAlphaIgnore)));

    EXPECT_EQ(Joined(BuildEncoderArguments(Shot(1, 120), range, L"C:\\o\\v.tmp", L"ffmpeg.exe", L"C:\\t\\l.txt", L'\\')),
              L"ffmpeg.exe -y -hide_banner -stats -f concat -safe 0 -r 24 -i C:\\t\\l.txt "
              L"-ss 1.000000 -i C:\\Sound\\d.wav -r 24 -vsync passthrough "
              L"-vf scale=out_color_matrix=bt709:out_range=tv -pix_fmt yuv420p -c:v libx264 -preset medium -crf 23 "
              L"-colorspace bt709 -color_primaries bt709 -color_trc bt709 -color_range tv -movflags +write_colr "
              L"-map 0:v:0 -map 1:a:0 "
              L"-af aresample=48000,aformat=channel_layouts=stereo,apad,atrim=end_sample=96000 "
              L"-c:a aac -b:a 192k -f mp4 C:\\o\\v.tmp");

    // A sound that starts 12 frames late, exported from the first frame:
    // half a second of silence in front, no seek; ProRes takes 24-bit PCM.
    const std::wstring prores = Joined(BuildEncoderArguments(Shot(1, 24), WithSound(kFormatMov, kAlphaPreserve, 12),
                                                             L"/o/v.tmp", L"ffmpeg", L"", L'/'));
    EXPECT_NE(prores.find(L"shot/shot_%04d.png -i C:\\Sound\\d.wav -vf"), std::wstring::npos) << prores;
    EXPECT_NE(prores.find(L"adelay=500.000|500.000,apad,atrim=end_sample=48000 -c:a pcm_s24le -f mov"),
              std::wstring::npos)
        << prores;

    // A picture from a filter graph (the white background) is mapped by
    // FFmpeg itself; a frame list is the first input all the same.
    const std::wstring white = Joined(BuildEncoderArguments(Shot(1, 24), WithSound(kFormatWebm, kAlphaWhite),
                                                            L"v.tmp", L"ffmpeg", L"list.txt", L'\\'));
    EXPECT_NE(white.find(L"-i list.txt -i C:\\Sound\\d.wav -r 24"), std::wstring::npos) << white;
    EXPECT_EQ(white.find(L"-map 0:v:0"), std::wstring::npos) << white;
    EXPECT_NE(white.find(L"-map 1:a:0 -af "), std::wstring::npos) << white;
    EXPECT_NE(white.find(L"-c:a libopus -b:a 160k -f webm v.tmp"), std::wstring::npos) << white;

    // The Windows command line quotes the sound's path like the others.
    const std::wstring line =
        BuildEncoderCommandLine(Shot(1, 24), WithSound(kFormatMp4, kAlphaIgnore), L"C:\\o\\v.tmp", L"ffmpeg.exe", L"");
    EXPECT_NE(line.find(L"-i \"C:\\Sound\\d.wav\""), std::wstring::npos) << line;
    EXPECT_NE(line.find(L"-af \"aresample=48000"), std::wstring::npos) << line;
}

// With holes held the video has a frame time per number, and the sound
// lasts that long; with holes skipped, one per frame.
TEST(SoundArguments, TheVideosLengthDecides) {
    SequenceRecord gapped = Numbered({1, 2, 3, 4, 5, 10, 11, 12});
    gapped.frameNumbers = {1, 2, 3, 4, 5, 10, 11, 12};
    gapped.imageWidth = 640;
    gapped.imageHeight = 360;
    ExportOptions options = WithSound(kFormatMp4, kAlphaIgnore);
    EXPECT_NE(Joined(BuildEncoderArguments(gapped, options, L"v", L"f", L"l.txt", L'/')).find(L"end_sample=16000 "),
              std::wstring::npos);
    options.sound.holesHeld = true;
    EXPECT_NE(Joined(BuildEncoderArguments(gapped, options, L"v", L"f", L"l.txt", L'/')).find(L"end_sample=24000 "),
              std::wstring::npos);
}

TEST(SoundArguments, PlaybackStreamsFromTheTime) {
    EXPECT_EQ(Joined(PlaybackSoundArguments(L"ffmpeg.exe", L"C:\\a b\\d.wav", 1500000)),
              L"ffmpeg.exe -hide_banner -nostdin -loglevel error -ss 1.500000 -i C:\\a b\\d.wav -vn -f s16le -ac 2 "
              L"-ar 48000 -");
    EXPECT_EQ(Joined(PlaybackSoundArguments(L"ffmpeg.exe", L"d.wav", -1000)),
              L"ffmpeg.exe -hide_banner -nostdin -loglevel error -i d.wav -vn -f s16le -ac 2 -ar 48000 -");
}

TEST(SoundCommandLine, AudioAndOffset) {
    struct Case {
        std::vector<std::wstring> words;
        std::wstring path;
        int32_t offset;
        std::wstring error;
    } cases[] = {
        {{L"a.png", L"-o", L"v.mp4", L"--audio", L"d.wav"}, L"d.wav", 0, L""},
        {{L"a.png", L"-o", L"v.mp4", L"--audio=d.wav", L"--audio-offset", L"-12"}, L"d.wav", -12, L""},
        {{L"a.png", L"-o", L"v.mp4", L"--audio-offset=+24", L"--audio", L"d.wav"}, L"d.wav", 24, L""},
        {{L"a.png", L"-o", L"v.mp4", L"--audio-offset", L"3"}, L"", 3,
         L"--audio-offset moves a sound: give --audio FILE too"},
        {{L"a.png", L"-o", L"v.mp4", L"--audio", L"d.wav", L"--audio-offset", L"1.5"}, L"d.wav", 0,
         L"--audio-offset: '1.5' is not a whole number of frames (such as 12 or -12)"},
        {{L"a.png", L"-o", L"v.mp4", L"--audio", L"d.wav", L"--audio-offset", L"-"}, L"d.wav", 0,
         L"--audio-offset: '-' is not a whole number of frames (such as 12 or -12)"},
        {{L"a.png", L"-o", L"v.mp4", L"--audio", L"d.wav", L"--audio", L"e.wav"}, L"e.wav", 0,
         L"--audio is given twice"},
        {{L"a.png", L"-o", L"v.mp4", L"--audio"}, L"", 0, L"--audio needs a value"},
    };
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments(c.words);
        EXPECT_EQ(parse.error, c.error);
        if (!c.error.empty()) continue;
        EXPECT_EQ(parse.request.options.sound.path, c.path);
        EXPECT_EQ(parse.request.options.sound.offsetFrames, c.offset);
        EXPECT_EQ(parse.request.inputs, std::vector<std::wstring>{L"a.png"});
    }
}

TEST(SoundInTheWindow, MissingFramesQuestionAndTheRemoveButton) {
    const std::vector<FrameHole> holes = FindMissingFrames(Numbered({1, 2, 3, 4, 5, 10}));
    EXPECT_EQ(HoldGapsQuestion(holes),
              L"4 frames are missing (6\u20139). Hold the frame before each gap so the video keeps the shot's length?");
    EXPECT_EQ(HoldGapsQuestion(holes, true),
              L"4 frames are missing (6\u20139). Hold the frame before each gap so the video keeps the shot's "
              L"length?\n\nSkipping the gaps puts the picture out of step with the sound.");

    // "Add Sound…" sits at the summary row's right end, clear of the
    // counter above and the separator below; the × follows the text.
    const MainLayout l = ComputeMainLayout(660, 700);
    EXPECT_EQ(l.soundButton.x + l.soundButton.width, 650);
    EXPECT_GE(l.soundButton.y, l.counterLabel.y + l.counterLabel.height);
    EXPECT_LE(l.soundButton.y + l.soundButton.height, l.upperSeparatorY);
    const ControlRect remove = SoundRemoveRect(l, 300);
    EXPECT_EQ(remove.x, 15 + 300 + 8);
    EXPECT_EQ(remove.y, l.soundButton.y);
    // The offset takes the place of "Add Sound…" while a sound is on.
    EXPECT_EQ(l.soundOffsetCaption.x, l.soundButton.x);
    EXPECT_EQ(l.soundOffsetEdit.x + l.soundOffsetEdit.width, 650);
    EXPECT_GT(l.soundOffsetEdit.x, l.soundOffsetCaption.x + l.soundOffsetCaption.width);
    EXPECT_EQ(SoundRemoveRect(l, 5000).x, l.soundOffsetCaption.x - 6 - 22)
        << "a long text pushes it neither out nor over the offset";
    const ControlRect scaled = SoundRemoveRect(ComputeMainLayout(990, 1050, 144), 300, 144);
    EXPECT_EQ(scaled.width, 33);
}

// The window's offset field reads frames as kadrix --audio-offset does;
// a text on its way to a number, or past 32 bits, is no offset.
TEST(SoundInTheWindow, OffsetFieldText) {
    const struct {
        const wchar_t* text;
        std::optional<int32_t> offset;
    } cases[] = {
        {L"12", 12},          {L"-12", -12},        {L"+12", 12},
        {L" 7 ", 7},          {L"", 0},             {L"  ", 0},
        {L"-", std::nullopt}, {L"+", std::nullopt}, {L"1.5", std::nullopt},
        {L"12a", std::nullopt}, {L"- 3", std::nullopt}, {L"--3", std::nullopt},
        {L"2147483647", INT32_MAX}, {L"-2147483648", INT32_MIN},
        {L"2147483648", std::nullopt}, {L"-2147483649", std::nullopt},
        {L"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SoundOffsetFromText(c.text), c.offset) << testing::PrintToString(std::wstring(c.text));
    for (int32_t offset : {0, 12, -12, INT32_MIN}) EXPECT_EQ(SoundOffsetFromText(SoundOffsetText(offset)), offset);
}

}  // namespace
