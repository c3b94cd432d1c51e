// The "Done" popup after an export: only after a success with the switch on,
// never two at once, and the main window usable again once it closes.
#include <memory>

#include "AppTest.h"
#include "driver/Keyboard.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr DWORD kExportTimeoutMs = 300000;
// The message an export's worker posts to the main window when it ends:
// wParam 1 for a success, lParam its text (none here: an empty text).
constexpr UINT kExportDoneMessage = WM_APP + 2;

class DonePopupTest : public AppTest {
protected:
    static void SetUpTestSuite() {
        shortClip = std::make_unique<TempFolder>();
        framesWritten = WriteBarFrames(shortClip->path, L"short_", 1, 5, 64, 36);
    }
    static void TearDownTestSuite() { shortClip.reset(); }

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(framesWritten) << "could not write the frames";
        ASSERT_TRUE(DeleteSettings());
    }

    // In the program as built, or in a copy whose stand-in FFmpeg holds each
    // export until the test finishes it.
    std::unique_ptr<KadrixWindow> Open(const std::wstring& firstFrame, bool standIn = false) {
        auto app = standIn ? LaunchWithStandIn(Quoted(firstFrame)) : Launch(Quoted(firstFrame));
        if (!app) return nullptr;
        const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
        if (!loaded) {
            ADD_FAILURE() << loaded.message();
            return nullptr;
        }
        return app;
    }

    // Exports and waits for the end; the status text it ended with.
    std::wstring Export(KadrixWindow& app, const std::wstring& output) {
        const std::wstring before = app.Status();
        const auto started = StartExportTo(app, output);
        if (!started) {
            ADD_FAILURE() << started.message();
            return {};
        }
        return WaitForExportEnd(app, before, kExportTimeoutMs);
    }

    // Flips the popup switch in the Options window, then closes it.
    static testing::AssertionResult FlipPopupSwitch(KadrixWindow& app) {
        app.PostClick(kOptionsButton);
        HWND options = WaitForOptions(app.ProcessId(), kStateTimeoutMs);
        if (!options) return testing::AssertionFailure() << "no Options window";
        SendWithin(GetDlgItem(options, kPopupSwitch), BM_CLICK, 0, 0);
        PressDialogButton(options, IDOK);
        if (auto closed = Closes(options); !closed) return closed << " (Options stays open)";
        return testing::AssertionSuccess();
    }

    static std::unique_ptr<TempFolder> shortClip;
    static bool framesWritten;
};

std::unique_ptr<TempFolder> DonePopupTest::shortClip;
bool DonePopupTest::framesWritten = false;

TEST_F(DonePopupTest, NoPopupWithTheSwitchOffOrAfterAFailure) {
    auto app = Open(*shortClip / L"short_0001.png");
    ASSERT_TRUE(app);
    TempFolder out;
    // The switch is flipped before each export: off, then on again.
    const struct {
        const char* what;
        int switchOn;
        int gpu;  // NVIDIA NVENC (1) makes FFmpeg fail where there is no such card
        bool succeeds;
    } cases[] = {
        {"switch off", 0, 0, true},
        {"switch on again, encoder fails", 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FlipPopupSwitch(*app));
        ASSERT_EQ(ReadSetting(L"showExportDone"), c.switchOn);
        ASSERT_TRUE(app->Choose(kGpuCombo, c.gpu));
        const std::wstring ended = Export(*app, out / L"video.mp4");
        if (c.succeeds) {
            EXPECT_EQ(ended, L"Export complete!");
            EXPECT_EQ(app->ProgressPosition(), 100);
        } else {
            EXPECT_EQ(ended.rfind(L"FFmpeg error (exit code ", 0), 0u) << Narrow(ended);
            EXPECT_EQ(app->ProgressPosition(), 0);
        }
        // The ending has been handled, and a popup would have come with it.
        ASSERT_TRUE(app->Settle());
        EXPECT_EQ(FindDonePopup(app->ProcessId()), nullptr);
        EXPECT_TRUE(IsWindowEnabled(app->Handle()));
        EXPECT_TRUE(app->Enabled(kExportButton));
        EXPECT_TRUE(app->Enabled(kBrowseButton));
        EXPECT_FALSE(app->Visible(kCancelButton));
    }
}

// The popup holds the main window disabled, so no second export can be
// started from it; only the worker's message can bring a second success.
TEST_F(DonePopupTest, ASecondSuccessReplacesThePopup) {
    auto app = Open(*shortClip / L"short_0001.png");
    ASSERT_TRUE(app);
    TempFolder out;
    ASSERT_EQ(Export(*app, out / L"video.mp4"), L"Export complete!");
    HWND first = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(first, nullptr);

    ASSERT_TRUE(PostMessageW(app->Handle(), kExportDoneMessage, 1, 0));
    ASSERT_TRUE(app->Settle());
    ASSERT_TRUE(Closes(first)) << "the first popup is still there";
    HWND second = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TopLevelWindows(app->ProcessId(), kDonePopupClass, false), std::vector<HWND>{second});
    ExpectCentredOn(second, app->Handle(), 260, 140);
    EXPECT_FALSE(IsWindowEnabled(app->Handle()));
    EXPECT_EQ(app->Status(), L"");

    // Escape closes it as OK does.
    ASSERT_TRUE(PressKeyOn(GetDlgItem(second, kOwnedOkButton), VK_ESCAPE));
    ASSERT_TRUE(Closes(second)) << "Escape did not close the popup";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app->Handle()) != FALSE; }, kStateTimeoutMs));
}

TEST_F(DonePopupTest, ClosingThePopupEnablesTheMainWindowEvenWithOptionsOpen) {
    auto app = Open(*shortClip / L"short_0001.png", true);
    ASSERT_TRUE(app);
    TempFolder out;
    HWND options = StartExportWithOptionsOpen(*app, out / L"video.mp4");
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(FinishStandIn(StandInFolder(), 5));  // the whole clip
    HWND popup = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(popup, nullptr) << "no popup; the status line reads \"" << Narrow(app->Status()) << "\"";
    EXPECT_FALSE(IsWindowEnabled(app->Handle()));

    ASSERT_TRUE(PressDialogButton(popup, IDOK));
    ASSERT_TRUE(Closes(popup));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app->Handle()) != FALSE; }, kStateTimeoutMs))
        << "the main window stays disabled after the popup closed";
    EXPECT_TRUE(IsWindow(options) && IsWindowVisible(options)) << "closing the popup closed Options";

    ASSERT_TRUE(PressDialogButton(options, IDOK));
    ASSERT_TRUE(Closes(options));
    EXPECT_TRUE(IsWindowEnabled(app->Handle()));
}

// A user who waits for the popup presses Escape (or Enter) the moment it
// comes, through the keyboard, before anything else has been done to it:
// that first press closes it, wherever the focus was left in the main
// window and whether or not the popup has become the active window yet.
TEST_F(DonePopupTest, TheFirstKeyPressAsThePopupShowsClosesIt) {
    auto app = Open(*shortClip / L"short_0001.png", true);
    ASSERT_TRUE(app);
    TempFolder out;
    const struct {
        const char* what;
        WORD key;
    } presses[] = {{"Escape", VK_ESCAPE}, {"Enter", VK_RETURN}, {"Escape again", VK_ESCAPE}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        ASSERT_TRUE(HoldStandInAt(StandInFolder(), 0));
        app->BringToFront();
        ASSERT_TRUE(StartExportTo(*app, out / L"video.mp4"));
        ASSERT_TRUE(FinishStandIn(StandInFolder(), 5));
        // Pressed the moment the popup exists, before the system may have
        // made it the active window.
        HWND popup = nullptr;
        WaitUntil(
            [&] {
                const std::vector<HWND> popups = TopLevelWindows(app->ProcessId(), kDonePopupClass, false);
                popup = popups.empty() ? nullptr : popups.front();
                return popup != nullptr;
            },
            kStateTimeoutMs, 1);
        ASSERT_NE(popup, nullptr) << "no popup; the status line reads \"" << Narrow(app->Status()) << "\"";
        ASSERT_TRUE(PressKey(press.key));
        ASSERT_TRUE(Closes(popup)) << "the first " << press.what << " left the popup open";
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app->Handle()) != FALSE; }, kStateTimeoutMs));
    }
}

}  // namespace
}  // namespace e2e
