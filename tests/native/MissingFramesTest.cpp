#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "../native/SequenceSamples.h"
#include "app/MissingFrameTexts.h"
#include "app/WindowTexts.h"
#include "export/FrameListText.h"
#include "export/ExportFrames.h"
#include "export/HeldFrames.h"
#include "sequence/FrameName.h"
#include "sequence/MissingFrames.h"
#include "view/TimelineGeometry.h"

// Found by GoogleTest beside FrameHole, so failures show the holes.
void PrintTo(const FrameHole& hole, std::ostream* out) {
    *out << "{" << hole.beforeIndex << ", " << hole.firstMissing << "-" << hole.lastMissing << "}";
}

namespace {

std::vector<int64_t> Join(std::vector<int64_t> a, const std::vector<int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A sequence made of exactly these paths, loaded, its first and last number
// those of its first and last name (0 without one).
SequenceRecord FromPaths(const std::vector<std::wstring>& paths) {
    SequenceRecord sequence;
    sequence.framePaths = paths;
    sequence.frameCount = static_cast<int32_t>(paths.size());
    const auto numberOf = [](const std::wstring& path) {
        return ParseFrameName(path.substr(path.find_last_of(L"\\/") + 1)).number;
    };
    if (!paths.empty()) {
        sequence.firstNumber = numberOf(paths.front());
        sequence.lastNumber = numberOf(paths.back());
    }
    sequence.loaded = true;
    return sequence;
}

// Frames 2-5 and 8-9 (indexes 0..5) between two empty frame files, 1 and 11.
SequenceRecord EmptyAtBothEnds() {
    const std::vector<int64_t> numbers = Join(NumbersFromTo(2, 5), NumbersFromTo(8, 9));
    SequenceRecord sequence = Numbered(numbers);
    sequence.frameNumbers = numbers;  // as detection keeps them
    sequence.firstNumber = 1;
    sequence.lastNumber = 11;
    return sequence;
}

TEST(MissingFrames, HolesOfDetectedSequences) {
    struct Case {
        const char* what;
        std::vector<int64_t> numbers;
        std::vector<FrameHole> holes;
    };
    const Case cases[] = {
        {"no hole", NumbersFromTo(1, 10), {}},
        {"one frame", {7}, {}},
        {"one hole", Join(NumbersFromTo(1, 5), NumbersFromTo(10, 12)), {{4, 6, 9}}},
        {"one missing number", {11, 13}, {{0, 12, 12}}},
        {"several", {1, 3, 4, 8, 9, 20}, {{0, 2, 2}, {2, 5, 7}, {4, 10, 19}}},
        {"first and last frame around one hole", {0, 2147483647}, {{0, 1, 2147483646}}},
        {"the largest numbers, no hole", {2147483646, 2147483647}, {}},
        {"100,000 frames", Join(NumbersFromTo(1, 50000), NumbersFromTo(50003, 100002)), {{49999, 50001, 50002}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindMissingFrames(Numbered(c.numbers)), c.holes) << c.what;
    }
}

// An empty frame file at either end of a sequence set its first or last
// number: the numbers beyond its frames are holes with one neighbour.
TEST(MissingFrames, NumbersBeyondTheFramesAreHolesAtTheEnds) {
    struct Case {
        const char* what;
        std::vector<int64_t> numbers;
        int64_t first, last;
        std::vector<FrameHole> holes;
    };
    const Case cases[] = {
        {"one at either end", NumbersFromTo(2, 9), 1, 10, {{-1, 1, 1}, {7, 10, 10}}},
        {"two before, one between", {3, 5}, 1, 5, {{-1, 1, 2}, {0, 4, 4}}},
        {"a single frame and two after it", {7}, 7, 9, {{0, 8, 9}}},
        {"from 0", {1, 2}, 0, 2, {{-1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SequenceRecord sequence = Numbered(c.numbers);
        sequence.firstNumber = c.first;
        sequence.lastNumber = c.last;
        EXPECT_EQ(FindMissingFrames(sequence), c.holes) << c.what;
    }
}

TEST(MissingFrames, NamesDecideWhatCountsAsAHole) {
    struct Case {
        const char* what;
        std::vector<std::wstring> paths;
        std::vector<FrameHole> holes;
    };
    const Case cases[] = {
        {"equal numbers in other widths", {L"D:\\s\\f1.png", L"D:\\s\\f01.png", L"D:\\s\\f001.png", L"D:\\s\\f3.png"},
         {{2, 2, 2}}},
        // The last component only: a number in a folder name is not the frame's.
        {"folders with numbers, POSIX separators", {L"/r/take2/a_0001.png", L"/r/take9/a_0004.png"}, {{0, 2, 3}}},
        {"bare names", {L"a_0001.png", L"a_0002.png", L"a_0005.png"}, {{1, 3, 4}}},
        {"one name without a number: ordered by path", {L"D:\\s\\a_0002.png", L"D:\\s\\cover.png"}, {}},
        {"numbers that fall: not ordered by number",
         {L"D:\\s\\a_0002.png", L"D:\\s\\a_0009.png", L"D:\\s\\a_0004.png"},
         {}},
        // Numbers past 32 bits are what the names say.
        {"across 2^31", {L"D:\\s\\f2147483647.png", L"D:\\s\\f2147483650.png"}, {{0, 2147483648, 2147483649}}},
        {"time stamps",
         {L"D:\\s\\img_1702800000000.png", L"D:\\s\\img_1702800000001.png", L"D:\\s\\img_1702800000040.png"},
         {{1, 1702800000002, 1702800000039}}},
        // Twenty digits read as INT64_MAX: equal to the frame before, no hole.
        {"a number past 64 bits", {L"D:\\s\\f9223372036854775807.png", L"D:\\s\\f99999999999999999999.png"}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindMissingFrames(FromPaths(c.paths)), c.holes) << c.what;
    }
    SequenceRecord notLoaded = Numbered({1, 5});
    notLoaded.loaded = false;
    EXPECT_TRUE(FindMissingFrames(notLoaded).empty());
}

TEST(MissingFrames, CountsAndTheHolesInsideASpan) {
    // Frames 1 3 4 8 9 20 at indexes 0..5; holes after indexes 0, 2 and 4.
    const std::vector<FrameHole> holes = HolesBetween({1, 3, 4, 8, 9, 20});
    EXPECT_EQ(MissingCount(holes), 1 + 3 + 10);
    EXPECT_EQ(MissingCount({{0, 1, 2147483646}, {1, 5, 2147483000}}), int64_t{2147483646} + 2147482996);

    struct Case {
        int32_t first, last;
        std::vector<FrameHole> inside;
    };
    const Case cases[] = {
        {0, 5, holes},
        {0, 1, {{0, 2, 2}}},                  // both frames around the first hole
        {1, 4, {{2, 5, 7}}},                  // the holes at the edges stay outside
        {1, 2, {}},                           // the span stops at the frame before a hole
        {3, 5, {{4, 10, 19}}},
        {5, 5, {}},
        {4, 2, {}},                           // an empty span
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HolesWithin(holes, c.first, c.last), c.inside) << c.first << ".." << c.last;
    }
}

TEST(MissingFrameTexts, SummaryLineAndQuestion) {
    struct Case {
        std::vector<FrameHole> holes;
        const wchar_t* summary;   // the part between the frames and the size
        const wchar_t* question;  // up to the first full stop
    };
    const Case cases[] = {
        {{{55, 56, 59}}, L"4 missing (56\u201359)", L"4 frames are missing (56\u201359)."},
        {{{10, 12, 12}}, L"1 missing (12)", L"1 frame is missing (12)."},
        {{{10, 12, 12}, {52, 56, 59}}, L"5 missing (12, 56\u201359)", L"5 frames are missing (12, 56\u201359)."},
        {{{10, 12, 12}, {52, 56, 59}, {60, 70, 71}},
         L"7 missing (12, 56\u201359, \u2026)",
         L"7 frames are missing (12, 56\u201359, \u2026)."},
        {{{0, 1, 2147483646}}, L"2147483646 missing (1\u20132147483646)",
         L"2147483646 frames are missing (1\u20132147483646)."},
    };
    SequenceRecord shot = Numbered(NumbersFromTo(1, 236));
    shot.imageWidth = 1920;
    shot.imageHeight = 1080;
    const std::wstring tail = L" Hold the frame before each gap so the video keeps the shot's length?";
    for (const Case& c : cases) {
        EXPECT_EQ(SummaryLine(shot, c.holes), std::wstring(L"shot  \u2502  236 frames  \u2502  ") + c.summary +
                                                  L"  \u2502  1920x1080  \u2502  png");
        EXPECT_EQ(HoldGapsQuestion(c.holes), c.question + tail);
    }
    // No hole: the line exactly as without the holes.
    EXPECT_EQ(SummaryLine(shot, {}), L"shot  \u2502  236 frames  \u2502  1920x1080  \u2502  png");
    EXPECT_EQ(SummaryLine(shot, {}), SummaryLine(shot));
}

TEST(HeldFrames, TheFrameBeforeEachHoleFillsIt) {
    // Frames 1-5 and 10-12 (indexes 0..7), one hole of 4 after index 4.
    const std::vector<FrameHole> holes = HolesBetween(Join(NumbersFromTo(1, 5), NumbersFromTo(10, 12)));
    struct Case {
        int32_t first, last;
        std::vector<int64_t> times;
        int64_t total;  // the numbers the span covers
    };
    const Case cases[] = {
        {0, 7, {1, 1, 1, 1, 5, 1, 1, 1}, 12},
        {2, 7, {1, 1, 5, 1, 1, 1}, 10},  // 3..12
        {4, 5, {5, 1}, 6},               // 5..10
        {4, 4, {1}, 1},                  // the hole's frames are not both inside
        {5, 7, {1, 1, 1}, 3},
    };
    for (const Case& c : cases) {
        const std::vector<int64_t> times = HeldFrameTimes(HolesWithin(holes, c.first, c.last), c.first, c.last);
        EXPECT_EQ(times, c.times) << c.first << ".." << c.last;
        EXPECT_EQ(TotalFrameTimes(times), c.total) << c.first << ".." << c.last;
    }
    // Several holes, one after the first frame.
    EXPECT_EQ(HeldFrameTimes(HolesBetween({1, 3, 4, 8}), 0, 3), (std::vector<int64_t>{2, 1, 4, 1}));
}

// Missing frames before the first frame have no frame before them: the first
// one fills them, and the last one those after it. Every number 1-11 has a
// frame time.
TEST(HeldFrames, MissingFramesAtTheEndsAreFilledByTheFramesBesideThem) {
    const SequenceRecord sequence = EmptyAtBothEnds();
    const std::vector<int64_t> times = HeldFrameTimesOf(sequence, ExportSpanOf(sequence, ExportOptions{}));
    EXPECT_EQ(times, (std::vector<int64_t>{2, 1, 1, 3, 1, 3}));
    EXPECT_EQ(TotalFrameTimes(times), 11);
}

TEST(HolesOfSpan, TheEndsCountWhereTheRangeReachesThem) {
    const SequenceRecord sequence = EmptyAtBothEnds();
    const std::vector<FrameHole> holes = FindMissingFrames(sequence);
    struct Case {
        int64_t from, to;
        std::vector<FrameHole> inside;
    };
    const Case cases[] = {
        {0, 0, {{-1, 1, 1}, {3, 6, 7}, {5, 10, 11}}},  // the whole sequence
        {1, 11, {{-1, 1, 1}, {3, 6, 7}, {5, 10, 11}}},
        {2, 11, {{3, 6, 7}, {5, 10, 11}}},
        {1, 10, {{-1, 1, 1}, {3, 6, 7}, {5, 10, 10}}},
        {11, 1, {{-1, 1, 1}, {3, 6, 7}, {5, 10, 11}}},  // typed the wrong way round
        {3, 4, {}},
        {6, 9, {}},  // a start in the hole between frames moves onto frame 8
        {10, 11, {{5, 10, 11}}},
        {1, 1, {{-1, 1, 1}}},
    };
    for (const Case& c : cases) {
        ExportOptions range;
        range.rangeStart = c.from;
        range.rangeEnd = c.to;
        EXPECT_EQ(HolesOfSpan(holes, ExportSpanOf(sequence, range)), c.inside) << c.from << "-" << c.to;
    }
}

TEST(HeldFrames, TheListShowsAHeldFrameForEveryFrameTimeOfItsHole) {
    const std::vector<std::string> paths = {"C:\\f\\a_0004.png", "C:\\f\\a_0005.png", "C:\\f\\a_0010.png",
                                            "C:\\f\\a_0011.png"};
    const std::string once = "duration 0.04166667\n";
    std::string expected = "ffconcat version 1.0\nfile 'C:/f/a_0004.png'\n" + once;
    for (int time = 0; time < 5; ++time) expected += "file 'C:/f/a_0005.png'\n" + once;
    expected += "file 'C:/f/a_0010.png'\n" + once + "file 'C:/f/a_0011.png'\n";
    EXPECT_EQ(FrameListText(paths, FrameDuration(L"24"), {1, 5, 1, 1}), expected);
    // Nothing held: the list as it always was.
    EXPECT_EQ(FrameListText(paths, FrameDuration(L"25"), {}), FrameListText(paths, FrameDuration(L"25")));
    EXPECT_EQ(FrameListText(paths, FrameDuration(L"25"), {1, 1, 1, 1}), FrameListText(paths, FrameDuration(L"25")));

    // Past the limit of repeated entries the last one carries the rest, from
    // the exact duration (3 x 1001/24000 s; three rounded ones would make
    // 0.12512499).
    EXPECT_EQ(FrameListText({"a.png", "b.png"}, FrameDuration(L"24000/1001"), {5, 1}, 2),
              "ffconcat version 1.0\n"
              "file 'a.png'\nduration 0.04170833\n"
              "file 'a.png'\nduration 0.04170833\n"
              "file 'a.png'\nduration 0.12512500\n"
              "file 'b.png'\n");
    // The limit counts across the whole list.
    EXPECT_EQ(FrameListText({"a.png", "b.png", "c.png"}, FrameDuration(L"24"), {2, 3, 1}, 1),
              "ffconcat version 1.0\n"
              "file 'a.png'\nduration 0.04166667\n"
              "file 'a.png'\nduration 0.04166667\n"
              "file 'b.png'\nduration 0.12500000\n"
              "file 'c.png'\n");
}

TEST(TimelineGeometry, MissingFrameTicksSitBetweenTheirFrames) {
    // 11 frames on a 420-wide timeline: track 10..410, frame i at 10 + 40 i.
    const std::vector<EdgeRect> ticks = MissingFrameTicks(420, 30, 11, {{0, 2, 2}, {4, 7, 9}, {9, 20, 30}});
    ASSERT_EQ(ticks.size(), 3u);
    const int32_t centres[] = {30, 190, 390};
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].left, centres[i] - 1) << i;
        EXPECT_EQ(ticks[i].right, centres[i] + 2) << i;
        // Under the track (its lower edge is 17), above the window's bottom.
        EXPECT_EQ(ticks[i].top, 19) << i;
        EXPECT_EQ(ticks[i].bottom, 27) << i;
    }
    // At 144 DPI on a 630-wide timeline the track runs 15..615, frame i at
    // 15 + 60 i, and the tick is 1.5 times as big and as far from the track.
    const std::vector<EdgeRect> scaled = MissingFrameTicks(630, 45, 11, {{4, 7, 9}}, 144);
    ASSERT_EQ(scaled.size(), 1u);
    EXPECT_EQ(scaled[0].left, 285 - 2);
    EXPECT_EQ(scaled[0].right, 285 - 2 + 5);
    EXPECT_EQ(scaled[0].top, 22 + 6);
    EXPECT_EQ(scaled[0].bottom, 22 + 18);
    // 100,000 frames on 400 pixels: neighbouring holes share one tick per
    // pixel instead of piling up.
    std::vector<FrameHole> dense;
    for (int32_t i = 0; i < 99999; i += 2) dense.push_back({i, 0, 0});
    const std::vector<EdgeRect> shared = MissingFrameTicks(420, 30, 100000, dense);
    EXPECT_LE(shared.size(), 401u);
    EXPECT_GE(shared.size(), 399u);
    // No ticks without a track to stand on, nor for holes outside the frames.
    EXPECT_TRUE(MissingFrameTicks(420, 30, 1, {{0, 2, 2}}).empty());
    EXPECT_TRUE(MissingFrameTicks(420, 30, 11, {{10, 2, 2}, {-1, 2, 2}}).empty());
}

}  // namespace
