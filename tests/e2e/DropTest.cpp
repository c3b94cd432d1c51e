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

// Writes the paths as a DROPFILES block into process pid and posts the drop
// to window. The block stays allocated for the process's life: the program
// reads it after this returns.
testing::AssertionResult DropOn(HWND window, DWORD pid, const std::vector<std::wstring>& paths) {
    std::vector<BYTE> block(sizeof(DROPFILES));
    auto* header = reinterpret_cast<DROPFILES*>(block.data());
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{40, 60};
    header->fNC = FALSE;
    header->fWide = TRUE;
    for (const std::wstring& path : paths) {
        const auto* bytes = reinterpret_cast<const BYTE*>(path.c_str());
        block.insert(block.end(), bytes, bytes + (path.size() + 1) * sizeof(wchar_t));
    }
    block.insert(block.end(), sizeof(wchar_t), 0);  // the list ends with an empty path

    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process) return testing::AssertionFailure() << "cannot open the program's process";
    void* remote = VirtualAllocEx(process, nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    SIZE_T written = 0;
    const bool copied = remote && WriteProcessMemory(process, remote, block.data(), block.size(), &written) &&
                        written == block.size();
    CloseHandle(process);
    if (!copied) return testing::AssertionFailure() << "cannot write the drop into the program's memory";
    if (!PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0))
        return testing::AssertionFailure() << "cannot post WM_DROPFILES";
    return testing::AssertionSuccess();
}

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
