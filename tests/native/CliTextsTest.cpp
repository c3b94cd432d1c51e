/*
 * Checks the text the command line prints: clock times, progress and summary lines, the help for
 * both systems, the missing-frames sentence and the dry-run layer listing. ProgressReport is
 * tested as a stateful filter. Update gets the frames done, the total and the elapsed seconds, and
 * returns the text to print now, often nothing. Finish returns whatever must close the output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli/CliProgress.h"
#include "cli/CliTexts.h"

namespace {

// The leading newline lets the first line match, and requiring a newline after the line means only
// whole lines match, not a prefix; a line with embedded newlines must match that run of lines. A
// final line with no newline after it cannot be found this way.
bool HasLine(const std::wstring& text, const std::wstring& line) {
    return (L"\n" + text).find(L"\n" + line + L"\n") != std::wstring::npos;
}

// Seconds round to the nearest whole second, so 0.5 gives 0:01 and 59.6 gives 1:00. Hours appear
// from 3600 and are not wrapped, so 360000 is 100:00:00. Negative time shows 0:00, and infinity,
// NaN or a value too large to show gives --:--.
TEST(CliTexts, ClockText) {
    struct Case {
        double seconds;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, L"0:00"},
        {0.49, L"0:00"},
        {0.5, L"0:01"},
        {59.6, L"1:00"},
        {61, L"1:01"},
        {3599.4, L"59:59"},
        {3600, L"1:00:00"},
        {3723, L"1:02:03"},
        {360000, L"100:00:00"},
        {-5, L"0:00"},
        {std::numeric_limits<double>::infinity(), L"--:--"},
        {std::nan(""), L"--:--"},
        {1e300, L"--:--"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClockText(c.seconds), c.text) << c.seconds;
}

TEST(CliTexts, ProgressAndSummaryLines) {
    // 108 of 240 is 45%, padded to the width of 100%. The speed keeps one decimal, so 99.96 prints
    // as 100.0, and 2.2 seconds left shows as 0:02. A total of 0 prints --% in place of a percent.
    EXPECT_EQ(TerminalProgressLine(108, 240, 61.23, 2.2), L" 45%  frame 108/240  61.2 fps  0:02 left");
    EXPECT_EQ(TerminalProgressLine(240, 240, 99.96, 0), L"100%  frame 240/240  100.0 fps  0:00 left");
    // No speed yet: no speed and no time left are made up.
    EXPECT_EQ(TerminalProgressLine(0, 240, 0, 0), L"  0%  frame 0/240");
    EXPECT_EQ(TerminalProgressLine(5, 0, 10, 0), L" --%  frame 5/0  10.0 fps  0:00 left");

    // The plain form drops the padding, speed and time left; 1 of 3 prints 33%.
    EXPECT_EQ(PlainProgressLine(108, 240), L"progress 45% frame 108/240");
    EXPECT_EQ(PlainProgressLine(240, 240), L"progress 100% frame 240/240");
    EXPECT_EQ(PlainProgressLine(1, 3), L"progress 33% frame 1/3");

    // A single frame is named in the singular, and 12.4 and 0.2 seconds take the clock form 0:12
    // and 0:00.
    EXPECT_EQ(FinishedLine(240, 12.4, L"/renders/shot.mp4"), L"wrote 240 frames in 0:12 to /renders/shot.mp4");
    EXPECT_EQ(FinishedLine(1, 0.2, L"C:\\v\\one.mov"), L"wrote 1 frame in 0:00 to C:\\v\\one.mov");
}

// Both systems' help must begin with the usage line and hold each option line, wrapped lines
// included, and each exit code. The loop then checks that every newline-ended line is at most 79
// characters.
TEST(CliTexts, HelpListsTheOptionsAndEveryExitCode) {
    for (CliSystem system : {CliSystem::Posix, CliSystem::Windows}) {
        const std::wstring help = HelpText(system);
        EXPECT_EQ(help.find(UsageLine() + L"\n"), 0u);
        EXPECT_TRUE(HasLine(help, L"  --fps RATE            12, 15, 23.976, 24, 25, 29.97, 30, 48, 50, 59.94, 60,\n"
                                  L"                        120 (default 24)"));
        EXPECT_TRUE(HasLine(help, L"  --quality Q           lowest, low, medium, high, highest (default medium)"));
        EXPECT_TRUE(HasLine(help, L"  --codec C             h264, h265 (default h264)"));
        EXPECT_TRUE(HasLine(help, L"  --preset P            ultrafast, superfast, veryfast, faster, fast, medium,\n"
                                  L"                        slow, slower, veryslow (default medium)"));
        EXPECT_TRUE(HasLine(help, L"  --gpu G               none, nvenc, amf, qsv (default none)"));
        EXPECT_TRUE(HasLine(help, L"  --alpha A             ignore, black, white, preserve (default ignore)"));
        EXPECT_TRUE(HasLine(help, L"  --format F            mp4, mov, webm (default: OUTPUT's extension)"));
        EXPECT_TRUE(HasLine(help, L"  progress 45% frame 108/240"));
        EXPECT_TRUE(HasLine(help, L"  0    the video was written"));
        EXPECT_TRUE(HasLine(help, L"  1    the export failed (FFmpeg's reason is printed)"));
        EXPECT_TRUE(HasLine(help, L"  2    bad usage (what was wrong is printed, with the usage line)"));
        EXPECT_TRUE(HasLine(help, L"  3    no image sequence found in the input"));
        EXPECT_TRUE(HasLine(help, L"  5    frames are missing from the range and --missing fail was given; nothing\n"
                                  L"       was written (the missing numbers are printed)"));
        // Readable in an 80-column terminal.
        size_t lineStart = 0;
        for (size_t end = help.find(L'\n'); end != std::wstring::npos; end = help.find(L'\n', lineStart)) {
            EXPECT_LE(end - lineStart, 79u) << std::string(help.begin() + lineStart, help.begin() + end);
            lineStart = end + 1;
        }
    }
    // Exit code 130 and the default FFmpeg path are worded per system, so they are checked on one
    // system only.
    EXPECT_TRUE(HasLine(HelpText(CliSystem::Posix), L"  130  cancelled by Ctrl+C (SIGINT), SIGTERM or SIGHUP"));
    EXPECT_TRUE(HasLine(HelpText(CliSystem::Windows), L"  130  cancelled by Ctrl+C, Ctrl+Break or closing the console"));
    EXPECT_TRUE(HasLine(HelpText(CliSystem::Windows),
                        L"  --ffmpeg PATH         the FFmpeg to run (default: ffmpeg.exe beside kadrix,\n"
                        L"                        else on PATH)"));
    EXPECT_EQ(UsageHint(), L"usage: kadrix INPUT... -o OUTPUT [options]\nTry 'kadrix --help' for the options.");
}

// The window's words for the holes, then what --missing does with them.
TEST(CliTexts, MissingFramesAreNamedAsTheWindowNamesThem) {
    // The count adds up each hole's second-to-third numbers inclusively: 6 to 9 is 4 frames, and 1
    // + 3 + 10 = 14 in the fail case. With three holes, the third is replaced by an ellipsis, a
    // one-frame hole shows a single number, and numbers past 32 bits print whole.
    struct Case {
        std::vector<FrameHole> holes;
        MissingChoice choice;
        const wchar_t* text;
    };
    const Case cases[] = {
        {{{4, 6, 9}}, MissingChoice::Skip, L"4 frames missing (6\u2013" L"9); skipped"},
        {{{22, 24, 24}}, MissingChoice::Hold, L"1 frame missing (24); held"},
        {{{0, 2, 2}, {2, 5, 7}, {4, 10, 19}}, MissingChoice::Fail,
         L"14 frames missing (2, 5\u2013" L"7, \u2026); nothing was exported (--missing fail)"},
        {{{0, 1702800000001, 1702800000039}}, MissingChoice::Skip,
         L"39 frames missing (1702800000001\u2013" L"1702800000039); skipped"},
    };
    for (const Case& c : cases) EXPECT_EQ(MissingFramesText(c.holes, c.choice), c.text);
}

// A plain line is emitted only when the whole percent, rounded down, passes the highest one
// already printed. 2/240 is 0.83% and prints nothing, while 3/240 is 1.25% and prints 1%. Lower or
// equal values that arrive late print nothing, Done reports 240, and Finish adds nothing in plain
// mode.
TEST(ProgressReport, PlainLinesOnlyWhenTheWholePercentRises) {
    ProgressReport report(false);
    struct Step {
        int32_t done;
        int32_t total;
        const wchar_t* text;
    };
    // The job reports earlier values again after newer ones; they say nothing.
    const Step steps[] = {
        {0, 240, L"progress 0% frame 0/240\n"},
        {0, 240, L""},
        {2, 240, L""},
        {3, 240, L"progress 1% frame 3/240\n"},
        {2, 240, L""},
        {3, 240, L""},
        {4, 240, L""},
        {120, 240, L"progress 50% frame 120/240\n"},
        {119, 240, L""},
        {240, 240, L"progress 100% frame 240/240\n"},
        {240, 240, L""},
    };
    double seconds = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(report.Update(s.done, s.total, seconds += 0.01), s.text) << s.done;
    }
    EXPECT_EQ(report.Done(), 240);
    EXPECT_EQ(report.Finish(), L"");
}

TEST(ProgressReport, TerminalLineIsRedrawnInPlaceAtMostTenTimesASecond) {
    // Finish adds nothing before any line is drawn. The first update shows no speed; later ones
    // divide frames by elapsed seconds: 20/1.0 = 20.0 fps with 80/20 = 4 s left, then 21/4.2 = 5.0
    // fps with 79/5 = 15.8 rounded to 0:16, and finally 100/4.25 = 23.5 fps. Each line starts with
    // a carriage return to overwrite the last, and Finish ends it with a newline.
    ProgressReport report(true);
    EXPECT_EQ(report.Finish(), L"");
    EXPECT_EQ(report.Update(10, 100, 0.05), L"\r 10%  frame 10/100");
    // This comes 0.05 s after the line drawn at 0.05, under the tenth-second limit.
    EXPECT_EQ(report.Update(11, 100, 0.1), L"");  // too soon
    EXPECT_EQ(report.Update(20, 100, 1.0), L"\r 20%  frame 20/100  20.0 fps  0:04 left");
    // A shorter line blanks out what the longer one before it left.
    EXPECT_EQ(report.Update(21, 100, 4.2), L"\r 21%  frame 21/100  5.0 fps  0:16 left ");
    EXPECT_EQ(report.Update(21, 100, 4.22), L"");  // nothing new
    // The last frame is always shown, however soon.
    EXPECT_EQ(report.Update(100, 100, 4.25), L"\r100%  frame 100/100  23.5 fps  0:00 left");
    EXPECT_EQ(report.Finish(), L"\n");
}

// The lines stay shell comments, so the command after them still runs.
TEST(CliTexts, DryRunMarksTheDefaultAndTheUsedLayer) {
    // The third and fourth arguments are the default and used layer indices; when both name the
    // same layer, its marks are joined as (default, used).
    const std::vector<std::wstring> layers = {L"ViewLayer.Combined", L"ViewLayer.Depth", L"ViewLayer.Normal"};
    EXPECT_EQ(DryRunLayersText(L"f_0001.exr", layers, 0, 1),
              L"# layers of the first frame, 'f_0001.exr':\n"
              L"#   ViewLayer.Combined (default)\n"
              L"#   ViewLayer.Depth (used)\n"
              L"#   ViewLayer.Normal\n");
    EXPECT_EQ(DryRunLayersText(L"f_0001.exr", layers, 0, 0),
              L"# layers of the first frame, 'f_0001.exr':\n"
              L"#   ViewLayer.Combined (default, used)\n"
              L"#   ViewLayer.Depth\n"
              L"#   ViewLayer.Normal\n");
}

}  // namespace
