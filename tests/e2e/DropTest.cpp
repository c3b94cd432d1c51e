// Files and folders dropped on the main window open as paths from the command
// line do. The drop is what the shell hands a window that accepts files: a
// DROPFILES block with the wide paths, its handle in WM_DROPFILES. A handle
// from this process means nothing in the program's, so the block is written
// into the program's own memory, where DragQueryFileW reads it as fixed
// global memory. Wine takes such a block as the shell's; DragFinish then
// finds no heap block to free, which Wine ignores.
#include <shlobj.h>

#include <vector>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

class DropTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
        ASSERT_TRUE(WriteBarFrames(frames.path, L"d_", 1, 12, 64, 36));
    }
    TempFolder frames;
};

TEST_F(DropTest, DroppedFilesAndFoldersOpenAsFromTheCommandLine) {
    // The folder holds a second sequence, so its first image is told apart.
    TempFolder folder;
    ASSERT_TRUE(WriteBarFrames(folder.path, L"f_", 3, 7, 48, 27));
    struct Case {
        const char* what;
        std::vector<std::wstring> paths;
        std::wstring status, summary;
    };
    const Case cases[] = {
        {"one file: its whole sequence",
         {frames / L"d_0004.png"},
         kLoadedText,
         L"d  \u2502  12 frames  \u2502  64x36  \u2502  png"},
        {"several files: one sequence of those alone",
         {frames / L"d_0009.png", frames / L"d_0002.png", frames / L"d_0005.png"},
         L"Loaded 3 selected files as sequence.",
         // Frames 2, 5 and 9 alone: the numbers between them are missing.
         L"d  \u2502  3 files (selected)  \u2502  5 missing (3\u20134, 6\u20138)  \u2502  64x36  \u2502  png"},
        {"a folder: the sequence of its first image",
         {folder.path},
         kLoadedText,
         L"f  \u2502  5 frames  \u2502  48x27  \u2502  png"},
    };
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The status from the case before would satisfy the wait at once.
        SetWindowTextW(app->StatusLabel(), L"");
        ASSERT_TRUE(DropOn(app->Handle(), app->ProcessId(), c.paths));
        EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, c.status));
        EXPECT_EQ(app->Summary(), c.summary);
    }
    EXPECT_TRUE(first_.Running());
}

TEST_F(DropTest, APathThatIsNotThereLoadsNothing) {
    auto app = Launch(Quoted(frames / L"d_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    const std::wstring summary = app->Summary();
    ASSERT_TRUE(DropOn(app->Handle(), app->ProcessId(), {frames / L"gone_0001.png"}));
    // Whatever the drop queued has been opened by now.
    ASSERT_TRUE(app->OpenQueuedPathsNow());
    EXPECT_EQ(app->Status(), kLoadedText);
    EXPECT_EQ(app->Summary(), summary);
    EXPECT_TRUE(first_.Running());
}

}  // namespace
}  // namespace e2e
