/*
 * Tests BuildSequenceFromFiles, which turns a list of chosen paths into a SequenceRecord. Each
 * case writes real files into a TempFolder and passes paths that are out of order, mixed with
 * unusable entries, or longer than the classic path limit. It then checks the record's frame list,
 * numbering, image size and folder. Together the cases show that the result is sorted by frame
 * number, keeps only existing regular files, and sets explicitList when the survivors don't form
 * one plain numbered run.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "sequence/MultiFileSelection.h"

namespace {

TEST(BuildSequenceFromFiles, TakesExactlyTheChosenFiles) {
    TempFolder folder;
    for (const wchar_t* name : {L"a_0001.png", L"a_0002.png", L"a_0003.png", L"a_0004.png"}) {
        ASSERT_TRUE(WriteImage(folder / name, 12, 10, L"image/png"));
    }
    // The paths go in as 3, 1, 2 and the record lists them as 1, 2, 3. They form one contiguous
    // run with four-digit padding, so explicitList stays false.
    const SequenceRecord record =
        BuildSequenceFromFiles({folder / L"a_0003.png", folder / L"a_0001.png", folder / L"a_0002.png"});
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths,
              (std::vector<std::wstring>{folder / L"a_0001.png", folder / L"a_0002.png", folder / L"a_0003.png"}));
    EXPECT_FALSE(record.explicitList);
    EXPECT_EQ(record.numberWidth, 4);
    EXPECT_EQ(record.imageWidth, 12u);
    EXPECT_EQ(record.imageHeight, 10u);
    EXPECT_EQ(record.folder, folder.path);
}

TEST(BuildSequenceFromFiles, SkipsMissingPathsFoldersAndOtherFiles) {
    TempFolder x, y;
    ASSERT_TRUE(WriteBytes(x / L"a_0001.png", "x"));
    ASSERT_TRUE(WriteBytes(y / L"a_0001.png", "x"));
    ASSERT_TRUE(WriteBytes(y / L"clip.mov", "x"));
    ASSERT_TRUE(CreateDirectoryW((y / L"a_0002.png").c_str(), nullptr));

    // Only x/a_0001.png and y/a_0001.png survive; the missing path, the directory named like a
    // frame and the .mov file are dropped. Both survivors are numbered 1 in different folders, so
    // first and last are both 1 and explicitList is set.
    const SequenceRecord record = BuildSequenceFromFiles(
        {x / L"missing_0000.png", x / L"a_0001.png", y / L"a_0001.png", y / L"a_0002.png", y / L"clip.mov"});
    ASSERT_TRUE(record.loaded);
    // The folder comes from the first path given, even though it was skipped.
    EXPECT_EQ(record.folder, x.path);
    EXPECT_EQ(record.frameCount, 2);
    EXPECT_EQ(record.firstNumber, 1);
    EXPECT_EQ(record.lastNumber, 1);
    EXPECT_TRUE(record.explicitList);

    // When no usable file is left, or the list is empty, the record is not loaded.
    EXPECT_FALSE(BuildSequenceFromFiles({y / L"clip.mov", y / L"nothing.png", y / L"a_0002.png"}).loaded);
    EXPECT_FALSE(BuildSequenceFromFiles({}).loaded);
}

TEST(BuildSequenceFromFiles, TakesFilesDeeperThanTwoHundredSixtyCharacters) {
    TempFolder folder;
    std::wstring deep = folder.path;
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(50, L'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
    }
    std::vector<std::wstring> paths;
    for (const wchar_t* name : {L"a_0001.png", L"a_0002.png"}) {
        paths.push_back(deep + L"\\" + name);
        ASSERT_TRUE(WriteImage(L"\\\\?\\" + paths.back(), 12, 10, L"image/png"));
    }
    // Only the plain, unprefixed paths are handed over, and the record must keep them exactly as
    // given.
    const SequenceRecord record = BuildSequenceFromFiles(paths);
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.folder, deep);
    EXPECT_EQ(record.framePaths, paths);
    EXPECT_EQ(record.imageWidth, 12u);
}

}  // namespace
