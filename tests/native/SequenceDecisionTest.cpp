#include <gtest/gtest.h>

#include "sequence/SequenceDecision.h"

namespace {

SequenceRecord ScanListing(const wchar_t* chosenName, std::initializer_list<std::pair<const wchar_t*, bool>> listing) {
    FamilyScan scan = BeginFamilyScan(L"D:\\s", ParseFrameName(chosenName));
    for (const auto& [name, isDirectory] : listing) OfferListedName(scan, name, isDirectory);
    return FinishFamilyScan(std::move(scan));
}

std::vector<std::wstring> Paths(std::initializer_list<const wchar_t*> names) {
    std::vector<std::wstring> paths;
    for (const wchar_t* name : names) paths.push_back(std::wstring(L"D:\\s\\") + name);
    return paths;
}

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
    EXPECT_EQ(record.prefix, L"shot_");
    EXPECT_EQ(record.extension, L".png");
    EXPECT_FALSE(record.explicitList);
}

TEST(FamilyScan, WidthComesFromTheChosenNameAndNumbersMayRepeat) {
    const SequenceRecord record = ScanListing(L"f1.png", {{L"f001.png", false}, {L"f1.png", false}, {L"f01.png", false}});
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.frameCount, 3);
    EXPECT_EQ(record.firstNumber, 1);
    EXPECT_EQ(record.lastNumber, 1);
    EXPECT_EQ(record.numberWidth, 1);

    const SequenceRecord wide = ScanListing(L"f10.png", {{L"f10.png", false}, {L"f9.png", false}});
    EXPECT_EQ(wide.framePaths, Paths({L"f9.png", L"f10.png"}));
    EXPECT_EQ(wide.numberWidth, 2);
}

TEST(FamilyScan, FailsWhenNothingInTheListingBelongs) {
    const SequenceRecord record = ScanListing(L"shot_0001.png", {{L"shot_0002.png", true}, {L"take_0001.png", false}});
    EXPECT_FALSE(record.loaded);
    EXPECT_TRUE(record.framePaths.empty());
    EXPECT_EQ(record.frameCount, 0);
}

struct SelectionCase {
    const char* what;
    std::vector<SelectedFile> files;
    std::vector<std::wstring> framePaths;
    int32_t firstNumber, lastNumber, numberWidth;
    bool explicitList;
    const wchar_t* prefix;
};

SelectedFile In(const wchar_t* folder, const wchar_t* name) { return {std::wstring(folder) + L"\\" + name, name}; }
SelectedFile In(const wchar_t* name) { return In(L"D:\\s", name); }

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
        EXPECT_EQ(record.folder, L"D:\\s");
    }
}

TEST(AssembleSelection, FailsWithoutAnAcceptedFile) {
    EXPECT_FALSE(AssembleSelection(L"D:\\s", {}).loaded);
    EXPECT_FALSE(AssembleSelection(L"D:\\s", {In(L"clip.mov"), In(L".png")}).loaded);
}

TEST(AssembleSelection, ExtremeNumbersDoNotOverflowTheRunCheck) {
    const SequenceRecord record = AssembleSelection(L"D:\\s", {In(L"f2147483647.png"), In(L"f99999999999.png")});
    EXPECT_TRUE(record.explicitList);
    EXPECT_EQ(record.lastNumber, 2147483647);
}

}  // namespace
