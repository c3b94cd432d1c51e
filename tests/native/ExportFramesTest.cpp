#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "SequenceSamples.h"
#include "export/ExportFrames.h"

namespace {

ExportOptions Range(int64_t start, int64_t end) {
    ExportOptions options;
    options.rangeStart = start;
    options.rangeEnd = end;
    return options;
}

struct SpanCase {
    const char* what;
    int64_t firstNumber;
    int64_t lastNumber;
    int32_t frameCount;
    int64_t rangeStart;
    int64_t rangeEnd;
    ExportSpan expected;  // firstIndex, lastIndex, startNumber, frameTotal
};

const SpanCase spanCases[] = {
    {"no range: the whole sequence", 1, 240, 240, 0, 0, {0, 239, 1, 240}},
    {"negative range values fall back", 1, 240, 240, -5, -1, {0, 239, 1, 240}},
    {"range inside", 1, 240, 240, 101, 200, {100, 199, 101, 100}},
    {"a start past the end swaps with it", 1, 240, 240, 50, 10, {9, 49, 10, 41}},
    {"start below the first number", 100, 339, 240, 5, 120, {0, 20, 100, 21}},
    {"whole range below the sequence", 100, 339, 240, 5, 50, {0, 0, 100, 1}},
    {"end past the last number", 100, 339, 240, 300, 5000, {200, 239, 300, 40}},
    {"whole range above the sequence", 100, 339, 240, 1000, 2000, {239, 239, 339, 1}},
    {"INT_MAX both ends", 100, 339, 240, INT_MAX, INT_MAX, {239, 239, 339, 1}},
    {"INT_MIN falls back", 100, 339, 240, INT_MIN, INT_MIN, {0, 239, 100, 240}},
    {"numbers at the top of the range", INT_MAX - 2, INT_MAX, 3, 0, INT_MAX, {0, 2, INT_MAX - 2, 3}},
    {"start INT_MAX over a sequence from 0", 0, 9, 10, INT_MAX, 0, {9, 9, 9, 1}},
    // Past 32 bits: time stamps in milliseconds, and numbers either side of 2^31.
    {"time stamps", 1702800000000, 1702800000009, 10, 1702800000003, 1702800000005,
     {3, 5, 1702800000003, 3}},
    {"across 2^31", 2147483646, 2147483649, 4, 2147483648, 0, {2, 3, 2147483648, 2}},
    {"INT64_MAX both ends", 2147483646, 2147483649, 4, INT64_MAX, INT64_MAX, {3, 3, 2147483649, 1}},
    {"INT64_MIN falls back", 1702800000000, 1702800000009, 10, INT64_MIN, INT64_MIN,
     {0, 9, 1702800000000, 10}},
    // Frames counted by position (names without numbers): firstNumber 0.
    {"position-numbered list", 0, 4, 5, 2, 3, {2, 3, 2, 2}},
    // Gaps: indexes follow numbers minus the first, clamped to the frames there are.
    {"gapped sequence, end clamped to the frame count", 1, 12, 8, 0, 0, {0, 7, 1, 8}},
    {"single picture", 0, 0, 1, 7, 9, {0, 0, 0, 1}},
    {"empty sequence", 0, 0, 0, 0, 0, {0, 0, 0, 0}},
    {"negative frame count", 5, 9, -3, 6, 7, {0, 0, 0, 0}},
};

TEST(ExportSpanOf, MapsTheTypedRangeOntoTheSequence) {
    for (const SpanCase& c : spanCases) {
        SequenceRecord sequence;
        sequence.firstNumber = c.firstNumber;
        sequence.lastNumber = c.lastNumber;
        sequence.frameCount = c.frameCount;
        const ExportSpan span = ExportSpanOf(sequence, Range(c.rangeStart, c.rangeEnd));
        EXPECT_EQ(span.firstIndex, c.expected.firstIndex) << c.what;
        EXPECT_EQ(span.lastIndex, c.expected.lastIndex) << c.what;
        EXPECT_EQ(span.startNumber, c.expected.startNumber) << c.what;
        EXPECT_EQ(span.frameTotal, c.expected.frameTotal) << c.what;
    }
}

TEST(NeedsFrameList, ADenseSequenceReadsThePattern) {
    const SequenceRecord sequence = Numbered(NumbersFromTo(1, 240));
    EXPECT_FALSE(NeedsFrameList(sequence, ExportOptions{}));
    EXPECT_FALSE(NeedsFrameList(sequence, Range(101, 200)));
    EXPECT_FALSE(NeedsFrameList(sequence, Range(-3, 5000)));
    EXPECT_FALSE(NeedsFrameList(sequence, Range(7, 7)));
}

TEST(NeedsFrameList, AGapInTheSpanNeedsAList) {
    // shot_0001-0005 and shot_0010-0012: FFmpeg would stop after 0005.
    std::vector<int64_t> numbers = NumbersFromTo(1, 5);
    for (int64_t n : NumbersFromTo(10, 12)) numbers.push_back(n);
    const SequenceRecord sequence = Numbered(numbers);

    EXPECT_TRUE(NeedsFrameList(sequence, ExportOptions{}));
    EXPECT_FALSE(NeedsFrameList(sequence, Range(2, 4))) << "the span stays inside the first run";
    EXPECT_FALSE(PatternCoversSpan(sequence, ExportSpanOf(sequence, ExportOptions{})));
    EXPECT_TRUE(PatternCoversSpan(sequence, ExportSpanOf(sequence, Range(2, 4))));
}

// FFmpeg's pattern reader takes paths of up to 1,023 bytes, UTF-8: a
// deeper sequence goes through a list.
TEST(NeedsFrameList, PathsLongerThanThePatternReaderTakesNeedAList) {
    struct Case {
        const char* what;
        std::wstring folder;
        bool list;
    };
    const Case cases[] = {
        {"short", L"C:\\Renders\\shot", false},
        {"a thousand characters", L"C:\\" + std::wstring(1000, L'd'), true},
        {"under the limit in characters, over it in bytes", L"C:\\" + std::wstring(520, L'\u00e9'), true},
        {"just under the limit", L"C:\\" + std::wstring(990, L'd'), false},
    };
    for (const Case& c : cases) {
        SequenceRecord sequence = Numbered(NumbersFromTo(1, 3));
        sequence.folder = c.folder;
        for (int64_t n = 1; n <= 3; ++n) sequence.framePaths[static_cast<size_t>(n - 1)] = c.folder + L"\\shot_000" + std::to_wstring(n) + L".png";
        EXPECT_EQ(NeedsFrameList(sequence, ExportOptions{}), c.list) << c.what;
    }
}

TEST(NeedsFrameList, NamesThePatternDoesNotSpellNeedAList) {
    // Numbers rise by one, but the second frame has another prefix: the
    // pattern shot_%04d would ask for shot_0002.png.
    SequenceRecord mixed = Numbered(NumbersFromTo(1, 2));
    mixed.framePaths[1] = L"C:\\Renders\\shot\\take_0002.png";
    EXPECT_TRUE(NeedsFrameList(mixed, ExportOptions{}));
    // Even a one-frame span is read through the pattern, so it misses too.
    EXPECT_TRUE(NeedsFrameList(mixed, Range(2, 2)));
    EXPECT_FALSE(NeedsFrameList(mixed, Range(1, 1)));

    // f1.png, f01.png, f2.png: the same number twice.
    SequenceRecord doubled;
    doubled.folder = L"C:\\f";
    doubled.prefix = L"f";
    doubled.extension = L".png";
    doubled.numberWidth = 1;
    doubled.firstNumber = 1;
    doubled.lastNumber = 2;
    doubled.frameCount = 3;
    doubled.framePaths = {L"C:\\f\\f1.png", L"C:\\f\\f01.png", L"C:\\f\\f2.png"};
    EXPECT_TRUE(NeedsFrameList(doubled, ExportOptions{}));

    // Another folder for one frame.
    SequenceRecord moved = Numbered(NumbersFromTo(1, 3));
    moved.framePaths[2] = L"C:\\Renders\\other\\shot_0003.png";
    EXPECT_TRUE(NeedsFrameList(moved, ExportOptions{}));
}

TEST(NeedsFrameList, ThePatternSpellsNumbersAsFFmpegDoes) {
    // %04d widens past four digits.
    EXPECT_FALSE(NeedsFrameList(Numbered(NumbersFromTo(9998, 10001)), ExportOptions{}));
    // Width 0 means plain decimal: f8, f9, f10.
    EXPECT_FALSE(NeedsFrameList(Numbered(NumbersFromTo(8, 10), 0, L"f"), ExportOptions{}));

    // A file padded wider than the reference name is not what %04d asks for.
    SequenceRecord wider = Numbered(NumbersFromTo(1, 3));
    wider.framePaths[1] = L"C:\\Renders\\shot\\shot_00002.png";
    EXPECT_TRUE(NeedsFrameList(wider, ExportOptions{}));

    // FFmpeg's pattern reader spells at most 19 digits: f_%020d finds no file.
    EXPECT_FALSE(NeedsFrameList(Numbered(NumbersFromTo(1, 3), 19, L"f_"), ExportOptions{}));
    for (int width : {20, 23}) {
        EXPECT_TRUE(NeedsFrameList(Numbered(NumbersFromTo(1, 3), width, L"f_"), ExportOptions{})) << width;
    }

    // FFmpeg's start number and counter are C ints: numbers past 2^31 - 1
    // (time stamps in milliseconds) go through a list; a span below stays a pattern.
    EXPECT_FALSE(NeedsFrameList(Numbered(NumbersFromTo(2147483640, 2147483647), 0, L"f_"), ExportOptions{}));
    const SequenceRecord across = Numbered(NumbersFromTo(2147483646, 2147483649), 0, L"f_");
    EXPECT_TRUE(NeedsFrameList(across, ExportOptions{}));
    EXPECT_FALSE(NeedsFrameList(across, Range(2147483646, 2147483647)));
    EXPECT_TRUE(NeedsFrameList(across, Range(2147483647, 2147483648)));
    EXPECT_TRUE(NeedsFrameList(Numbered(NumbersFromTo(1702800000000, 1702800000002), 0, L"img_"), ExportOptions{}));

    // Windows names ignore case, so a listing spelled in capitals still matches.
    SequenceRecord shouted = Numbered(NumbersFromTo(1, 3));
    shouted.framePaths[0] = L"C:\\RENDERS\\SHOT\\SHOT_0001.PNG";
    EXPECT_FALSE(NeedsFrameList(shouted, ExportOptions{}));
}

TEST(NeedsFrameList, ExplicitListsAndSinglePictures) {
    SequenceRecord picked = Numbered(NumbersFromTo(1, 3));
    picked.explicitList = true;
    EXPECT_TRUE(NeedsFrameList(picked, ExportOptions{}));

    SequenceRecord still;
    still.folder = L"C:\\Pictures";
    still.prefix = L"poster";
    still.extension = L".png";
    still.frameCount = 1;
    still.framePaths = {L"C:\\Pictures\\poster.png"};
    EXPECT_FALSE(NeedsFrameList(still, ExportOptions{}));

    EXPECT_FALSE(NeedsFrameList(SequenceRecord{}, ExportOptions{}));
}

}  // namespace
