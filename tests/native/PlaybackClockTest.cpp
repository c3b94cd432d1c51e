// Playback's clock, the frames it shows, what it counts as dropped and the
// keys that reach it.
#include <gtest/gtest.h>

#include <string>

#include "export/ExportOptions.h"
#include "view/PlaybackClock.h"
#include "view/PlaybackKeys.h"

namespace {

TEST(FrameRate, ParsesEveryRateOfTheListAndRefusesOtherText) {
    for (int32_t row = 0; row < kFpsCount; ++row) {
        const FrameRate rate = ParseFrameRate(FrameRateArgument(row));
        EXPECT_TRUE(rate.Valid()) << row;
        // The rate agrees with the label the list shows, to its printed digits.
        EXPECT_NEAR(static_cast<double>(rate.numerator) / static_cast<double>(rate.denominator),
                    std::stod(fpsLabels[row]), 0.0005)
            << row;
    }
    for (const wchar_t* bad : {L"", L"/", L"24/", L"/1001", L"0", L"24/0", L"-24", L"24.5", L"abc", L"1/2/3"})
        EXPECT_FALSE(ParseFrameRate(bad).Valid()) << bad;
}

TEST(FrameRate, FrameTimesCountFromTheStartSoALateTickSkipsFrames) {
    const FrameRate ntsc = ParseFrameRate(L"24000/1001");
    const FrameRate pal = ParseFrameRate(L"25");
    const struct {
        FrameRate rate;
        int64_t microseconds, frameTimes;
    } cases[] = {
        {pal, 0, 0},        {pal, 39999, 0},    {pal, 40000, 1}, {pal, 1000000, 25},
        {pal, -5, 0},       {ntsc, 41708, 0},   {ntsc, 41709, 1},
        // 1001 seconds hold exactly 24000 frame times.
        {ntsc, 1001000000, 24000}, {ntsc, 1000999999, 23999},
        // Ten hours in: no overflow.
        {ntsc, 36000000000, 863136},
    };
    for (const auto& c : cases) EXPECT_EQ(FrameTimesElapsed(c.rate, c.microseconds), c.frameTimes) << c.microseconds;
    // The start of each frame time is the first microsecond that counts it.
    for (const FrameRate& rate : {ntsc, pal, ParseFrameRate(L"60000/1001")}) {
        for (int64_t k : {1, 2, 23, 24, 1000, 100000}) {
            const int64_t start = FrameTimeStart(rate, k);
            EXPECT_EQ(FrameTimesElapsed(rate, start), k);
            EXPECT_EQ(FrameTimesElapsed(rate, start - 1), k - 1);
        }
    }
}

TEST(PlaybackFrames, DecodesStartFarEnoughAheadToArriveInTime) {
    const FrameRate pal = ParseFrameRate(L"25");  // 40 ms a frame
    const struct {
        double decodeMs;
        int32_t lead;
    } cases[] = {{0, 0}, {-3, 0}, {1, 2}, {40, 2}, {40.5, 3}, {120, 4}, {1e12, 1501}};
    for (const auto& c : cases) EXPECT_EQ(PlaybackLead(c.decodeMs, pal), c.lead) << c.decodeMs;
    EXPECT_EQ(PlaybackLead(100, FrameRate{}), 0);
}

TEST(PlaybackFrames, StartOnTheCurrentFrameAndLoopOverTheRange) {
    EXPECT_EQ(PlaybackStartFrame(12, 10, 20), 12);
    EXPECT_EQ(PlaybackStartFrame(10, 10, 20), 10);
    EXPECT_EQ(PlaybackStartFrame(20, 10, 20), 20);
    EXPECT_EQ(PlaybackStartFrame(5, 10, 20), 10);
    EXPECT_EQ(PlaybackStartFrame(25, 10, 20), 10);
    const struct {
        int32_t start;
        int64_t frameTime;
        int32_t frame;
    } cases[] = {{12, 0, 12}, {12, 1, 13}, {12, 8, 20}, {12, 9, 10}, {12, 10, 11}, {12, 20, 10}, {20, 1, 10}};
    for (const auto& c : cases) EXPECT_EQ(PlaybackFrameAt(c.start, 10, 20, c.frameTime), c.frame) << c.frameTime;
    // A range of one frame shows that frame for ever.
    EXPECT_EQ(PlaybackFrameAt(7, 7, 7, 1000), 7);
}

TEST(DroppedFrames, CountsFrameTimesWhoseFrameNeverReachedTheScreen) {
    DroppedFrames dropped(true);
    dropped.Reach(1);
    dropped.MarkShown();
    dropped.Reach(2);
    dropped.MarkShown();
    EXPECT_EQ(dropped.Count(), 0);
    dropped.Reach(5);  // 3 and 4 were skipped by a late tick
    EXPECT_EQ(dropped.Count(), 2);
    dropped.Reach(6);  // 5 was due but not decoded in time
    EXPECT_EQ(dropped.Count(), 3);
    dropped.MarkShown();
    dropped.Reach(6);  // the same frame time again counts nothing
    dropped.Reach(4);  // nor an earlier one
    dropped.MarkShown();
    dropped.MarkShown();
    dropped.Reach(7);
    EXPECT_EQ(dropped.Count(), 3);
    EXPECT_EQ(dropped.FrameTime(), 7);
    // Not shown at the start: the first frame time counts once it has passed.
    DroppedFrames late(false);
    late.Reach(1);
    EXPECT_EQ(late.Count(), 1);
}

TEST(PlaybackStatus, NamesTheRateAsListedAndTheFramesDropped) {
    EXPECT_EQ(PlayingStatusText(L"24", 0), L"Playing at 24 fps");
    EXPECT_EQ(PlayingStatusText(L"23.976", 0), L"Playing at 23.976 fps");
    EXPECT_EQ(PlayingStatusText(L"24", 3), L"Playing at 24 fps \u2014 3 dropped");
    // The cached share comes last, so that the dropped count stays where it was read.
    EXPECT_EQ(PlayingStatusText(L"24", 3, false, 37), L"Playing at 24 fps \u2014 3 dropped \u2014 cached 37% of the range");
    EXPECT_EQ(PlayingStatusText(L"24", 0, false, 0), L"Playing at 24 fps \u2014 cached 0% of the range");
}

TEST(PlaybackClock, TheNextLoopStartsWherePlaybackNextComesBackToTheRangeStart) {
    const struct {
        int32_t start, in, out;
        int64_t frameTime, next;
    } cases[] = {
        {10, 10, 19, 0, 10},  {10, 10, 19, 9, 10},  {10, 10, 19, 10, 20},  // from the range's start
        {15, 10, 19, 0, 5},   {15, 10, 19, 4, 5},   {15, 10, 19, 5, 15},   // from its middle
        {7, 7, 7, 0, 1},      {7, 7, 7, 3, 4},                             // a range of one frame
    };
    for (const auto& c : cases) {
        const int64_t next = NextLoopFrameTime(c.start, c.in, c.out, c.frameTime);
        EXPECT_EQ(next, c.next) << c.start << " " << c.in << ".." << c.out << " at " << c.frameTime;
        // The frame time before it shows the range's last frame, and it the first.
        EXPECT_EQ(PlaybackFrameAt(c.start, c.in, c.out, next), c.in);
        EXPECT_EQ(PlaybackFrameAt(c.start, c.in, c.out, next - 1), c.out);
    }
}

TEST(PlaybackKeys, SpaceSkipsButtonsAndEditsLAndKOnlyEditsEscapeOnlyWhilePlaying) {
    const struct {
        const wchar_t* focus;
        uint32_t key;
        bool playing, forwarded;
    } cases[] = {
        {L"ComboBox", kKeySpace, false, true}, {L"", kKeySpace, false, true},
        {L"Button", kKeySpace, true, false},   {L"Edit", kKeySpace, true, false},
        {L"button", kKeySpace, false, false},  {L"Button", kKeyL, false, true},
        {L"Button", kKeyK, true, true},        {L"Edit", kKeyL, false, false},
        {L"EDIT", kKeyK, true, false},         {L"ComboBox", kKeyEscape, true, true},
        {L"ComboBox", kKeyEscape, false, false}, {L"Edit", kKeyEscape, true, false},
        {L"Button", 'J', true, false},         {L"", 0x0D, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ForwardsToPlayback(c.focus, c.key, c.playing), c.forwarded)
            << "focus " << (c.focus[0] ? "set" : "none") << " key " << c.key << " playing " << c.playing;
}

}  // namespace
