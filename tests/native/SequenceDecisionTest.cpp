/*
 * Tests how a frame sequence is decided from either a folder listing or files the user picked. A
 * listing is scanned in three calls made in order: BeginFamilyScan with the folder and the parsed
 * chosen name, OfferListedName for each entry, then FinishFamilyScan, which takes the scan by move
 * and returns the SequenceRecord. AssembleSelection builds a record from a selection instead. The
 * cases pin which names join the chosen family, the numeric order of frames (also past 32 bits),
 * how empty files become holes, and when a selection sets explicitList because no pattern can
 * stand for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "sequence/SequenceDecision.h"

namespace {

// Runs the three scan steps in their required order over D:\s; the scan is moved into
// FinishFamilyScan and not touched afterwards.
SequenceRecord ScanListing(const wchar_t* chosenName, std::initializer_list<std::pair<const wchar_t*, bool>> listing) {
    FamilyScan scan = BeginFamilyScan(L"D:\\s", ParseFrameName(chosenName));
    for (const auto& [name, isDirectory] : listing) OfferListedName(scan, name, isDirectory);
    return FinishFamilyScan(std::move(scan));
}

// Builds a SelectedFile as the full path followed by the bare name; the one-argument form uses
// D:\s, the folder every record here is assembled against.
SelectedFile In(const wchar_t* folder, const wchar_t* name) { return {std::wstring(folder) + L"\\" + name, name}; }
SelectedFile In(const wchar_t* name) { return In(L"D:\\s", name); }

// Expected full paths under D:\s, kept in the order given, for comparing with framePaths.
std::vector<std::wstring> Paths(std::initializer_list<const wchar_t*> names) {
    std::vector<std::wstring> paths;
    for (const wchar_t* name : names) paths.push_back(std::wstring(L"D:\\s\\") + name);
    return paths;
}

// The listing holds a directory (shot_0099), a tail that is not a number (shot_v2), another prefix
// (take), and an empty number (shot_.png); none of these join. Shot_0012.PNG joins despite its
// case, and frames come out in numeric order rather than listing order.
TEST(FamilyScan, KeepsNumberedFilesOfTheChosenFamilyInNumberOrder) {
    const SequenceRecord record = ScanListing(
        L"shot_0005.png", {{L"shot_0010.png", false}, {L"shot_0002.png", false}, {L"Shot_0012.PNG", false},
                           {L"shot_0099.png", true}, {L"shot_v2.png", false}, {L"take_0001.png", false},
                           {L"shot_0001.png", false}, {L"shot_0005.png", false}, {L"shot_.png", false}});
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths, Paths({L"shot_0001.png", L"shot_0002.png", L"shot_0005.png", L"shot_0010.png",
                                        L"Shot_0012.PNG"}));
    EXPECT_EQ(record.firstNumber, 1);
    EXPECT_EQ(record.lastNumber, 12);
    EXPECT_EQ(record.frameCount, 5);
    EXPECT_EQ(record.numberWidth, 4);
    // Prefix and extension are those of the chosen name, even though one member is spelled in
    // upper case.
    EXPECT_EQ(record.prefix, L"shot_");
    EXPECT_EQ(record.extension, L".png");
    // A scanned family leaves explicitList false even with gaps, as between 2, 5, 10 and 12 here.
    EXPECT_FALSE(record.explicitList);
}

// Two paddings of one name are two sequences; the chosen file says which,
// and a name without padding of its own takes the width of the padded names
// beside it.
TEST(FamilyScan, APaddingIsASequenceOfItsOwn) {
    // Every number from 1 to 3 is listed in both a four-digit and a three-digit spelling,
    // interleaved, so only the chosen name can tell which run is meant.
    const std::initializer_list<std::pair<const wchar_t*, bool>> twoPaddings = {
        {L"f_0001.png", false}, {L"f_001.png", false}, {L"f_0002.png", false},
        {L"f_002.png", false},  {L"f_0003.png", false}, {L"f_003.png", false}};
    // Each case holds a record already scanned, the paths it must hold, and its number width.
    struct Case {
        const char* what;
        SequenceRecord record;
        std::vector<std::wstring> framePaths;
        int32_t numberWidth;
    };
    // f_10000 outgrows four digits and so carries no padding, which lets it join the four-wide run
    // whichever of its members is chosen. f0 counts as unpadded while f00 is padded, and f001 and
    // f01 are padded spellings that stay out of f1's run.
    const Case cases[] = {
        {"four digits chosen", ScanListing(L"f_0002.png", twoPaddings),
         Paths({L"f_0001.png", L"f_0002.png", L"f_0003.png"}), 4},
        {"three digits chosen", ScanListing(L"f_003.png", twoPaddings), Paths({L"f_001.png", L"f_002.png", L"f_003.png"}),
         3},
        {"unpadded run across widths",
         ScanListing(L"f_9.png", {{L"f_12.png", false}, {L"f_1.png", false}, {L"f_9.png", false}, {L"f_10.png", false}}),
         Paths({L"f_1.png", L"f_9.png", L"f_10.png", L"f_12.png"}), 0},
        {"padded run past its width, the long one chosen",
         ScanListing(L"f_10000.png", {{L"f_10000.png", false}, {L"f_9999.png", false}, {L"f_0998.png", false}}),
         Paths({L"f_0998.png", L"f_9999.png", L"f_10000.png"}), 4},
        {"padded run past its width, a padded one chosen",
         ScanListing(L"f_0998.png", {{L"f_10000.png", false}, {L"f_9999.png", false}, {L"f_0998.png", false}}),
         Paths({L"f_0998.png", L"f_9999.png", L"f_10000.png"}), 4},
        {"a lone 0 pads nothing",
         ScanListing(L"f0.png", {{L"f0.png", false}, {L"f1.png", false}, {L"f00.png", false}}),
         Paths({L"f0.png", L"f1.png"}), 0},
        {"one number, three spellings", ScanListing(L"f1.png", {{L"f001.png", false}, {L"f1.png", false}, {L"f01.png", false}}),
         Paths({L"f1.png"}), 0},
    };
    // In every case frameCount must equal the number of paths kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.record.loaded);
        EXPECT_EQ(c.record.framePaths, c.framePaths);
        EXPECT_EQ(c.record.numberWidth, c.numberWidth);
        EXPECT_EQ(c.record.frameCount, static_cast<int32_t>(c.framePaths.size()));
    }
}

// What a crashed render node leaves: a 0-byte frame. It is a hole, named as
// missing, never a frame that would stop FFmpeg half-way; at either end it
// still sets the sequence's first or last number, so it is missed there too.
TEST(FamilyScan, EmptyFilesAreLeftOutAsMissingFrames) {
    // f_0001 to f_0006 are offered, with the fourth argument set for 1, 3 and 6 as empty files.
    // Only 2, 4 and 5 become frames, yet firstNumber is 1 and lastNumber is 6, so the range spans
    // six numbers while frameCount is 3.
    FamilyScan scan = BeginFamilyScan(L"D:\\s", ParseFrameName(L"f_0002.png"));
    for (int n = 1; n <= 6; ++n) {
        OfferListedName(scan, L"f_000" + std::to_wstring(n) + L".png", false, n == 1 || n == 3 || n == 6);
    }
    // Another padding's empty file is another sequence's frame.
    OfferListedName(scan, L"f_09.png", false, true);
    const SequenceRecord record = FinishFamilyScan(std::move(scan));
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths, Paths({L"f_0002.png", L"f_0004.png", L"f_0005.png"}));
    EXPECT_EQ(record.frameCount, 3);
    EXPECT_EQ(record.firstNumber, 1);
    EXPECT_EQ(record.lastNumber, 6);

    // A selection drops an empty file as well; the 1 and 3 that remain have a gap, which sets
    // explicitList.
    SelectedFile empty = In(L"a_0002.png");
    empty.empty = true;
    const SequenceRecord chosen = AssembleSelection(L"D:\\s", {In(L"a_0001.png"), empty, In(L"a_0003.png")});
    EXPECT_EQ(chosen.framePaths, Paths({L"a_0001.png", L"a_0003.png"}));
    EXPECT_TRUE(chosen.explicitList);
}

// Only a directory of the family and a file with another prefix are listed, so nothing is loaded:
// no paths and a count of 0.
TEST(FamilyScan, FailsWhenNothingInTheListingBelongs) {
    const SequenceRecord record = ScanListing(L"shot_0001.png", {{L"shot_0002.png", true}, {L"take_0001.png", false}});
    EXPECT_FALSE(record.loaded);
    EXPECT_TRUE(record.framePaths.empty());
    EXPECT_EQ(record.frameCount, 0);
}

// Expected fields of the record that one AssembleSelection call must produce.
struct SelectionCase {
    const char* what;
    std::vector<SelectedFile> files;
    std::vector<std::wstring> framePaths;
    int32_t firstNumber, lastNumber, numberWidth;
    bool explicitList;
    const wchar_t* prefix;
};


// Equal numbers from two folders, or any gap, force explicitList. An unnumbered file sorts after
// the numbered one, and the ends become 0 and 1 rather than 2. clip.mov is dropped without
// breaking the run. Different prefixes with consecutive numbers still allow a pattern. Three
// unnumbered names sort by path with upper case first: B, a, b.
TEST(AssembleSelection, OrdersNumbersAndDecidesWhetherAPatternCanStandForThem) {
    const SelectionCase cases[] = {
        {"consecutive", {In(L"a_0001.png"), In(L"a_0002.png"), In(L"a_0003.png")},
         Paths({L"a_0001.png", L"a_0002.png", L"a_0003.png"}), 1, 3, 4, false, L"a_"},
        {"a gap", {In(L"a_0001.png"), In(L"a_0003.png")}, Paths({L"a_0001.png", L"a_0003.png"}), 1, 3, 4, true, L"a_"},
        {"given out of order", {In(L"a_0010.png"), In(L"a_0009.png")}, Paths({L"a_0009.png", L"a_0010.png"}), 9, 10, 4,
         false, L"a_"},
        {"two folders, equal numbers", {In(L"D:\\x", L"a_0001.png"), In(L"D:\\y", L"a_0001.png")},
         {L"D:\\x\\a_0001.png", L"D:\\y\\a_0001.png"}, 1, 1, 4, true, L"a_"},
        {"one without a number", {In(L"cover.png"), In(L"a_0002.png")}, Paths({L"a_0002.png", L"cover.png"}), 0, 1, 0,
         true, L"cover"},
        {"unsupported dropped", {In(L"a_0002.png"), In(L"clip.mov")}, Paths({L"a_0002.png"}), 2, 2, 4, false, L"a_"},
        {"different prefixes", {In(L"a_0001.png"), In(L"b_0002.png")}, Paths({L"a_0001.png", L"b_0002.png"}), 1, 2, 4,
         false, L"a_"},
        {"one unnumbered file", {In(L"cover.png")}, Paths({L"cover.png"}), 0, 0, 0, true, L"cover"},
        {"by path, case first", {In(L"b.png"), In(L"B.png"), In(L"a.png")}, Paths({L"B.png", L"a.png", L"b.png"}), 0,
         2, 0, true, L"b"},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SequenceRecord record = AssembleSelection(L"D:\\s", c.files);
        ASSERT_TRUE(record.loaded);
        EXPECT_EQ(record.framePaths, c.framePaths);
        EXPECT_EQ(record.frameCount, static_cast<int32_t>(c.framePaths.size()));
        EXPECT_EQ(record.firstNumber, c.firstNumber);
        EXPECT_EQ(record.lastNumber, c.lastNumber);
        EXPECT_EQ(record.numberWidth, c.numberWidth);
        EXPECT_EQ(record.explicitList, c.explicitList);
        EXPECT_EQ(record.prefix, c.prefix);
        // The record's folder is always the one passed in, even when the files come from D:\x and
        // D:\y.
        EXPECT_EQ(record.folder, L"D:\\s");
    }
}

// Both an empty selection and one holding only clip.mov and a name that is all extension (.png)
// fail to load.
TEST(AssembleSelection, FailsWithoutAnAcceptedFile) {
    EXPECT_FALSE(AssembleSelection(L"D:\\s", {}).loaded);
    EXPECT_FALSE(AssembleSelection(L"D:\\s", {In(L"clip.mov"), In(L".png")}).loaded);
}

// 2147483647 and 99999999999 are far apart, so they form no run. Both later names read as
// INT64_MAX: the duplicate forbids a run, and the consecutiveness check on them must not wrap past
// the top.
TEST(AssembleSelection, ExtremeNumbersDoNotOverflowTheRunCheck) {
    const SequenceRecord record = AssembleSelection(L"D:\\s", {In(L"f2147483647.png"), In(L"f99999999999.png")});
    EXPECT_TRUE(record.explicitList);
    EXPECT_EQ(record.lastNumber, 99999999999);
    // Both read as INT64_MAX: no run, and no wrap past the top.
    const SequenceRecord top =
        AssembleSelection(L"D:\\s", {In(L"f9223372036854775807.png"), In(L"f99999999999999999999.png")});
    EXPECT_TRUE(top.explicitList);
    EXPECT_EQ(top.lastNumber, INT64_MAX);
}

// Numbers past 32 bits (either side of 2^31, time stamps in milliseconds)
// keep their own values and their order, listed in any order, through a
// folder's listing and through a selection of files alike.
TEST(FamilyScan, NumbersPast32BitsKeepTheirValuesAndOrder) {
    // chosen picks the family, listed is the listing's order, ordered and numbers are the result
    // expected from both paths, and explicitList is what the selection alone must give.
    struct Case {
        const wchar_t* chosen;
        std::vector<const wchar_t*> listed;  // as the listing gives them
        std::vector<const wchar_t*> ordered;
        std::vector<int64_t> numbers;
        bool explicitList;  // for the same files chosen together
    };
    // The first run is consecutive across 2^31 and needs no list. The second steps by 40 and the
    // third jumps from 1 to 2^32, so both need explicit lists.
    const Case cases[] = {
        {L"f_2147483646.png",
         {L"f_2147483649.png", L"f_2147483647.png", L"f_2147483646.png", L"f_2147483648.png"},
         {L"f_2147483646.png", L"f_2147483647.png", L"f_2147483648.png", L"f_2147483649.png"},
         {2147483646, 2147483647, 2147483648, 2147483649},
         false},
        {L"img_1702800000040.png",
         {L"img_1702800000080.png", L"img_1702800000000.png", L"img_1702800000120.png", L"img_1702800000040.png"},
         {L"img_1702800000000.png", L"img_1702800000040.png", L"img_1702800000080.png", L"img_1702800000120.png"},
         {1702800000000, 1702800000040, 1702800000080, 1702800000120},
         true},
        // 4294967296 + n: the low 32 bits alone would order these the other way.
        {L"t_4294967297.png",
         {L"t_4294967297.png", L"t_1.png", L"t_4294967296.png"},
         {L"t_1.png", L"t_4294967296.png", L"t_4294967297.png"},
         {1, 4294967296, 4294967297},
         true},
    };
    // Each case runs twice: once as a folder scan, and once as a selection given in reverse, so
    // the order has to come from the 64-bit numbers alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen " << std::string(c.chosen, c.chosen + wcslen(c.chosen)));
        FamilyScan scan = BeginFamilyScan(L"D:\\s", ParseFrameName(c.chosen));
        for (const wchar_t* name : c.listed) OfferListedName(scan, name, false);
        const SequenceRecord record = FinishFamilyScan(std::move(scan));
        std::vector<std::wstring> paths;
        for (const wchar_t* name : c.ordered) paths.push_back(std::wstring(L"D:\\s\\") + name);
        ASSERT_TRUE(record.loaded);
        EXPECT_EQ(record.framePaths, paths);
        EXPECT_EQ(record.frameNumbers, c.numbers);
        EXPECT_EQ(record.firstNumber, c.numbers.front());
        EXPECT_EQ(record.lastNumber, c.numbers.back());

        std::vector<SelectedFile> files;
        for (const wchar_t* name : c.ordered) files.push_back(In(name));
        std::reverse(files.begin(), files.end());
        const SequenceRecord selected = AssembleSelection(L"D:\\s", files);
        EXPECT_EQ(selected.framePaths, paths);
        EXPECT_EQ(selected.frameNumbers, c.numbers);
        EXPECT_EQ(selected.explicitList, c.explicitList);
    }
}

}  // namespace
