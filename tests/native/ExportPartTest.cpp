/*
 * Tests splitting one export into N parts and joining the part videos back. PositionsOfPart gives
 * part k a half-open slice [first, end) of the export's frame positions. CutToPart narrows an
 * ExportSpan, and the held-frame times when holes are held, to that slice and yields a PartRecord.
 * PartRecordText and ReadPartRecord carry the record through a part video's metadata comment, and
 * WithPartRecord places it in the encoder's words. JoinProblems checks the found parts,
 * SoundWordsForJoin lays the sound under the joined video, and the parsers for --part and for the
 * join command are checked last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SequenceSamples.h"
#include "cli/CliArguments.h"
#include "cli/JoinArguments.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/ExportPart.h"
#include "export/HeldFrames.h"

namespace {

// The cuts follow floor(n * k / N), so the remainder lands in the last part: 10 frames in 3 parts
// give 0, 3, 6 and 10. For INT64_MAX the product n * k cannot be formed directly, yet the cut
// still equals (INT64_MAX / 3) * 2 = 6148914691236517204.
TEST(PositionsOfPart, PartsTileTheFramesInOrderWithoutGapOrOverlap) {
    struct Case {
        int64_t n;
        int32_t count;
        std::vector<int64_t> cuts;  // first of each part, then the end
    };
    const Case cases[] = {
        {96, 4, {0, 24, 48, 72, 96}},
        {10, 3, {0, 3, 6, 10}},
        {5, 5, {0, 1, 2, 3, 4, 5}},
        {1, 1, {0, 1}},
        // Past 2^63 / N a plain product would overflow.
        {INT64_MAX, 3, {0, INT64_MAX / 3, INT64_MAX / 3 * 2, INT64_MAX}},
    };
    // Part k's first and end are checked against cuts k-1 and k. Neighbouring parts therefore
    // share a boundary, and together the parts cover 0 to n exactly once.
    for (const Case& c : cases) {
        for (int32_t k = 1; k <= c.count; ++k) {
            const PartPositions part = PositionsOfPart(c.n, k, c.count);
            EXPECT_EQ(part.first, c.cuts[static_cast<size_t>(k - 1)]) << c.n << " part " << k << "/" << c.count;
            EXPECT_EQ(part.end, c.cuts[static_cast<size_t>(k)]) << c.n << " part " << k << "/" << c.count;
        }
    }
    // Numbers outside 1..N name no part.
    for (int32_t k : {0, 5, -1}) {
        const PartPositions none = PositionsOfPart(96, k, 4);
        // Only the size is checked: an invalid part number must come out empty, whatever position
        // it reports.
        EXPECT_EQ(none.end - none.first, 0) << k;
    }
}

// Frames 1-5 and 8-10: a hole of two numbers after frame 5 (index 4).
struct CutCase {
    const char* what;
    bool hold;
    int32_t k;
    int32_t count;
    // firstIndex and lastIndex are inclusive indices into the sequence's frame list after the cut,
    // and startNumber is the frame number the part begins with.
    int32_t firstIndex;
    int32_t lastIndex;
    int64_t startNumber;
    std::vector<int64_t> times;  // empty: each frame once
    int64_t total;               // n of the whole export
};

// Skipping the hole gives 8 positions, cut at 4: part 2 starts at index 4 (frame 5). Holding it
// gives 10 positions, with frame 5 filling positions 4, 5 and 6. Part 1 of 2 is positions 0 to 4,
// so frame 5 appears once. Part 2 is positions 5 to 9, so frame 5 appears twice, followed by 8, 9
// and 10 ({2, 1, 1, 1}). In 3 parts the cuts are 3 and 6, so part 2 is frame 4 once and frame 5
// twice.
TEST(CutToPart, APartHoldsTheFramesOfItsPositionsHeldHolesCounted) {
    const CutCase cases[] = {
        {"skipped hole: 8 frames, part 2 of 2 is frames 5, 8, 9, 10", false, 2, 2, 4, 7, 5, {}, 8},
        {"skipped hole: part 1 of 2", false, 1, 2, 0, 3, 1, {}, 8},
        {"held hole: 10 times, part 1 of 2 ends on frame 5 shown once", true, 1, 2, 0, 4, 1, {}, 10},
        {"held hole: part 2 of 2 starts with frame 5 held over 6 and 7", true, 2, 2, 4, 7, 5, {2, 1, 1, 1}, 10},
        {"held hole cut twice: part 2 of 3 is frame 4 and frame 5 held over 6", true, 2, 3, 3, 4, 4, {1, 2}, 10},
        {"held hole cut inside: part 3 of 5 is frame 5 held twice", true, 3, 5, 4, 4, 5, {2}, 10},
    };
    for (const CutCase& c : cases) {
        const SequenceRecord sequence = Numbered({1, 2, 3, 4, 5, 8, 9, 10});
        ExportOptions options;
        options.partNumber = c.k;
        options.partCount = c.count;
        ExportSpan span = ExportSpanOf(sequence, options);
        // The times cover the whole span before the cut. CutToPart trims both span and times in
        // place, which is why they are checked afterwards. A part whose frames each show once ends
        // with an empty list.
        std::vector<int64_t> times = c.hold ? HeldFrameTimesOf(sequence, span) : std::vector<int64_t>();
        const ExportPartCut cut = CutToPart(sequence, options, c.hold, span, times);
        ASSERT_TRUE(cut.usable) << c.what;
        // cut.frameTotal stays the whole export's position count (10 held, 8 skipped), while
        // span.frameTotal becomes the frame count of the part alone.
        EXPECT_EQ(cut.frameTotal, c.total) << c.what;
        EXPECT_EQ(span.firstIndex, c.firstIndex) << c.what;
        EXPECT_EQ(span.lastIndex, c.lastIndex) << c.what;
        EXPECT_EQ(span.frameTotal, c.lastIndex - c.firstIndex + 1) << c.what;
        EXPECT_EQ(span.startNumber, c.startNumber) << c.what;
        EXPECT_EQ(times, c.times) << c.what;
        // The record's positions must be those of PositionsOfPart over the whole export's total,
        // not positions counted within the part.
        const PartPositions place = PositionsOfPart(c.total, c.k, c.count);
        EXPECT_EQ(cut.record.first, place.first) << c.what;
        EXPECT_EQ(cut.record.end, place.end) << c.what;
    }
}

TEST(CutToPart, MorePartsThanFramesIsRefusedAndARangeIsCutWithinItself) {
    // 3 frames in 4 parts: part 1 gets none (the cuts are 0, 0, 1, 2, 3).
    const SequenceRecord sequence = Numbered(NumbersFromTo(1, 3));
    ExportOptions options;
    options.partNumber = 1;
    options.partCount = 4;
    ExportSpan span = ExportSpanOf(sequence, options);
    std::vector<int64_t> times;
    // An empty part makes the cut unusable.
    EXPECT_FALSE(CutToPart(sequence, options, false, span, times).usable);

    // --range 101-200 of 1-240 in 4 parts: part 3 is 151-175.
    const SequenceRecord long_ = Numbered(NumbersFromTo(1, 240));
    ExportOptions ranged;
    ranged.rangeStart = 101;
    ranged.rangeEnd = 200;
    ranged.rangeExact = true;
    ranged.partNumber = 3;
    ranged.partCount = 4;
    // Positions count from the range's start, not the sequence's. The range holds 100 frames, so
    // part 3 of 4 is positions 50 to 74: numbers 101 + 50 = 151 through 175, which is 25 frames.
    ExportSpan rangedSpan = ExportSpanOf(long_, ranged);
    ASSERT_TRUE(CutToPart(long_, ranged, false, rangedSpan, times).usable);
    EXPECT_EQ(rangedSpan.startNumber, 151);
    EXPECT_EQ(rangedSpan.frameTotal, 25);
}

// FFmpeg's ffmetadata dump of a comment: '=', ';', '#', '\' and line ends
// escaped with a backslash.
std::wstring AsFfmetadata(const std::wstring& comment) {
    std::wstring dump = L";FFMETADATA1\nmajor_brand=qt  \ncomment=";
    for (wchar_t c : comment) {
        if (c == L'=' || c == L';' || c == L'#' || c == L'\\' || c == L'\n') dump += L'\\';
        dump += c;
    }
    return dump + L"\nencoder=Lavf59.27.100\n";
}

// Cuts part k of count from a 96-frame sequence named by prefix, with no held frames, and keeps
// only the record. base lets a test vary the options that the record carries.
PartRecord RecordOfPart(int32_t k, int32_t count, const ExportOptions& base = ExportOptions(),
                        const std::wstring& prefix = L"shot_") {
    const SequenceRecord sequence = Numbered(NumbersFromTo(1, 96), 4, prefix);
    ExportOptions options = base;
    options.partNumber = k;
    options.partCount = count;
    ExportSpan span = ExportSpanOf(sequence, options);
    std::vector<int64_t> times;
    return CutToPart(sequence, options, false, span, times).record;
}

// Compares the listed fields one by one. A field added to PartRecord is covered by the round-trip
// test only once it is added here.
bool SameRecord(const PartRecord& a, const PartRecord& b) {
    return a.number == b.number && a.count == b.count && a.first == b.first && a.end == b.end && a.total == b.total &&
           a.sequence == b.sequence && a.fingerprint == b.fingerprint && a.fromNumber == b.fromNumber &&
           a.toNumber == b.toNumber && a.choices == b.choices && a.fpsIndex == b.fpsIndex &&
           a.formatIndex == b.formatIndex && a.alphaIndex == b.alphaIndex &&
           a.videoStartNumber == b.videoStartNumber && a.sequenceFirstNumber == b.sequenceFirstNumber;
}

// The tag holds none of the characters FFmpeg escapes, and one of them follows it directly. Every
// character of the text must be below 128, even with spaces, escape characters, non-ASCII and
// lone-surrogate prefixes and an EXR layer full of '=', ';' and '#'. Such values must therefore be
// encoded in the text, and every field must still come back through the escaped dump.
TEST(PartRecord, ComesBackWholeThroughFfmpegsMetadataDump) {
    ExportOptions options;
    options.fpsIndex = 7;
    options.formatIndex = kFormatMov;
    options.alphaIndex = kAlphaPreserve;
    options.exrLayer = "diffuse=1;#x";
    // Blanks, FFmpeg's escape characters, non-ASCII and a byte of a
    // non-UTF-8 Linux name (held as U+DC80...).
    for (const std::wstring& prefix : {std::wstring(L"shot_"), std::wstring(L"a b=c;d#e\\f_"),
                                      std::wstring(L"\u00e9t\u00e9 \u5f71_"), std::wstring(L"raw\xDCFF_")}) {
        const PartRecord record = RecordOfPart(3, 4, options, prefix);
        const std::wstring text = PartRecordText(record);
        EXPECT_EQ(text.find_first_of(L" \n=;#\\"), std::wstring(L"kadrix-part/1").size()) << "plain ASCII words";
        for (wchar_t c : text) EXPECT_LT(c, 128) << "ASCII only";
        PartRecord read;
        ASSERT_TRUE(ReadPartRecord(AsFfmetadata(text), read));
        EXPECT_TRUE(SameRecord(read, record));
    }
}

// The record goes just before the output's words; a MOV part keeps its index
// at the end, since join reads the part whole and up front is a second pass.
TEST(WithPartRecord, PutsTheRecordBeforeTheOutputAndLeavesTheIndexAtTheEnd) {
    ExportOptions options;
    options.formatIndex = kFormatMov;
    const PartRecord record = RecordOfPart(2, 4, options, L"shot_");
    const std::vector<std::wstring> words = {L"ffmpeg", L"-i", L"in", L"-movflags", L"+faststart+write_colr",
                                             L"-f", L"mov", L"out.mov"};
    // faststart is dropped from -movflags, leaving +write_colr. The metadata pair goes right
    // before "-f mov out.mov", and the other words keep their order.
    const std::vector<std::wstring> expected = {L"ffmpeg", L"-i", L"in", L"-movflags", L"+write_colr", L"-metadata",
                                                L"comment=" + PartRecordText(record), L"-f", L"mov", L"out.mov"};
    EXPECT_EQ(WithPartRecord(words, record), expected);
}

TEST(PartRecord, AnythingButAWholeRecordIsNoPart) {
    const std::wstring good = PartRecordText(RecordOfPart(2, 4));
    // Replaces the first occurrence only, so each case breaks exactly one thing in an otherwise
    // good record.
    const auto replaced = [&good](const std::wstring& from, const std::wstring& to) {
        std::wstring text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The cases are: no text, foreign text, another version tag, a part number outside 1 to N, an
    // unknown key, a number with a letter in it, an fps row past the list, and a cut-off end. The
    // last two change a value in a way that still parses, and must be caught by the record's own
    // check.
    const std::wstring cases[] = {
        L"",
        L"a comment someone wrote",
        replaced(L"kadrix-part/1", L"kadrix-part/2"),
        replaced(L"part=2", L"part=5"),
        replaced(L"part=2", L"part=0"),
        replaced(L" end=", L" xend="),
        replaced(L"first=24", L"first=2x"),
        replaced(L"fps=3", L"fps=99"),
        good.substr(0, good.size() - 3),
        // Changed by hand, the check left as it was.
        replaced(L"total=96", L"total=97"),
        replaced(L"shot_", L"shot-"),
    };
    PartRecord read;
    EXPECT_TRUE(ReadPartRecord(AsFfmetadata(good), read));
    for (const std::wstring& comment : cases) {
        EXPECT_FALSE(ReadPartRecord(AsFfmetadata(comment), read)) << std::string(comment.begin(), comment.end());
    }
    // A dump without any comment key yields no record.
    EXPECT_FALSE(ReadPartRecord(L";FFMETADATA1\nencoder=Lavf\n", read));
}

// A frame count of -2 means the part holds exactly the frames its record names. Tests pass a
// different count to make a part come up short.
FoundPart Found(const std::wstring& path, const PartRecord& record, int64_t frames = -2) {
    FoundPart part;
    part.path = path;
    part.hasRecord = true;
    part.record = record;
    part.framesCounted = frames == -2 ? record.end - record.first : frames;
    return part;
}

// An empty result means the parts join. Each problem is one line ending in a newline. A part that
// differs in options, sequence name or part count gets the same message, and that message names
// the first part given (/p/3.mp4) as the one it was compared with.
TEST(JoinProblems, OnlyAllPartsOfOneExportEachWithItsFramesJoin) {
    ExportOptions other;
    other.qualityIndex = 4;
    FoundPart noRecord;
    noRecord.path = L"/p/x.mp4";
    struct Case {
        const char* what;
        std::vector<FoundPart> parts;
        int32_t format;
        std::wstring problems;
    };
    const std::vector<FoundPart> four = {Found(L"/p/3.mp4", RecordOfPart(3, 4)), Found(L"/p/1.mp4", RecordOfPart(1, 4)),
                                         Found(L"/p/4.mp4", RecordOfPart(4, 4)), Found(L"/p/2.mp4", RecordOfPart(2, 4))};
    const Case cases[] = {
        {"all four, any order", four, kFormatMp4, L""},
        {"one missing", {four[0], four[1], four[3]}, kFormatMp4, L"missing part 4 of 4\n"},
        {"two missing", {four[1], four[3]}, kFormatMp4, L"missing parts 3, 4 of 4\n"},
        {"one twice",
         {four[0], four[1], four[2], four[3], Found(L"/q/3.mp4", RecordOfPart(3, 4))},
         kFormatMp4,
         L"part 3 of 4 given twice: /p/3.mp4 and /q/3.mp4\n"},
        {"another export's part",
         {four[0], four[1], four[2], Found(L"/o/2.mp4", RecordOfPart(2, 4, other))},
         kFormatMp4,
         L"/o/2.mp4: part of another export than /p/3.mp4 (sequence, range, options or part count differ)\n"},
        {"another sequence's part",
         {four[0], four[1], four[2], Found(L"/o/2.mp4", RecordOfPart(2, 4, ExportOptions(), L"other_"))},
         kFormatMp4,
         L"/o/2.mp4: part of another export than /p/3.mp4 (sequence, range, options or part count differ)\n"},
        {"a cut into five among cuts into four",
         {four[0], four[1], four[2], Found(L"/o/2.mp4", RecordOfPart(2, 5))},
         kFormatMp4,
         L"/o/2.mp4: part of another export than /p/3.mp4 (sequence, range, options or part count differ)\n"},
        {"a part short of a frame",
         {four[0], four[1], four[2], Found(L"/p/2.mp4", RecordOfPart(2, 4), 23)},
         kFormatMp4,
         L"/p/2.mp4: holds 23 frames, part 2 should hold 24\n"},
        {"not a part at all", {four[0], noRecord}, kFormatMp4,
         L"/p/x.mp4: not a part of a kadrix export (no part record in it)\n"},
        {"MP4 parts into a MOV", four, kFormatMov, L"the parts are mp4 videos; the joined video must be one too\n"},
    };
    for (const Case& c : cases) {
        std::vector<FoundPart> parts = c.parts;
        EXPECT_EQ(JoinProblems(parts, c.format), c.problems) << c.what;
    }
    // On success the parts are sorted in place by their record's part number, whatever order they
    // were given in.
    std::vector<FoundPart> parts = four;
    ASSERT_EQ(JoinProblems(parts, kFormatMp4), L"");
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].record.number, static_cast<int32_t>(i + 1));
}

// The word after `name` in words, or empty.
std::wstring After(const std::vector<std::wstring>& words, const std::wstring& name) {
    const auto at = std::find(words.begin(), words.end(), name);
    return at == words.end() || at + 1 == words.end() ? L"" : *(at + 1);
}

// Builds the whole export's encoder words, sound included, then cuts part 2 of 3 without sound.
// SoundWordsForJoin, working from the part's record alone, must give the same -ss seek, -af filter
// and -c:a codec as the single run. The cases cover a range starting later, a positive offset with
// MOV and alpha, and held holes with a negative offset in WebM.
TEST(SoundWordsForJoin, LayTheSoundWhereOneRunOfTheWholeExportLaysIt) {
    struct Case {
        const char* what;
        std::vector<int64_t> numbers;
        int64_t rangeStart;  // 0: the whole sequence
        bool hold;
        int32_t offset;
        int32_t format;
        int32_t alpha;
    };
    const Case cases[] = {
        {"whole sequence, no offset", NumbersFromTo(1, 96), 0, false, 0, kFormatMp4, kAlphaIgnore},
        {"range starting later: the sound is seeked", NumbersFromTo(1, 96), 25, false, 0, kFormatMp4, kAlphaIgnore},
        {"a later start: silence in front", NumbersFromTo(1, 96), 0, false, 12, kFormatMov, kAlphaPreserve},
        {"held holes: the sound lasts every number", {1, 2, 3, 10, 11, 12}, 0, true, -3, kFormatWebm, kAlphaIgnore},
    };
    for (const Case& c : cases) {
        const SequenceRecord sequence = Numbered(c.numbers);
        ExportOptions whole;
        whole.formatIndex = c.format;
        whole.alphaIndex = c.alpha;
        if (c.rangeStart > 0) {
            whole.rangeStart = c.rangeStart;
            whole.rangeEnd = c.numbers.back();
            whole.rangeExact = true;
        }
        whole.sound.path = L"/s/sound.wav";
        whole.sound.offsetFrames = c.offset;
        whole.sound.holesHeld = c.hold;
        const std::vector<std::wstring> oneRun =
            BuildEncoderArguments(sequence, whole, L"/o/out", L"ffmpeg", L"/tmp/list.txt", L'/');

        ExportOptions part = whole;
        // The part carries no sound, as the --part parser demands. The record alone must therefore
        // hold the range start, rate, format and alpha choice that the sound words depend on.
        part.sound = SoundTrack();
        part.partNumber = 2;
        part.partCount = 3;
        ExportSpan span = ExportSpanOf(sequence, part);
        std::vector<int64_t> times = c.hold ? HeldFrameTimesOf(sequence, span) : std::vector<int64_t>();
        const PartRecord record = CutToPart(sequence, part, c.hold, span, times).record;
        const JoinSoundWords join = SoundWordsForJoin(record, L"/s/sound.wav", c.offset);
        EXPECT_EQ(After(join.input, L"-ss"), After(oneRun, L"-ss")) << c.what;
        EXPECT_EQ(After(join.output, L"-af"), After(oneRun, L"-af")) << c.what;
        EXPECT_EQ(After(join.output, L"-c:a"), After(oneRun, L"-c:a")) << c.what;
        EXPECT_EQ(After(join.input, L"-i"), L"/s/sound.wav") << c.what;
        EXPECT_FALSE(After(join.output, L"-af").empty()) << c.what;
    }
}

// K and N must both fit and satisfy 1 <= K <= N, so 1/99999999999 is refused. --part given twice,
// or with --audio or --dry-run, is refused with its own message.
TEST(PartOption, ReadsKOfNAndRefusesWhatAPartCannotDo) {
    struct Case {
        std::vector<std::wstring> words;
        int32_t number;
        int32_t count;
        const wchar_t* error;
    };
    const Case cases[] = {
        {{L"in.png", L"-o", L"p.mov", L"--part", L"3/8"}, 3, 8, L""},
        {{L"in.png", L"-o", L"p.mov", L"--part=8/8"}, 8, 8, L""},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"1/1"}, 1, 1, L""},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"0/8"}, 0, 0, L"--part: '0/8' is not K/N with 1 <= K <= N (such as 2/8)"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"9/8"}, 0, 0, L"--part: '9/8' is not K/N with 1 <= K <= N (such as 2/8)"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"3"}, 0, 0, L"--part: '3' is not K/N with 1 <= K <= N (such as 2/8)"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"-1/4"}, 0, 0, L"--part: '-1/4' is not K/N with 1 <= K <= N (such as 2/8)"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"1/99999999999"}, 0, 0,
         L"--part: '1/99999999999' is not K/N with 1 <= K <= N (such as 2/8)"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"1/2", L"--part", L"2/2"}, 0, 0, L"--part is given twice"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"1/2", L"--audio", L"s.wav"}, 0, 0,
         L"--part writes no sound: give --audio to kadrix join, which lays it under the whole video"},
        {{L"in.png", L"-o", L"p.mov", L"--part", L"1/2", L"--dry-run"}, 0, 0,
         L"--dry-run shows the whole export's command; leave out --part"},
    };
    for (const Case& c : cases) {
        const CliParse parse = ParseCliArguments(c.words);
        // The size of the last word is streamed only to tell the failing case apart.
        EXPECT_EQ(parse.error, c.error) << c.words.back().size();
        if (parse.error.empty()) {
            EXPECT_EQ(parse.request.options.partNumber, c.number);
            EXPECT_EQ(parse.request.options.partCount, c.count);
        }
    }
}

// The format comes from the extension of -o (.mov gives kFormatMov). Both "--audio=value" and a
// separate value word are read. The offset may be negative, and "--" ends the options, so "-a.mov"
// is a part. -h sets help even after an unknown option.
TEST(JoinArguments, ReadsPartsOutputAndSound) {
    const JoinParse good =
        ParseJoinArguments({L"-o", L"out.mov", L"--audio=s.wav", L"--audio-offset", L"-12", L"b.mov", L"--", L"-a.mov"});
    ASSERT_EQ(good.error, L"");
    EXPECT_EQ(good.request.output, L"out.mov");
    EXPECT_EQ(good.request.formatIndex, kFormatMov);
    EXPECT_EQ(good.request.soundPath, L"s.wav");
    EXPECT_EQ(good.request.soundOffset, -12);
    EXPECT_EQ(good.request.parts, (std::vector<std::wstring>{L"b.mov", L"-a.mov"}));
    EXPECT_TRUE(ParseJoinArguments({L"a.mov", L"--bogus", L"-h"}).request.help);

    struct Case {
        std::vector<std::wstring> words;
        const wchar_t* error;
    };
    // Join refuses --part, an extension outside mp4, mov and webm, an offset without a sound, and
    // an empty part name.
    const Case cases[] = {
        {{L"a.mov"}, L"no OUTPUT given: add -o OUTPUT"},
        {{L"-o", L"out.mov"}, L"join: no PART given"},
        {{L"-o", L"out.mkv", L"a.mkv"}, L"cannot tell the format of 'out.mkv': end it in .mp4, .mov or .webm"},
        {{L"-o", L"a.mov", L"-o", L"b.mov", L"p.mov"}, L"-o is given twice"},
        {{L"-o", L"out.mov", L"--audio-offset", L"3", L"p.mov"}, L"--audio-offset moves a sound: give --audio FILE too"},
        {{L"-o", L"out.mov", L"--audio", L"s.wav", L"--audio-offset", L"x", L"p.mov"},
         L"--audio-offset: 'x' is not a whole number of frames (such as 12 or -12)"},
        {{L"-o", L"out.mov", L"--part", L"1/2", L"p.mov"}, L"unknown option '--part'"},
        {{L"-o", L"out.mov", L"--audio"}, L"--audio needs a value"},
        {{L"-o", L"out.mov", L""}, L"an INPUT is empty: name a frame, several frames or a folder"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseJoinArguments(c.words).error, c.error) << c.words.size();
}

}  // namespace
