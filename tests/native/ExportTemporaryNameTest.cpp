#include <gtest/gtest.h>

#include <string>

#include "export/TemporaryOutputName.h"

namespace {

TEST(TemporaryOutputName, KeepsTheFolderAndNeverEndsInTheVideosExtension) {
    struct {
        const wchar_t* target;
        int attempt;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Videos\\shot.mp4", 1, L"C:\\Videos\\shot.mp4.kadrix-temp-1"},
        {L"C:\\Videos\\shot.mov", 27, L"C:\\Videos\\shot.mov.kadrix-temp-27"},
        {L"C:\\my.videos\\shot.final.webm", 1, L"C:\\my.videos\\shot.final.webm.kadrix-temp-1"},
        {L"C:\\my.videos\\shot", 2, L"C:\\my.videos\\shot.kadrix-temp-2"},
        {L"C:\\Videos\\.mp4", 1, L"C:\\Videos\\.mp4.kadrix-temp-1"},
        {L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4", 1,
         L"\\\\server\\share\\\x043A\x0430\x0434\x0440 \xD83C\xDFAC.mp4.kadrix-temp-1"},
        {L"D:shot.mp4", 1, L"D:shot.mp4.kadrix-temp-1"},
        {L"shot.mp4", 1, L"shot.mp4.kadrix-temp-1"},
        {L"C:/Videos/shot.mp4", 1, L"C:/Videos/shot.mp4.kadrix-temp-1"},
    };
    for (const auto& c : cases) {
        const std::wstring name = TemporaryOutputName(c.target, c.attempt);
        EXPECT_EQ(name, c.name);
        // A watch folder taking *.mp4 (or .mov, .webm) must not see it.
        for (const wchar_t* extension : {L".mp4", L".mov", L".webm"}) {
            const std::wstring ending(extension);
            EXPECT_FALSE(name.size() >= ending.size() &&
                         name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                << "temporary name " << testing::PrintToString(name) << " ends in " << testing::PrintToString(ending);
        }
    }
}

TEST(TemporaryOutputName, ANameThatWouldGrowPastTwoHundredFiftyFiveDropsTheVideosName) {
    const std::wstring folder = L"C:\\" + std::wstring(300, L'f') + L"\\";
    // 237 + 4 + 14 (".kadrix-temp-1") = 255 characters: it still fits, however long the folder.
    const std::wstring fits = std::wstring(237, L's') + L".mp4";
    EXPECT_EQ(TemporaryOutputName(folder + fits, 1), folder + fits + L".kadrix-temp-1");
    // One more character would make a name Windows cannot create.
    EXPECT_EQ(TemporaryOutputName(folder + L"s" + fits, 1), folder + L"kadrix-temp-1");
}

TEST(FolderOfWindowsPath, NamesTheFolderAsTheUserWouldTypeIt) {
    struct {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Videos\\shot.mp4", L"C:\\Videos"},
        {L"C:\\Videos\\\\shot.mp4", L"C:\\Videos"},
        {L"C:/Videos/shot.mp4", L"C:/Videos"},
        {L"C:\\shot.mp4", L"C:\\"},
        {L"D:shot.mp4", L"D:"},
        {L"\\shot.mp4", L"\\"},
        {L"\\\\server\\share\\shot.mp4", L"\\\\server\\share"},
        {L"renders\\shot.mp4", L"renders"},
        {L"shot.mp4", L"."},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOfWindowsPath(c.path), c.folder) << testing::PrintToString(std::wstring(c.path));
}

}  // namespace
