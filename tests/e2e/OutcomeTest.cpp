// What the window says after each outcome: a load that fails leaves the
// loaded sequence as it was everywhere, a typed path opens with Enter, a
// single unnumbered picture is frame 1 of 1 with its size, the bar and the
// status line never claim an earlier result, and a failure can be read whole.
#include "AppTest.h"

#include <commctrl.h>

#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr DWORD kExportTimeoutMs = 120000;
const wchar_t* const kCouldNotDetect = L"Could not detect image sequence from selected file.";
const wchar_t* const kCancelled = L"Export cancelled.";

// Everything that names the loaded sequence.
struct Shown {
    std::wstring path, summary, title, frame, counter, rangeStart, rangeEnd;
    bool operator==(const Shown& o) const {
        return path == o.path && summary == o.summary && title == o.title && frame == o.frame &&
               counter == o.counter && rangeStart == o.rangeStart && rangeEnd == o.rangeEnd;
    }
};

Shown ShownBy(const KadrixWindow& app) {
    return {app.FileField(), app.Summary(), app.Title(), app.FrameText(), app.CounterText(), app.RangeStart(),
            app.RangeEnd()};
}

std::string Printed(const Shown& s) {
    return "path \"" + Narrow(s.path) + "\", summary \"" + Narrow(s.summary) + "\", title \"" + Narrow(s.title) +
           "\", \"" + Narrow(s.frame) + "\", \"" + Narrow(s.counter) + "\", range " + Narrow(s.rangeStart) + " to " +
           Narrow(s.rangeEnd);
}

class OutcomeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // No "Done" popup in the way of the status line.
        ASSERT_TRUE(DeleteSettings());
        ASSERT_TRUE(WriteSettings({{L"showExportDone", 0}}));
    }

    // The export is refused or started; the save dialog is answered with Cancel.
    void CancelTheSaveDialog(KadrixWindow& app) {
        HWND dialog = OpenSaveDialog(app, kStateTimeoutMs);
        ASSERT_NE(dialog, nullptr) << "Export opened no save dialog; status \"" << Narrow(app.Status()) << "\"";
        ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStateTimeoutMs));
        ASSERT_TRUE(app.Settle());
    }

    void ExpectIdleWithEmptyBar(const KadrixWindow& app, const wchar_t* status, const char* when) {
        EXPECT_EQ(app.Status(), status) << when;
        EXPECT_EQ(app.ProgressPosition(), 0) << when;
        EXPECT_FALSE(app.Visible(kDetailsButton)) << when;
    }

    TempFolder root;
};

// A folder handed over by a second instance opens as on the first's command
// line; a file that gives no sequence then changes the status line alone,
// and Export still exports what is shown.
TEST_F(OutcomeTest, AFailedLoadLeavesTheLoadedSequenceEverywhere) {
    const std::wstring first = root / L"first", folder = root / L"other";
    ASSERT_TRUE(CreateDirectoryW(first.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(WriteBarFrames(first, L"key_", 1, 10, 64, 36));
    ASSERT_TRUE(WriteBarFrames(folder, L"other_", 101, 105, 48, 27));
    ASSERT_TRUE(WriteBytes(folder + L"\\notes.txt", "not a frame"));
    auto app = Launch(Quoted(first + L"\\" + FrameName(L"key_", 1)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    ChildProcess second = StartInstance(Quoted(folder));
    EXPECT_EQ(second.WaitForExit(20000).value_or(12345), 0u);
    const auto opened = TextBecomes([&] { return app->Title(); }, L"Kadrix v2 \u2014 other (5 frames)");
    KeepPicture(app->Handle(), L"folder_handed_over");
    ASSERT_TRUE(opened) << "status \"" << Narrow(app->Status()) << "\"";
    EXPECT_EQ(app->Status(), kLoadedText);
    EXPECT_EQ(app->Summary(), L"other  \u2502  5 frames  \u2502  48x27  \u2502  png");
    EXPECT_EQ(FolderOf(app->FileField()), folder);
    const Shown loaded = ShownBy(*app);
    EXPECT_EQ(loaded.rangeStart, L"101");
    EXPECT_EQ(loaded.rangeEnd, L"105");

    ChildProcess third = StartInstance(Quoted(folder + L"\\notes.txt"));
    EXPECT_EQ(third.WaitForExit(20000).value_or(12345), 0u);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kCouldNotDetect));
    KeepPicture(app->Handle(), L"failed_load_keeps_sequence");
    EXPECT_EQ(ShownBy(*app), loaded) << "after the failed load: " << Printed(ShownBy(*app)) << "\nbefore it: "
                                     << Printed(loaded);

    // Export exports what is shown: the save dialog proposes its name.
    HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "Export after a failed load opened no save dialog";
    EXPECT_EQ(DialogFileName(dialog), L"other.mp4");
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStateTimeoutMs));
}

// Enter in the path field opens what was typed or pasted, as the command
// line would; a path to nothing is said so, and the field goes back to the
// sequence on screen.
TEST_F(OutcomeTest, ATypedPathOpensWithEnter) {
    ASSERT_TRUE(WriteBarFrames(root.path, L"typed_", 7, 12, 64, 36));
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Type(kFileEdit, Quoted(root / FrameName(L"typed_", 9))));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    EXPECT_EQ(app->Title(), L"Kadrix v2 \u2014 typed (6 frames)");
    EXPECT_EQ(app->FileField(), root / FrameName(L"typed_", 9));

    const std::wstring nowhere = root / L"no such folder\\typed_0001.png";
    ASSERT_TRUE(app->Type(kFileEdit, nowhere));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, L"Nothing to open at " + nowhere + L"."));
    EXPECT_EQ(app->FileField(), root / FrameName(L"typed_", 9));
    EXPECT_EQ(app->Title(), L"Kadrix v2 \u2014 typed (6 frames)");

    // A folder: its first image, as from the command line.
    ASSERT_TRUE(app->Type(kFileEdit, root.path));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return FolderOf(app->FileField()); }, root.path));
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
}

TEST_F(OutcomeTest, AnUnnumberedPictureIsFrameOneOfOneWithItsSize) {
    ASSERT_TRUE(WriteImage(root / L"still.png", 640, 360, L"image/png"));
    auto app = Launch(Quoted(root / L"still.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    EXPECT_EQ(app->Summary(), L"still  \u2502  1 frame  \u2502  640x360  \u2502  png");
    EXPECT_EQ(app->Title(), L"Kadrix v2 \u2014 still (1 frame)");
    EXPECT_EQ(app->FrameText(), L"Frame 1");
    EXPECT_EQ(app->CounterText(), L"1 / 1 frame");
    EXPECT_EQ(app->RangeStart(), L"1");
    EXPECT_EQ(app->RangeEnd(), L"1");
}

// After an export the bar and the status line hold its result only until
// something else happens: a cancelled save dialog or a new load.
TEST_F(OutcomeTest, TheBarAndTheStatusLineNeverShowAnEarlierResult) {
    ASSERT_TRUE(WriteBarFrames(root.path, L"done_", 1, 5, 64, 36));
    ASSERT_TRUE(WriteBarFrames(root.path, L"next_", 1, 3, 64, 36));
    auto app = Launch(Quoted(root / L"done_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    const std::wstring video = root / L"done.mp4";

    ASSERT_TRUE(StartExportTo(*app, video));
    ASSERT_EQ(WaitForExportEnd(*app, kLoadedText, kExportTimeoutMs), L"Export complete!");
    EXPECT_EQ(app->ProgressPosition(), 100);
    ASSERT_NO_FATAL_FAILURE(CancelTheSaveDialog(*app));
    ExpectIdleWithEmptyBar(*app, kCancelled, "after the save dialog was cancelled");

    ASSERT_TRUE(StartExportTo(*app, video));
    ASSERT_EQ(WaitForExportEnd(*app, kCancelled, kExportTimeoutMs), L"Export complete!");
    EXPECT_EQ(app->ProgressPosition(), 100);
    ChildProcess second = StartInstance(Quoted(root / L"next_0002.png"));
    EXPECT_EQ(second.WaitForExit(20000).value_or(12345), 0u);
    ASSERT_TRUE(TextBecomes([&] { return app->Title(); }, L"Kadrix v2 \u2014 next (3 frames)"));
    ExpectIdleWithEmptyBar(*app, kLoadedText, "after a new sequence was loaded");
}

// FFmpeg's NVENC needs nvcuda.dll, which no machine without an NVIDIA driver
// has: the export fails with a long reason. The status line ends in an
// ellipsis and shows it whole as its tooltip; "Details…" appears where Cancel
// stands during an export and tells all of it, with the log a click away.
TEST_F(OutcomeTest, AFailureCanBeReadWholeAndItsLogOpened) {
    ASSERT_TRUE(WriteBarFrames(root.path, L"gpu_", 1, 5, 64, 36));
    auto app = Launch(Quoted(root / L"gpu_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    const RECT statusBefore = RectInParent(app->StatusLabel());
    const RECT cancelRect = RectInParent(app->Control(kCancelButton));
    EXPECT_FALSE(app->Visible(kDetailsButton));
    ASSERT_TRUE(app->Choose(kGpuCombo, 1));  // NVIDIA NVENC

    ASSERT_TRUE(StartExportTo(*app, root / L"gpu.mp4"));
    const std::wstring failure = WaitForExportEnd(*app, kLoadedText, kExportTimeoutMs);
    ASSERT_EQ(failure.rfind(L"FFmpeg error (exit code ", 0), 0u) << Narrow(failure);
    // FFmpeg's reason follows: more than the line can hold.
    EXPECT_NE(failure.find(L"FFmpeg said: "), std::wstring::npos) << Narrow(failure);
    KeepPicture(app->Handle(), L"failure_status_details");

    // The line is cut with an ellipsis, in its old place; Details stands where Cancel does.
    EXPECT_TRUE(GetWindowLongW(app->StatusLabel(), GWL_STYLE) & SS_ENDELLIPSIS);
    const RECT statusAfter = RectInParent(app->StatusLabel());
    EXPECT_TRUE(EqualRect(&statusBefore, &statusAfter)) << "the status line moved";
    ASSERT_TRUE(app->Visible(kDetailsButton));
    const RECT details = RectInParent(app->Control(kDetailsButton));
    EXPECT_TRUE(EqualRect(&details, &cancelRect)) << "Details is not where Cancel stands";
    EXPECT_EQ(TextOf(app->Control(kDetailsButton)), L"Detai&ls\u2026");

    // The tooltip of the status line: the whole text.
    RECT onScreen = {};
    GetWindowRect(app->StatusLabel(), &onScreen);
    app->BringToFront();
    HWND tip = nullptr;
    std::vector<std::wstring> tips;
    int moves = 0;
    WaitUntil(
        [&] {
            // The pointer comes to rest on the line (its move message told the
            // line too); the tooltip shows after a pause without moves, so the
            // pointer is moved again only now and then.
            if (moves++ % 12 == 0) {
                const int x = 40 + moves % 2, y = (onScreen.bottom - onScreen.top) / 2;
                SetCursorPos(onScreen.left + x, onScreen.top + y);
                PostMessageW(app->StatusLabel(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            }
            tips.clear();
            for (HWND w : TopLevelWindows(app->ProcessId(), TOOLTIPS_CLASSW, true)) {
                tips.push_back(TextOf(w));
                if (tips.back() == failure) tip = w;
            }
            return tip != nullptr;
        },
        kStateTimeoutMs, 250);
    EXPECT_NE(tip, nullptr) << "no tooltip with the whole failure over the status line; tooltips shown:"
                            << Printable(tips);
    SetCursorPos(0, 0);

    // Details: the whole reason, and Yes opens the log in a text editor.
    app->PostClick(kDetailsButton);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Failed", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "Details opened no message box";
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.rfind(failure, 0), 0u) << Narrow(text);
    EXPECT_NE(text.find(L"last_export.log"), std::wstring::npos) << Narrow(text);
    ASSERT_TRUE(PressDialogButton(box, IDYES));
    HWND editor = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (HWND w : TopLevelWindows(0, nullptr, true)) {
                if (TextOf(w).find(L"last_export.log") != std::wstring::npos) editor = w;
            }
            return editor != nullptr;
        },
        20000, 100))
        << "no window with last_export.log in its title opened";
    if (editor) {
        DWORD pid = 0;
        GetWindowThreadProcessId(editor, &pid);
        EXPECT_NE(pid, app->ProcessId());
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (process) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, kStateTimeoutMs);
            CloseHandle(process);
        }
    }

    // Cancelling the next save dialog is what happened last: no Details, an empty bar.
    ASSERT_NO_FATAL_FAILURE(CancelTheSaveDialog(*app));
    ExpectIdleWithEmptyBar(*app, kCancelled, "after the save dialog was cancelled");
}

}  // namespace
}  // namespace e2e
