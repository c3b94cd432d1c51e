/*
 * Checks where a save dialog starts and how its answers become paths. ChooseSaveDialogStart keeps
 * the sequence's folder while it fits under kSaveDialogPathLimit; past that it picks the deepest
 * parent that fits and proposes the full path into the sequence's folder as the name.
 * TypedSavePath resolves typed text against the shown folder, and SaveDialogCanTake checks a
 * path's length.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/SaveDialogPath.h"

namespace {

// Appends "\level_N_" plus twenty x's until the text is long enough, then cuts it to exactly
// length characters, so the last component may be a cut piece and there is never a trailing
// backslash.
std::wstring FolderOfLength(size_t length) {
    std::wstring folder = L"C:\\renders";
    for (int level = 0; folder.size() < length; ++level) folder += L"\\level_" + std::to_wstring(level) + L"_xxxxxxxxxxxxxxxxxxxx";
    return folder.substr(0, length);
}

TEST(ChooseSaveDialogStart, TheSequencesFolderOrTheFullPathIntoItAsTheName) {
    const std::wstring fits = FolderOfLength(257);
    const SaveDialogStart direct = ChooseSaveDialogStart(fits, L"shot.mov");
    EXPECT_EQ(direct.folder, fits);
    EXPECT_EQ(direct.fileName, L"shot.mov");
    EXPECT_FALSE(direct.nameIsFullPath);

    // From 258 characters "\*" no longer fits the dialog's buffer: the
    // deepest parent that fits, and the proposed name leads into the
    // sequence's own folder.
    for (const size_t length : {258, 300, 700}) {
        const std::wstring deep = FolderOfLength(length);
        const SaveDialogStart start = ChooseSaveDialogStart(deep, L"shot.mov");
        EXPECT_TRUE(start.nameIsFullPath);
        EXPECT_EQ(start.fileName, deep + L"\\shot.mov");
        ASSERT_FALSE(start.folder.empty());
        // The 2 is the "\*" the dialog appends to the folder it shows.
        EXPECT_LT(start.folder.size() + 2, kSaveDialogPathLimit);
        // The folder plus a backslash must begin deep, so the choice is a whole ancestor and not a
        // name cut in the middle.
        EXPECT_EQ(deep.compare(0, start.folder.size() + 1, start.folder + L"\\"), 0)
            << "not a parent: " << testing::PrintToString(start.folder);
        // The path up to the next backslash after the chosen folder is the next deeper parent, or
        // all of deep if none is left; it must not fit, so no deeper parent was passed over.
        const std::wstring next = deep.substr(0, deep.find(L'\\', start.folder.size() + 1));
        EXPECT_GE(next.size() + 2, kSaveDialogPathLimit) << "a deeper parent fits";
    }

    // A single name longer than the dialog can take: no parent but the drive's root.
    const std::wstring oneLongName = L"D:\\" + std::wstring(280, L'n');
    // A single 280-character component leaves no parent short enough except the drive's root.
    const SaveDialogStart root = ChooseSaveDialogStart(oneLongName, L"clip.mp4");
    EXPECT_EQ(root.folder, L"D:\\");
    EXPECT_EQ(root.fileName, oneLongName + L"\\clip.mp4");
}

TEST(TypedSavePath, ANameTypedInTheDialogAgainstTheFolderItShows) {
    struct {
        const wchar_t* folder;
        const wchar_t* typed;
        const wchar_t* path;
    } cases[] = {
        {L"C:\\shots\\a", L"clip.mp4", L"C:\\shots\\a\\clip.mp4"},
        {L"C:\\", L"clip.mp4", L"C:\\clip.mp4"},
        {L"C:\\shots\\a", L"sub\\clip.mp4", L"C:\\shots\\a\\sub\\clip.mp4"},
        {L"C:\\shots\\a", L"D:\\v\\clip.mp4", L"D:\\v\\clip.mp4"},
        {L"C:\\shots\\a", L"d:/v/clip.mp4", L"d:/v/clip.mp4"},
        {L"C:\\shots\\a", L"\\v\\clip.mp4", L"C:\\v\\clip.mp4"},
        {L"C:\\shots\\a", L"\\\\server\\share\\clip.mp4", L"\\\\server\\share\\clip.mp4"},
        {L"C:\\shots\\a", L"\"clip 2.mp4\"", L"C:\\shots\\a\\clip 2.mp4"},
    };
    // A drive letter or a UNC path replaces the folder, a leading backslash keeps only the
    // folder's drive, quotes are stripped, and any other text is joined under the folder.
    for (const auto& c : cases) EXPECT_EQ(TypedSavePath(c.folder, c.typed), c.path) << testing::PrintToString(std::wstring(c.typed));
}

TEST(SaveDialogCanTake, LeavesRoomForTheExtensionTheDialogMayAdd) {
    EXPECT_TRUE(SaveDialogCanTake(L"C:\\v\\clip.mp4"));
    // 254 characters are accepted and 255 are refused, whatever the path holds.
    EXPECT_TRUE(SaveDialogCanTake(std::wstring(254, L'x')));
    EXPECT_FALSE(SaveDialogCanTake(std::wstring(255, L'x')));
    EXPECT_FALSE(SaveDialogCanTake(std::wstring(400, L'x')));
}

}  // namespace
