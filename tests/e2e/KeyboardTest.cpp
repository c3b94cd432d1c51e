// The window from the keyboard alone: Tab and Shift+Tab in reading order,
// the Alt shortcuts, Enter on buttons and in the path field, Escape during an
// export, and open drop-down lists that keep their keys.
#include "AppTest.h"
#include "driver/Keyboard.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

std::string Name(const KadrixWindow& app, HWND control) {
    if (!control) return "nothing";
    const int id = GetDlgCtrlID(control);
    return Narrow(ClassOf(control)) + " " + std::to_string(id) + (GetParent(control) == app.Handle() ? "" : " (not the main window's)");
}

class KeyboardTest : public AppTest {
protected:
    std::unique_ptr<KadrixWindow> Open(int first = 1, int last = 10) {
        if (!DeleteSettings() || !WriteBarFrames(frames.path, L"key_", first, last, 64, 36)) {
            ADD_FAILURE() << "could not prepare the frames";
            return nullptr;
        }
        auto app = Launch(Quoted(frames / FrameName(L"key_", first)));
        if (!app) return nullptr;
        const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
        if (!loaded) {
            ADD_FAILURE() << "status: " << loaded.message();
            return nullptr;
        }
        return app;
    }

    // The control that has the focus after key, once the program has handled it.
    HWND After(KadrixWindow& app, UINT key) {
        EXPECT_TRUE(app.PostKey(key));
        EXPECT_TRUE(app.Settle());
        return app.Focused();
    }

    TempFolder frames;
};

TEST_F(KeyboardTest, TabWalksEveryControlInReadingOrderAndSkipsWhatCannotTakeTheFocus) {
    auto app = Open();
    ASSERT_TRUE(app);
    HWND file = app->Control(kFileEdit);
    ASSERT_TRUE(app->Focus(file));
    // Cancel and "Details…" are hidden while idle, and so is the sound's ×
    // while no sound is chosen.
    const int order[] = {kBrowseButton, kOptionsButton, kTimeline,   kSoundButton,    kFpsCombo,     kFormatCombo,
                         kQualityCombo, kGpuCombo,      kCodecCombo, kRangeStartEdit, kRangeEndEdit, kPresetCombo,
                         kAlphaCombo,   kExportButton,  kFileEdit};
    for (int id : order) {
        HWND reached = After(*app, VK_TAB);
        ASSERT_EQ(reached, app->Control(id)) << "Tab should reach control " << id << ", reached " << Name(*app, reached);
    }
    // A field reached by Tab has its text selected, ready to be typed over.
    for (int i = 0; i < 10; ++i) After(*app, VK_TAB);
    ASSERT_EQ(app->Focused(), app->Control(kRangeStartEdit));
    const auto selection = static_cast<DWORD>(SendWithin(app->Control(kRangeStartEdit), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    EXPECT_EQ(HIWORD(selection), app->RangeStart().size()) << "the range field's text is not selected";

    // WebM locks GPU Accel, Codec and Preset: Tab passes them by.
    ASSERT_TRUE(app->Choose(kFormatCombo, 2));
    ASSERT_TRUE(app->Focus(app->Control(kFormatCombo)));
    EXPECT_EQ(After(*app, VK_TAB), app->Control(kQualityCombo));
    EXPECT_EQ(After(*app, VK_TAB), app->Control(kRangeStartEdit)) << "the locked GPU Accel and Codec were not skipped";
    EXPECT_EQ(After(*app, VK_TAB), app->Control(kRangeEndEdit));
    EXPECT_EQ(After(*app, VK_TAB), app->Control(kAlphaCombo)) << "the locked Preset was not skipped";

    // Shift+Tab from a real keyboard goes back the same way.
    app->BringToFront();
    ASSERT_TRUE(app->Focus(app->Control(kQualityCombo)));
    ASSERT_TRUE(PressChord({VK_SHIFT}, VK_TAB));
    ASSERT_TRUE(WaitUntil([&] { return app->Focused() == app->Control(kFormatCombo); }, kStateTimeoutMs))
        << "Shift+Tab from Quality reached " << Name(*app, app->Focused());
    ASSERT_TRUE(PressChord({VK_SHIFT}, VK_TAB));
    ASSERT_TRUE(WaitUntil([&] { return app->Focused() == app->Control(kFpsCombo); }, kStateTimeoutMs))
        << "Shift+Tab from Format reached " << Name(*app, app->Focused());
    ASSERT_TRUE(PressChord({VK_SHIFT}, VK_TAB));
    EXPECT_TRUE(WaitUntil([&] { return app->Focused() == app->Control(kSoundButton); }, kStateTimeoutMs))
        << "Shift+Tab from Frame Rate reached " << Name(*app, app->Focused());
}

TEST_F(KeyboardTest, AltShortcutsReachTheirFieldsAndPressTheirButtons) {
    auto app = Open();
    ASSERT_TRUE(app);
    app->BringToFront();
    const struct {
        WORD letter;
        int id;
    } fields[] = {{'Q', kQualityCombo}, {'R', kRangeStartEdit}, {'T', kRangeEndEdit}, {'A', kAlphaCombo},
                  {'F', kFpsCombo},     {'O', kFormatCombo},    {'D', kCodecCombo},   {'I', kFileEdit}};
    for (const auto& field : fields) {
        ASSERT_TRUE(PressChord({VK_MENU}, field.letter));
        EXPECT_TRUE(WaitUntil([&] { return app->Focused() == app->Control(field.id); }, kStateTimeoutMs))
            << "Alt+" << static_cast<char>(field.letter) << " reached " << Name(*app, app->Focused());
    }
    // Alt+O and Alt+I reach their fields and leave the timeline alone.
    EXPECT_EQ(app->FrameText(), L"Frame 1");
    EXPECT_EQ(app->RangeStart(), L"1");
    EXPECT_EQ(app->RangeEnd(), L"10");

    // A locked list's shortcut does nothing.
    ASSERT_TRUE(app->Choose(kFormatCombo, 2));
    ASSERT_TRUE(app->Focus(app->Control(kFpsCombo)));
    ASSERT_TRUE(PressChord({VK_MENU}, 'D'));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Focused(), app->Control(kFpsCombo));

    // Alt+B presses Browse: its dialog opens.
    ASSERT_TRUE(PressChord({VK_MENU}, 'B'));
    HWND browse = WaitForTopLevel(app->ProcessId(), L"#32770", L"Select any image from the sequence", kStateTimeoutMs);
    ASSERT_NE(browse, nullptr) << "Alt+B opened no open dialog";
    ASSERT_TRUE(PressDialogButton(browse, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(browse); }, kStateTimeoutMs));
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
    auto app = Open();
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Focus(app->Control(kExportButton)));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "Enter on Export opened no save dialog";
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStateTimeoutMs));

    ASSERT_TRUE(app->Focus(app->Control(kOptionsButton)));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr) << "Enter on the gear button opened no Options window";
    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(options); }, kStateTimeoutMs));
}

// The timeline is a stop of its own, shows that it has the focus, and moves
// with its keys; a closed list still lets them through, an open one keeps them.
TEST_F(KeyboardTest, TheTimelineTakesTheFocusAndAnOpenListKeepsItsKeys) {
    auto app = Open();
    ASSERT_TRUE(app);
    HWND timeline = app->Control(kTimeline);
    ASSERT_TRUE(app->Focus(app->Control(kOptionsButton)));
    HWND reached = After(*app, VK_TAB);
    KeepPicture(app->Handle(), L"tab_to_timeline");
    ASSERT_EQ(reached, timeline) << "Tab from the gear button reached " << Name(*app, reached);
    ASSERT_TRUE(app->PostKey(VK_END));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->FrameText(), L"Frame 10");
    // The focus rectangle: dotted along the timeline's top row.
    const Screenshot focused = CaptureClientSettled(timeline);
    ASSERT_FALSE(focused.Empty());
    int changes = 0;
    for (int x = 1; x < focused.width; ++x) changes += focused.At(x, 0) != focused.At(x - 1, 0);
    EXPECT_GT(changes, focused.width / 4) << "no dotted focus line along the focused timeline's top";
    KeepScreenshot(focused, L"timeline_focused");

    HWND preset = app->Control(kPresetCombo);
    const int presetBefore = app->Selection(kPresetCombo);
    ASSERT_TRUE(app->Focus(preset));
    ASSERT_TRUE(app->PostKey(VK_HOME));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->FrameText(), L"Frame 1") << "Home on a closed list drives the timeline";
    EXPECT_EQ(app->Selection(kPresetCombo), presetBefore);

    SendWithin(preset, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(WaitUntil([&] { return SendWithin(preset, CB_GETDROPPEDSTATE, 0, 0) != 0; }, kStateTimeoutMs));
    ASSERT_TRUE(app->PostKey(VK_END));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->FrameText(), L"Frame 1") << "End in the open Preset list moved the timeline";
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(app->Settle());
    EXPECT_TRUE(WaitUntil([&] { return SendWithin(preset, CB_GETDROPPEDSTATE, 0, 0) == 0; }, kStateTimeoutMs));
    EXPECT_EQ(app->Selection(kPresetCombo), static_cast<int>(SendWithin(preset, CB_GETCOUNT, 0, 0)) - 1)
        << "End and Enter in the open list chose its last row";
    EXPECT_EQ(app->FrameText(), L"Frame 1");
}

// A keyboard and nothing else: open a frame by typing its path, set a range,
// choose MOV, export, close the "Done" popup. Real key presses, as a user's.
TEST_F(KeyboardTest, AKeyboardAloneOpensSetsARangeChoosesMovAndExports) {
    ASSERT_TRUE(DeleteSettings());
    ASSERT_TRUE(WriteBarFrames(frames.path, L"key_", 1, 10, 64, 36));
    const std::wstring video = frames / L"keys.mov";
    const std::wstring log = FolderOf(SettingsPath()) + L"\\last_export.log";
    DeleteFileW(log.c_str());
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    app->BringToFront();
    ASSERT_TRUE(CaptureClientSettled(app->Handle()).width > 0);
    auto focusReaches = [&](int id) { return WaitUntil([&] { return app->Focused() == app->Control(id); }, kStateTimeoutMs); };

    ASSERT_TRUE(PressChord({VK_MENU}, 'I'));
    ASSERT_TRUE(focusReaches(kFileEdit)) << "Alt+I reached " << Name(*app, app->Focused());
    ASSERT_TRUE(TypeText(frames / FrameName(L"key_", 2)));
    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    ASSERT_TRUE(PressChord({VK_MENU}, 'R'));
    ASSERT_TRUE(focusReaches(kRangeStartEdit));
    ASSERT_TRUE(TypeText(L"3"));
    ASSERT_TRUE(PressChord({VK_MENU}, 'T'));
    ASSERT_TRUE(focusReaches(kRangeEndEdit));
    ASSERT_TRUE(TypeText(L"8"));
    ASSERT_TRUE(TextBecomes([&] { return app->RangeStart() + L"-" + app->RangeEnd(); }, L"3-8", kStateTimeoutMs));

    ASSERT_TRUE(PressChord({VK_MENU}, 'O'));
    ASSERT_TRUE(focusReaches(kFormatCombo));
    ASSERT_TRUE(PressKey(VK_DOWN));
    ASSERT_TRUE(WaitUntil([&] { return app->Selection(kFormatCombo) == 1; }, kStateTimeoutMs)) << "Down did not choose MOV";
    KeepPicture(app->Handle(), L"keyboard_only_run");

    ASSERT_TRUE(PressChord({VK_MENU}, 'E'));
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "Alt+E opened no save dialog";
    ASSERT_TRUE(WaitUntil([&] { return DialogFileName(dialog) == L"key.mov"; }, kStateTimeoutMs))
        << "the dialog proposes \"" << Narrow(DialogFileName(dialog)) << "\"";
    // The proposed name, selected from its end to its start, is typed over.
    ASSERT_TRUE(PressKey(VK_END));
    ASSERT_TRUE(PressChord({VK_SHIFT}, VK_HOME));
    ASSERT_TRUE(TypeText(video));
    ASSERT_TRUE(WaitUntil([&] { return DialogFileName(dialog) == video; }, kStateTimeoutMs))
        << "the dialog's name reads \"" << Narrow(DialogFileName(dialog)) << "\"";
    ASSERT_TRUE(PressKey(VK_RETURN));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kStateTimeoutMs)) << "Enter did not save";

    ASSERT_EQ(WaitForExportEnd(*app, kLoadedText, 120000), L"Export complete!");
    HWND popup = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == popup; }, kStateTimeoutMs));
    ASSERT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(popup); }, kStateTimeoutMs)) << "Escape did not close the Done popup";

    EXPECT_GT(ReadBytes(video).size(), 1000u);
    // Frames 3 to 8 of the sequence: six frames from number 3.
    const std::string commands = ReadBytes(log);
    EXPECT_NE(commands.find("-start_number 3 "), std::string::npos) << commands;
    EXPECT_NE(commands.find("-vframes 6 "), std::string::npos) << commands;
    EXPECT_NE(commands.find("keys.mov"), std::string::npos) << commands;
}

// Escape during an export does what Cancel does: the export stops, "Export
// cancelled." and the video that was there before is kept byte for byte.
// With nothing running it changes nothing. The stand-in FFmpeg holds each
// export until Escape has been pressed.
TEST_F(KeyboardTest, EscapeCancelsARunningExportAndOtherwiseDoesNothing) {
    ASSERT_TRUE(DeleteSettings());
    ASSERT_TRUE(WriteBarFrames(frames.path, L"key_", 1, 10, 64, 36));
    auto app = LaunchWithStandIn(Quoted(frames / FrameName(L"key_", 1)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    const std::wstring video = frames / L"old.mp4";
    const std::string oldVideo = "the video a user made yesterday";
    ASSERT_TRUE(WriteBytes(video, oldVideo));

    // Idle: Escape on the focused timeline leaves everything as it was.
    auto state = [&] {
        return app->Status() + L"|" + app->FrameText() + L"|" + app->RangeStart() + L"-" + app->RangeEnd() +
               L"|" + std::to_wstring(app->ProgressPosition()) + (app->Visible(kCancelButton) ? L"|cancel" : L"");
    };
    ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
    ASSERT_TRUE(app->PostKey(VK_END));
    ASSERT_TRUE(app->Settle());
    const std::wstring idle = state();
    const std::string windowsBefore = DescribeTopLevels(app->ProcessId());
    ASSERT_TRUE(app->PostKey(VK_ESCAPE));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(state(), idle) << "Escape changed the idle window";
    EXPECT_EQ(app->Focused(), app->Control(kTimeline));
    EXPECT_EQ(DescribeTopLevels(app->ProcessId()), windowsBefore) << "Escape opened or closed a window";

    const struct {
        const char* what;
        bool realKey;  // a key press through the system's input, else posted to the focused control
    } presses[] = {{"a real Escape where Export left the focus", true}, {"Escape posted to the focused timeline", false}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        ASSERT_TRUE(HoldStandInAt(StandInFolder(), 4));
        HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
        ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
        ASSERT_TRUE(SetDialogFileName(dialog, video));
        bool asked = false;
        ASSERT_TRUE(ConfirmSaveDialog(dialog, IDYES, kStateTimeoutMs, &asked));
        EXPECT_TRUE(asked) << "saving over the old video asked nothing";
        ASSERT_TRUE(TextBecomes([&] { return app->Status().substr(0, 12); }, L"Encoding... ", kStateTimeoutMs));
        ASSERT_TRUE(app->Visible(kCancelButton));

        if (press.realKey) {
            app->BringToFront();
            ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app->Handle(); }, 5000))
                << "the main window did not come to the front";
            ASSERT_TRUE(PressKey(VK_ESCAPE));
        } else {
            ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
            ASSERT_TRUE(app->PostKey(VK_ESCAPE));
        }
        // The stand-in would go on reporting frame 4 for ever: only a cancel ends it.
        const std::vector<std::wstring> seen =
            TextsUntil([&] { return app->Status(); }, L"Export cancelled.", kStateTimeoutMs);
        ASSERT_EQ(seen.back(), L"Export cancelled.") << "status texts after Escape:" << Printable(seen);
        ASSERT_TRUE(app->Settle());
        EXPECT_FALSE(app->Visible(kCancelButton));
        EXPECT_TRUE(app->Enabled(kExportButton));
        EXPECT_EQ(app->ProgressPosition(), 0);
        EXPECT_EQ(FindDonePopup(app->ProcessId()), nullptr) << "a cancelled export shows no popup";
        EXPECT_TRUE(Eventually("no FFmpeg left running under the program",
                               [&] { return ChildrenOf(app->ProcessId(), L"ffmpeg.exe").empty(); },
                               [&] { return std::to_string(ChildrenOf(app->ProcessId(), L"ffmpeg.exe").size()) + " still running"; }));
        EXPECT_EQ(ReadBytes(video), oldVideo) << "the old video was not kept as it was";
    }

    // After the cancel nothing runs: Escape again changes nothing.
    const std::wstring cancelled = state();
    ASSERT_TRUE(app->PostKey(VK_ESCAPE));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(state(), cancelled) << "Escape changed the window after the cancel";
    EXPECT_EQ(ReadBytes(video), oldVideo);
}

}  // namespace
}  // namespace e2e
