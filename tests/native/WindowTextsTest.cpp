/*
 * Checks the plain text and choice helpers behind the window: summary line and title,
 * selected-file texts, progress with optional speed and time left, proposed output name, batch
 * path sorting, command-line path unquoting, timeline key forwarding and the format/alpha
 * interlock. Each helper is a free function taking values and returning a result, so the tests
 * need no window and no shared state.
 */
#include <gtest/gtest.h>

#include "../native/SequenceSamples.h"
#include "app/CommandLine.h"
#include "app/FormatAlphaLock.h"
#include "app/KeyFilter.h"
#include "app/WindowTexts.h"

namespace {

TEST(WindowTexts, SummaryLineAndTitle) {
    // The prefix's trailing underscore is dropped in the shown name, and an unset size shows as
    // 0x0.
    SequenceRecord a = Numbered(NumbersFromTo(1, 10), 4, L"a_");
    a.imageWidth = 1920;
    a.imageHeight = 1080;
    EXPECT_EQ(SummaryLine(a), L"a  \u2502  10 frames  \u2502  1920x1080  \u2502  png");
    EXPECT_EQ(WindowTitle(a), L"Kadrix v2 \u2014 a (10 frames)");

    // A prefix of only separators shows "(unnamed)" in the summary and "sequence" in the title.
    // The explicit list counts files, not frames. The extension loses its dot but keeps its case.
    SequenceRecord chosen = Numbered({1, 3}, 4, L"_-.");
    chosen.explicitList = true;
    chosen.extension = L".PNG";
    EXPECT_EQ(SummaryLine(chosen), L"(unnamed)  \u2502  2 files (selected)  \u2502  0x0  \u2502  PNG");
    EXPECT_EQ(WindowTitle(chosen), L"Kadrix v2 \u2014 sequence (2 frames)");

    // One of a kind: no plural.
    SequenceRecord one = Numbered({7}, 0, L"still");
    one.imageWidth = 640;
    one.imageHeight = 360;
    EXPECT_EQ(SummaryLine(one), L"still  \u2502  1 frame  \u2502  640x360  \u2502  png");
    EXPECT_EQ(WindowTitle(one), L"Kadrix v2 \u2014 still (1 frame)");
    one.explicitList = true;
    EXPECT_EQ(SummaryLine(one), L"still  \u2502  1 file (selected)  \u2502  640x360  \u2502  png");
}

TEST(WindowTexts, LongTitleIsCutToTheTitleBuffer) {
    // A 301-character prefix has to be cut.
    const SequenceRecord longName = Numbered({1}, 4, std::wstring(300, L'x') + L"_");
    const std::wstring title = WindowTitle(longName);
    // The title is held to 255 characters. The cut falls inside the name, which ends in an
    // ellipsis so that the frame count suffix survives whole.
    EXPECT_EQ(title.size(), 255u);
    EXPECT_EQ(title.substr(title.size() - 12), L"x\u2026 (1 frame)");
}

TEST(WindowTexts, SelectedFiles) {
    EXPECT_EQ(SelectedFilesPathText(L"D:\\s", 3), L"D:\\s  (3 files selected)");
    EXPECT_EQ(SelectedFilesStatus(1), L"Loaded 1 selected file as sequence.");
    EXPECT_EQ(SelectedFilesStatus(2), L"Loaded 2 selected files as sequence.");
}

TEST(WindowTexts, Progress) {
    // 50 of 200 is 25%. Past the total the percentage stays at 100 while the frame numbers are
    // shown as given.
    EXPECT_EQ(ProgressText(50, 200), L"Encoding... 25%  (frame 50 / 200)");
    EXPECT_EQ(ProgressText(250, 200), L"Encoding... 100%  (frame 250 / 200)");
    // 199/200 rounds down to 99, not up to 100.
    EXPECT_EQ(ProgressPercent(199, 200), 99);
    // A zero or negative total gives a negative percentage rather than a division.
    EXPECT_LT(ProgressPercent(5, 0), 0);
    EXPECT_LT(ProgressPercent(5, -3), 0);
    // No overflow on the way to the percentage of a huge count.
    EXPECT_EQ(ProgressPercent(2000000000, 2000000000), 100);
}

TEST(WindowTexts, ProgressWithSpeedAndTimeLeft) {
    ProgressEstimate estimate;
    estimate.known = true;
    estimate.framesPerSecond = 12.34;
    estimate.secondsLeft = 12.4;
    // Speed is shown with one decimal (12.34 as 12.3), and 12.4 seconds as 0:12.
    EXPECT_EQ(ProgressText(50, 200, estimate), L"Encoding... 25%  (frame 50 / 200)  12.3 fps, 0:12 left");
    estimate.framesPerSecond = 0.25;
    estimate.secondsLeft = 3723;
    // 0.25 fps shows as 0.3, and 3723 seconds = 1 h 2 min 3 s shows as 1:02:03.
    EXPECT_EQ(ProgressText(50, 200, estimate), L"Encoding... 25%  (frame 50 / 200)  0.3 fps, 1:02:03 left");
    estimate.known = false;  // not yet: nothing is added
    EXPECT_EQ(ProgressText(50, 200, estimate), L"Encoding... 25%  (frame 50 / 200)");
}

TEST(WindowTexts, ProposedOutputName) {
    struct Case { const wchar_t* prefix; int format; const wchar_t* name; };
    // Formats 0, 1 and 2 give mp4, mov and webm, and any other index gives mp4. A prefix of only
    // underscores, or an empty one, becomes "output".
    const Case cases[] = {
        {L"shot_", 0, L"shot.mp4"}, {L"shot_", 1, L"shot.mov"}, {L"shot_", 2, L"shot.webm"},
        {L"___", 0, L"output.mp4"}, {L"", 0, L"output.mp4"},    {L"shot_", 7, L"shot.mp4"},
        {L"shot_", -1, L"shot.mp4"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProposedOutputName(c.prefix, c.format), c.name) << c.prefix << c.format;
}

TEST(WindowTexts, QueueBatchIsSortedByCodeUnitsWithoutDuplicates) {
    // The duplicates b.png and a.png must be dropped, and A.png differs from a.png only in case.
    const std::vector<std::wstring> batch =
        SortedUniquePaths({L"D:\\s\\b.png", L"D:\\s\\a.png", L"D:\\s\\b.png", L"D:\\s\\A.png", L"D:\\s\\a.png.x"});
    // Code unit order puts 'A' before 'a', and a.png before a.png.x because a prefix sorts first.
    const std::vector<std::wstring> expected = {L"D:\\s\\A.png", L"D:\\s\\a.png", L"D:\\s\\a.png.x", L"D:\\s\\b.png"};
    EXPECT_EQ(batch, expected);
}

TEST(CommandLinePath, OnePathWithOneOptionalPairOfQuotes) {
    struct Case { const wchar_t* tail; const wchar_t* path; };
    // Quotes are removed only as one pair at both ends. A lone quote stays, two quoted paths
    // become one string with inner quotes, and spaces are kept.
    const Case cases[] = {
        {L"\"C:\\a b\\f_0001.png\"", L"C:\\a b\\f_0001.png"},
        {L"C:\\a b\\f_0001.png", L"C:\\a b\\f_0001.png"},
        {L"\"\"", L""},
        {L"\"", L"\""},
        {L"\"C:\\a.png\" \"C:\\b.png\"", L"C:\\a.png\" \"C:\\b.png"},
        {L" C:\\a.png ", L" C:\\a.png "},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLinePath(c.tail), c.path) << c.tail;
    // A null tail gives an empty path.
    EXPECT_EQ(CommandLinePath(nullptr), L"");
}

TEST(KeyFilter, TimelineKeysSkipOnlyEditFields) {
    // These six keys go to the timeline from any window class except an edit field, whose class is
    // matched in any case.
    const unsigned keys[] = {'I', 'O', 0x25, 0x27, 0x24, 0x23};
    for (unsigned key : keys) {
        EXPECT_TRUE(ForwardsToTimeline(L"ComboBox", key)) << key;
        EXPECT_TRUE(ForwardsToTimeline(L"Button", key)) << key;
        EXPECT_TRUE(ForwardsToTimeline(L"", key)) << key;
        EXPECT_FALSE(ForwardsToTimeline(L"Edit", key)) << key;
        EXPECT_FALSE(ForwardsToTimeline(L"EDIT", key)) << key;
    }
    // Lower-case 'i' and the other keys are never forwarded, even from a button.
    const unsigned others[] = {'A', 'i', 0x26, 0x28, 0x20, 0x0D};
    for (unsigned key : others) EXPECT_FALSE(ForwardsToTimeline(L"Button", key)) << key;
}

TEST(FormatAlphaLock, Interlock) {
    // WebM locks and resets the GPU; MP4 afterwards unlocks and leaves it.
    FormatAlphaChoice c = AfterFormatChosen(2, 0);
    EXPECT_TRUE(c.locked);
    EXPECT_TRUE(c.gpuToCpu);
    c = AfterFormatChosen(0, 0);
    EXPECT_FALSE(c.locked);
    EXPECT_FALSE(c.gpuToCpu);
    // Preserve with MP4 moves to MOV, locked, GPU to CPU.
    c = AfterAlphaChosen(0, 3);
    EXPECT_EQ(c.format, 1);
    EXPECT_TRUE(c.locked);
    EXPECT_TRUE(c.gpuToCpu);
    // MP4 with Preserve moves alpha to Ignore, unlocked.
    c = AfterFormatChosen(0, 3);
    EXPECT_EQ(c.alpha, 0);
    EXPECT_FALSE(c.locked);
    // MOV with Preserve chosen from the format list: locked, GPU untouched.
    c = AfterFormatChosen(1, 3);
    EXPECT_TRUE(c.locked);
    EXPECT_FALSE(c.gpuToCpu);
    EXPECT_EQ(c.alpha, 3);
    // Black BG with MOV: nothing locked.
    c = AfterAlphaChosen(1, 1);
    EXPECT_FALSE(c.locked);
    EXPECT_FALSE(c.gpuToCpu);
    EXPECT_EQ(c.format, 1);
}

}  // namespace
