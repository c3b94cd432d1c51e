// The review copy's two choices in Options (Size and Frame numbers): their
// rows, their looks in a light and a dark theme, the keyboard, the settings
// file, and a held export through the window that burns in each file's own
// number at half size. tests/probe reads that video's numbers back.
#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

// Control IDs of the Size and Frame numbers lists in Options, found with GetDlgItem; 1008 and 1005
// further down are the frame cache list and Choose FFmpeg, as the focus checks that use them say.
constexpr int kSizeList = 1006;
constexpr int kBurnInList = 1007;

// Reads a combo box's rows in order by asking for its count and then each row's text. A count
// below one runs the loop no times and gives an empty vector.
std::vector<std::wstring> Rows(HWND list) {
    std::vector<std::wstring> rows;
    const LRESULT count = SendWithin(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t row[64] = {};
        SendWithin(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
        rows.push_back(row);
    }
    return rows;
}

// CB_GETCURSEL answers -1 when no row is chosen, so a list left unset never reads as row 0.
int Selection(HWND list) { return static_cast<int>(SendWithin(list, CB_GETCURSEL, 0, 0)); }

class ReviewCopyTest : public AppTest {};

TEST_F(ReviewCopyTest, OptionsHoldTheSizeAndTheFrameNumbersAndKeepThem) {
    // No settings file, so both lists must show their first rows below.
    ASSERT_TRUE(DeleteSettings());
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    app->PostClick(kOptionsButton);
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    HWND sizes = GetDlgItem(options, kSizeList);
    HWND burnIns = GetDlgItem(options, kBurnInList);
    ASSERT_NE(sizes, nullptr);
    ASSERT_NE(burnIns, nullptr);
    EXPECT_EQ(Rows(sizes), (std::vector<std::wstring>{L"Full", L"Half", L"Quarter", L"Fit 1920\u00D71080",
                                                       L"Fit 1280\u00D7720", L"Fit 3840\u00D72160"}));
    EXPECT_EQ(Rows(burnIns), (std::vector<std::wstring>{L"None", L"Frame number", L"Frame number and file name"}));
    EXPECT_EQ(Selection(sizes), 0);
    EXPECT_EQ(Selection(burnIns), 0);
    // The first column keeps its places: the review copy stands beside it.
    const RECT themes = RectInParent(GetDlgItem(options, kThemeList));
    EXPECT_EQ(themes.left, 90);
    EXPECT_EQ(themes.top, 49);
    EXPECT_EQ(RectInParent(sizes).left, 408);
    EXPECT_EQ(RectInParent(sizes).top, 49);
    EXPECT_EQ(RectInParent(burnIns).top, 85);
    KeepPicture(options, L"options_review_dark");

    // Half, Frame number and file name, and the Light theme. Settle waits for the repaint before
    // the picture is kept.
    ASSERT_TRUE(ChooseInList(sizes, 1));
    ASSERT_TRUE(ChooseInList(burnIns, 2));
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kThemeList), 1));
    ASSERT_TRUE(app->Settle());
    KeepPicture(options, L"options_review_light");

    // Tab goes from one list to the next, through the frame cache below
    // them, and on to Choose FFmpeg.
    ASSERT_TRUE(PressKeyOn(sizes, VK_TAB));
    // The keys are posted, so the focus is polled rather than read at once.
    ASSERT_TRUE(Eventually("the focus on the Frame numbers list", [&] { return app->Focused() == burnIns; },
                           [&] { return "focus elsewhere"; }));
    ASSERT_TRUE(PressKeyOn(burnIns, VK_TAB));
    HWND cacheList = GetDlgItem(options, 1008);
    ASSERT_TRUE(Eventually("the focus on the Frame cache list", [&] { return app->Focused() == cacheList; },
                           [&] { return "focus elsewhere"; }));
    ASSERT_TRUE(PressKeyOn(cacheList, VK_TAB));
    ASSERT_TRUE(Eventually("the focus on Choose FFmpeg",
                           [&] { return app->Focused() == GetDlgItem(options, 1005); },
                           [&] { return "focus elsewhere"; }));

    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(Closes(options));
    // The settings are read only after the first instance has exited. value_or(12345) turns a wait
    // that timed out into a code that fails the check against 0.
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(first_.WaitForExit(30000).value_or(12345), 0u);
    // The stored values are the row indexes chosen above.
    EXPECT_EQ(ReadSetting(L"size"), 1);
    EXPECT_EQ(ReadSetting(L"burnIn"), 2);

    // A fresh instance must restore both rows from the file. Choosing row 0 in each then clears
    // them again for the tests that follow.
    app = Launch(L"");
    ASSERT_TRUE(app);
    app->PostClick(kOptionsButton);
    options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(Selection(GetDlgItem(options, kSizeList)), 1);
    EXPECT_EQ(Selection(GetDlgItem(options, kBurnInList)), 2);
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kSizeList), 0));
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kBurnInList), 0));
    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(Closes(options));
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(first_.WaitForExit(30000).value_or(12345), 0u);
    // Back to none: the keys go, and the file reads as before.
    EXPECT_EQ(ReadSetting(L"size"), -99999);
    EXPECT_EQ(ReadSetting(L"burnIn"), -99999);
}

// Frames 1-5 and 10-12 held: the video has 12 frame times, and 5 stands
// over 6-9 with its own number.
TEST_F(ReviewCopyTest, AHeldExportBurnsInEachFilesOwnNumberAtHalfSize) {
    TempFolder frames;
    // 640x360 frames with a hole from 6 to 9. Half size gives a 320x180 video.
    ASSERT_TRUE(WriteBarFrames(frames.path, L"gap_", 1, 5, 640, 360));
    ASSERT_TRUE(WriteBarFrames(frames.path, L"gap_", 10, 12, 640, 360));
    ASSERT_TRUE(DeleteSettings());
    auto app = Launch(Quoted(frames / L"gap_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    app->PostClick(kOptionsButton);
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kSizeList), 1));
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kBurnInList), 1));
    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(Closes(options));

    // The hole makes Export ask first. Yes holds frame 5 over 6 to 9 before the save dialog opens.
    app->PostClick(kExportButton);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Missing Frames", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "no question about the hole";
    ASSERT_TRUE(PressDialogButton(box, IDYES));
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr);
    const std::wstring output = TestOutputFolder() + L"\\window_burnin_held.mp4";
    // The old output is removed so that PathExists proves this run wrote it.
    DeleteFileW(output.c_str());
    ASSERT_TRUE(SetDialogFileName(dialog, output));
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs));
    std::wstring status;
    // Polls every 5 ms for up to five minutes. It stops on completion and on any status starting
    // like a failure or a cancel; "Export c" covers both "Export complete!" and "Export
    // cancelled.". The EXPECT_EQ after it tells success from the rest.
    const bool ended = WaitUntil(
        [&] {
            status = app->Status();
            return status == L"Export complete!" || status.rfind(L"FFmpeg", 0) == 0 || status.rfind(L"Export c", 0) == 0 ||
                   status.rfind(L"No font", 0) == 0 || status.rfind(L"Cannot", 0) == 0;
        },
        300000, 5);
    ASSERT_TRUE(ended) << "the export did not end; the status reads " << Narrow(status);
    EXPECT_EQ(status, L"Export complete!");
    EXPECT_TRUE(PathExists(output));
    // The burn-in script is written in the temp folder. It must be gone once the export has ended.
    wchar_t temporary[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temporary);
    EXPECT_FALSE(PathExists(std::wstring(temporary) + L"kadrix_v2_burnin.txt")) << "the script outlived its job";
}

// Numbers past 2,147,483,647 (FFmpeg's expressions count in 32-bit ints):
// the export draws them all and only then says it is complete.
TEST_F(ReviewCopyTest, NumbersPastTwoBillionAreBurntInThroughTheWindow) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"made_", 1, 3, 320, 180));
    // Renames made_0001 to made_0003 as big_2999999999 to big_3000000001: 2999999998 plus 1 to 3,
    // computed as long long so the sum cannot overflow. Every number is past 2147483647.
    for (int i = 1; i <= 3; ++i) {
        const std::wstring made = frames / (L"made_000" + std::to_wstring(i) + L".png");
        const std::wstring big = frames / (L"big_" + std::to_wstring(2999999998LL + i) + L".png");
        ASSERT_TRUE(MoveFileW(made.c_str(), big.c_str()));
    }
    ASSERT_TRUE(DeleteSettings());
    auto app = Launch(Quoted(frames / L"big_2999999999.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    app->PostClick(kOptionsButton);
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    // Only Frame numbers is set. Size stays on its first row because the settings were deleted.
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kBurnInList), 1));
    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(Closes(options));

    app->PostClick(kExportButton);
    // The numbers follow one another, so no Missing Frames question comes before the save dialog.
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr);
    const std::wstring output = TestOutputFolder() + L"\\window_burnin_big.mp4";
    DeleteFileW(output.c_str());
    ASSERT_TRUE(SetDialogFileName(dialog, output));
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs));
    std::wstring status;
    const bool ended = WaitUntil(
        [&] {
            status = app->Status();
            // The same end test as in the held export. A status that never matches fails the test
            // only after the five minutes.
            return status == L"Export complete!" || status.rfind(L"FFmpeg", 0) == 0 || status.rfind(L"Export c", 0) == 0 ||
                   status.rfind(L"No font", 0) == 0 || status.rfind(L"Cannot", 0) == 0;
        },
        300000, 5);
    ASSERT_TRUE(ended) << "the export did not end; the status reads " << Narrow(status);
    EXPECT_EQ(status, L"Export complete!");
    EXPECT_TRUE(PathExists(output));
}

}  // namespace
}  // namespace e2e
