// The Options window behind the gear button: how it opens, holds the main
// window and closes, and its switch for the "Done" popup.
#include "AppTest.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

// Dark theme (a first run's) colours of the switch's box.
constexpr uint32_t kAccent = 0x0078D4;
constexpr uint32_t kInputBackground = 0x282837;

class OptionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }

    // Presses the gear button and waits for the Options window.
    static HWND OpenOptions(KadrixWindow& app) {
        app.PostClick(kOptionsButton);
        return WaitForOptions(app.ProcessId(), kStateTimeoutMs);
    }

    // Whether the switch's box shows its tick: a pixel on the tick's long
    // stroke, which the box's fill covers when the switch is off.
    static testing::AssertionResult TickShows(HWND popupSwitch, bool shown) {
        uint32_t seen = 0;
        const uint32_t expected = shown ? kAccent : kInputBackground;
        const bool ok = WaitUntil(
            [&] {
                const Screenshot shot = CaptureClient(popupSwitch);
                const int top = (shot.height - 14) / 2;
                seen = shot.At(9, top + 7);
                return ColourDistance(seen, expected) <= 2;
            },
            kStateTimeoutMs, 50);
        if (ok) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the switch's tick should " << (shown ? "" : "not ") << "show: the box reads "
                                           << Narrow(ColourText(seen)) << " where " << Narrow(ColourText(expected))
                                           << " belongs";
    }
};

TEST_F(OptionsTest, OpensCentredHoldsTheMainWindowAndClosesEveryWay) {
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    const struct {
        const char* how;
        std::function<bool(HWND options)> close;
    } ways[] = {
        {"Close button", [](HWND options) { return PressDialogButton(options, IDOK); }},
        {"Escape", [](HWND options) { return PressKeyOn(GetDlgItem(options, kThemeList), VK_ESCAPE); }},
        {"the caption's close box", [](HWND options) { return PostMessageW(options, WM_CLOSE, 0, 0) != FALSE; }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        HWND options = OpenOptions(*app);
        ASSERT_NE(options, nullptr) << "the gear button opened no Options window";
        // 50 pixels taller than without FFmpeg: the two lines naming it.
        ExpectCentredOn(options, app->Handle(), 560, 270);
        EXPECT_FALSE(IsWindowEnabled(app->Handle())) << "the main window is usable while Options is open";

        HWND themes = GetDlgItem(options, kThemeList);
        const wchar_t* names[] = {L"Dark", L"Light", L"Retro", L"Midnight"};
        ASSERT_EQ(SendWithin(themes, CB_GETCOUNT, 0, 0), 4);
        for (int i = 0; i < 4; ++i) {
            wchar_t item[32] = {};
            SendWithin(themes, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item));
            EXPECT_EQ(std::wstring(item), names[i]);
        }
        EXPECT_EQ(SendWithin(themes, CB_GETCURSEL, 0, 0), 0) << "the current theme (Dark) is not selected";
        EXPECT_EQ(TextOf(GetDlgItem(options, kPopupSwitch)), L"Show export success popup");
        EXPECT_EQ(TextOf(GetDlgItem(options, kOwnedOkButton)), L"Close");

        // The gear again, with the main window in front: the same window
        // comes forward, no second one.
        app->BringToFront();
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app->Handle(); }, kStateTimeoutMs))
            << "could not put the main window in front";
        SendWithin(app->Control(kOptionsButton), BM_CLICK, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == options; }, kStateTimeoutMs))
            << "the open Options window did not come forward";
        ASSERT_TRUE(app->Settle());
        EXPECT_EQ(TopLevelWindows(app->ProcessId(), kOptionsClass, false), std::vector<HWND>{options});

        ASSERT_TRUE(way.close(options));
        ASSERT_TRUE(Closes(options)) << "Options did not close";
        EXPECT_TRUE(IsWindowEnabled(app->Handle())) << "the main window stays disabled after Options closed";
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app->Handle(); }, kStateTimeoutMs))
            << "the main window did not come back to the front";
    }
}

TEST_F(OptionsTest, PopupSwitchIsSavedWithEveryClick) {
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    HWND options = OpenOptions(*app);
    ASSERT_NE(options, nullptr);
    HWND popupSwitch = GetDlgItem(options, kPopupSwitch);
    EXPECT_TRUE(TickShows(popupSwitch, true)) << "on by default";

    // Each click is in the file by the time the click has been handled. The
    // file is deleted before each, so each value read was written by its click.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "second click" : "first click");
        ASSERT_TRUE(DeleteSettings());
        bool answered = false;
        SendWithin(popupSwitch, BM_CLICK, 0, 0, &answered);
        ASSERT_TRUE(answered);
        EXPECT_EQ(ReadSetting(L"showExportDone"), on ? 1 : 0) << Narrow(SettingsPath());
        EXPECT_TRUE(TickShows(popupSwitch, on));
    }

    // A normal close keeps the value the two clicks came back to.
    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(Closes(options));
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(first_.WaitForExit(30000).value_or(12345), 0u);
    EXPECT_EQ(ReadSetting(L"showExportDone"), 1);
}

// Every choice is in the settings file once it is made, so a program that
// is killed (or crashes) comes back with it. The theme and the review-copy
// lists are chosen in Options, the rest in the main window.
TEST_F(OptionsTest, EveryChoiceIsKeptWhenMadeAndSurvivesTheProgramBeingKilled) {
    constexpr int kSizeList = 1006, kBurnInList = 1007, kPlaybackCacheList = 1008;
    const struct {
        bool inOptions;
        int id;
        int index;
        const wchar_t* key;
    } choices[] = {
        {false, kFpsCombo, 3, L"fps"},       {false, kQualityCombo, 2, L"quality"}, {false, kFormatCombo, 1, L"format"},
        {false, kAlphaCombo, 1, L"alpha"},   {true, kThemeList, 2, L"theme"},       {true, kSizeList, 1, L"size"},
        {true, kBurnInList, 1, L"burnIn"},   {true, kPlaybackCacheList, 2, L"playbackCache"},
    };
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    HWND options = nullptr;
    for (const auto& c : choices) {
        SCOPED_TRACE(Narrow(c.key));
        if (c.inOptions && !options) {
            options = OpenOptions(*app);
            ASSERT_NE(options, nullptr);
        }
        ASSERT_TRUE(c.inOptions ? ChooseInList(GetDlgItem(options, c.id), c.index) : app->Choose(c.id, c.index));
        EXPECT_EQ(ReadSetting(c.key), c.index) << Narrow(SettingsPath());
    }

    ASSERT_EQ(TerminateStartedPrograms(), 1);
    auto again = Launch(L"");
    ASSERT_TRUE(again);
    options = OpenOptions(*again);
    ASSERT_NE(options, nullptr);
    for (const auto& c : choices) {
        const int shown = c.inOptions ? static_cast<int>(SendWithin(GetDlgItem(options, c.id), CB_GETCURSEL, 0, 0))
                                      : again->Selection(c.id);
        EXPECT_EQ(shown, c.index) << Narrow(c.key);
    }
}

}  // namespace
}  // namespace e2e
