// A theme picked in the Options window repaints the main window, Options and
// the "Done" popup at once: read back from the screen at points whose colour
// the theme alone decides.
#include <string>
#include <vector>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// The Options window's line naming the FFmpeg's version, and how long the
// program may take asking ffmpeg.exe (three starts of it under Wine).
constexpr int kFfmpegVersionLine = 1003;
constexpr DWORD kFfmpegAnswerTimeoutMs = 90000;

struct Palette {
    const wchar_t* name;  // as the theme list shows it, at the theme's index
    uint32_t background;
    uint32_t border;
    uint32_t accent;
};

constexpr Palette kThemes[] = {
    {L"Dark", 0x121218, 0x323241, 0x0078D4},
    {L"Light", 0xF0F0F5, 0xC8C8D2, 0x0064C8},
    {L"Retro", 0xC0C0C0, 0x808080, 0x000080},
    {L"Midnight", 0x0F0A1E, 0x3C2D64, 0x8250E6},
};

// GDI fills come back from a 24-bit screen as they were asked for.
constexpr int kTolerance = 2;

struct Probe {
    std::string what;
    int x, y;  // in the window's client area
    uint32_t Palette::*colour;
};

// The probes of one window, checked on one picture of it.
struct Sight {
    HWND window;
    std::vector<Probe> probes;
    // When set, some pixel in this client rectangle has that colour (a glyph's
    // solid strokes).
    RECT inkArea = {0, 0, 0, 0};
    uint32_t Palette::*ink = nullptr;
};

std::string Mismatches(const Screenshot& shot, const Sight& sight, const Palette& palette) {
    if (shot.Empty()) return " no picture;";
    std::string wrong;
    for (const auto& probe : sight.probes) {
        const uint32_t seen = shot.At(probe.x, probe.y);
        const uint32_t expected = palette.*probe.colour;
        if (ColourDistance(seen, expected) > kTolerance) {
            wrong += " " + probe.what + " at (" + std::to_string(probe.x) + ", " + std::to_string(probe.y) + ") is " +
                     Narrow(ColourText(seen)) + ", not " + Narrow(ColourText(expected)) + ";";
        }
    }
    if (sight.ink) {
        bool found = false;
        for (int y = sight.inkArea.top; y < sight.inkArea.bottom && !found; ++y) {
            for (int x = sight.inkArea.left; x < sight.inkArea.right && !found; ++x) {
                found = ColourDistance(shot.At(x, y), palette.*sight.ink) <= kTolerance;
            }
        }
        if (!found) wrong += " the check mark has no pixel of " + Narrow(ColourText(palette.*sight.ink)) + ";";
    }
    return wrong;
}

// Looks until the window shows the palette at every probe (a repaint, or a
// window uncovered by bringing it to the front, takes a moment) or timeoutMs
// passes. Empty when it does; otherwise what the last picture showed.
std::string ShowsPalette(const Sight& sight, const Palette& palette, Screenshot* shot, DWORD timeoutMs = kStateTimeoutMs) {
    std::string wrong;
    WaitUntil(
        [&] {
            *shot = CaptureClient(sight.window);
            wrong = Mismatches(*shot, sight, palette);
            return wrong.empty();
        },
        timeoutMs, 50);
    return wrong;
}

std::wstring Lowercase(std::wstring text) {
    for (auto& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

bool SameSize(const std::wstring& a, const std::wstring& b) {
    WIN32_FILE_ATTRIBUTE_DATA first{}, second{};
    return GetFileAttributesExW(a.c_str(), GetFileExInfoStandard, &first) &&
           GetFileAttributesExW(b.c_str(), GetFileExInfoStandard, &second) &&
           first.nFileSizeLow == second.nFileSizeLow && first.nFileSizeHigh == second.nFileSizeHigh;
}

class ThemeTest : public AppTest {
protected:
    // The pictures kept here are the README's: they show folders a user
    // could have (the frames in C:\Renders\shot, FFmpeg chosen from
    // C:\FFmpeg\bin), none of the machine that took them.
    static void SetUpTestSuite() {
        RemoveTree(kFramesFolder);
        CreateDirectoryW(L"C:\\Renders", nullptr);
        CreateDirectoryW(kFramesFolder, nullptr);
        framesWritten = WriteBarFrames(kFramesFolder, L"shot_", 1, 120, 640, 360);
        CreateDirectoryW(L"C:\\FFmpeg", nullptr);
        CreateDirectoryW(L"C:\\FFmpeg\\bin", nullptr);
        // A copy, not a hard link: Wine refuses to delete or replace a file
        // while the same file runs under another name, and other tests run
        // the built ffmpeg.exe at the same time. A copy a run before this one
        // could not delete is the same program, and does.
        const std::wstring built = FolderOf(AppPath()) + L"\\ffmpeg.exe";
        DeleteFileW(kFfmpeg);
        ffmpegPlaced = CopyFileW(built.c_str(), kFfmpeg, FALSE) || SameSize(built, kFfmpeg);
    }
    static void TearDownTestSuite() {
        RemoveTree(kFramesFolder);
        RemoveDirectoryW(L"C:\\Renders");
        DeleteFileW(kFfmpeg);
        RemoveDirectoryW(L"C:\\FFmpeg\\bin");
        RemoveDirectoryW(L"C:\\FFmpeg");
    }

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(framesWritten) << "could not write the frames";
        ASSERT_TRUE(ffmpegPlaced) << "could not put ffmpeg.exe in C:\\FFmpeg\\bin";
        ASSERT_TRUE(DeleteSettings());
    }

    // In the program as built with FFmpeg chosen in Options, or in a copy
    // whose stand-in FFmpeg (beside it, so no choice is stored) holds each
    // export until the test finishes it.
    std::unique_ptr<KadrixWindow> OpenFrames(bool standIn = false) {
        const std::wstring first = Quoted(std::wstring(kFramesFolder) + L"\\shot_0001.png");
        if (!standIn && !WriteSettingText(L"ffmpegPath", kFfmpeg)) {
            ADD_FAILURE() << "could not store the chosen FFmpeg";
            return nullptr;
        }
        auto app = standIn ? LaunchWithStandIn(first) : Launch(first);
        if (!app) return nullptr;
        const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
        if (!loaded) {
            ADD_FAILURE() << loaded.message();
            return nullptr;
        }
        return app;
    }

    // Points of the main window away from the middle, where Options and the
    // popup stand.
    static std::vector<Sight> MainWindowSights(const KadrixWindow& app) {
        const SIZE main = app.ClientSize();
        const SIZE timeline = app.TimelineSize();
        const SIZE button = ClientSizeOf(app.Control(kExportButton));
        return {
            {app.Handle(),
             {{"window background, top left", 5, 5, &Palette::background},
              {"window background, bottom right", main.cx - 5, main.cy - 5, &Palette::background},
              {"upper separator", 20, main.cy - 216, &Palette::border},
              {"lower separator", 20, main.cy - 82, &Palette::border}}},
            // The range starts in the middle: the track shows left of it.
            {app.Control(kTimeline),
             {{"timeline track", 30, timeline.cy / 2, &Palette::border},
              {"range band", timeline.cx - 30, timeline.cy / 2, &Palette::accent}}},
            {app.Control(kExportButton), {{"Export button face", 4, button.cy / 2, &Palette::accent}}},
        };
    }

    static Sight OptionsSight(HWND options) {
        return {options,
                {{"Options background", 5, 5, &Palette::background},
                 {"Options separator", 140, 40, &Palette::border},
                 {"Options background, bottom right", 295, 175, &Palette::background}}};
    }

    static Sight PopupSight(HWND popup) {
        const SIZE size = ClientSizeOf(popup);
        Sight sight{popup,
                    {{"popup border, top left", 0, 0, &Palette::accent},
                     {"popup border, bottom right", size.cx - 1, size.cy - 1, &Palette::accent},
                     {"popup background", 5, 5, &Palette::background}}};
        sight.inkArea = RectInParent(GetDlgItem(popup, kDoneGlyph));
        sight.ink = &Palette::accent;
        return sight;
    }

    static constexpr const wchar_t* kFramesFolder = L"C:\\Renders\\shot";
    static constexpr const wchar_t* kFfmpeg = L"C:\\FFmpeg\\bin\\ffmpeg.exe";
    static bool framesWritten;
    static bool ffmpegPlaced;
};

bool ThemeTest::framesWritten = false;
bool ThemeTest::ffmpegPlaced = false;

TEST_F(ThemeTest, EveryThemeRepaintsTheMainWindowOptionsAndThePopupAtOnce) {
    auto app = OpenFrames(true);
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"61"));
    TempFolder out;
    HWND options = StartExportWithOptionsOpen(*app, out / L"themes.mp4");
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(FinishStandIn(StandInFolder()));
    HWND popup = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(popup, nullptr) << "no \"Done\" popup; the status line reads \"" << Narrow(app->Status()) << "\"";
    ASSERT_TRUE(IsWindow(options));

    std::vector<Sight> sights = MainWindowSights(*app);
    sights.push_back(OptionsSight(options));
    sights.push_back(PopupSight(popup));

    // Each a change from the one before; Dark last, for the pictures kept.
    for (int theme : {1, 2, 3, 0}) {
        const Palette& palette = kThemes[theme];
        SCOPED_TRACE(Narrow(palette.name));
        ASSERT_TRUE(ChooseInList(GetDlgItem(options, kThemeList), theme));
        for (const auto& sight : sights) {
            Screenshot shot;
            const std::string wrong = ShowsPalette(sight, palette, &shot);
            EXPECT_TRUE(wrong.empty()) << Narrow(ClassOf(sight.window)) << ":" << wrong;
            if (!wrong.empty()) {
                KeepScreenshot(shot, L"theme_mismatch_" + Lowercase(palette.name) + L"_" + ClassOf(sight.window));
            }
        }
    }
    KeepPicture(popup, L"done_popup");
}

// The theme outlives the Options window and reaches the settings file as
// soon as it is chosen (a missing key reads as Dark). Keeps a picture of
// each theme.
TEST_F(ThemeTest, ChosenThemeStaysAfterOptionsClosesAndIsSavedAtOnce) {
    auto app = OpenFrames();
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"61"));
    const std::vector<Sight> sights = MainWindowSights(*app);
    for (int theme : {0, 1, 2, 3}) {
        const Palette& palette = kThemes[theme];
        SCOPED_TRACE(Narrow(palette.name));
        app->PostClick(kOptionsButton);
        HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
        ASSERT_NE(options, nullptr);
        ASSERT_TRUE(ChooseInList(GetDlgItem(options, kThemeList), theme));
        if (theme == 0) {
            // The picture names the FFmpeg in use once the program has asked
            // it; FfmpegBuildTest holds the line to its text.
            HWND version = GetDlgItem(options, kFfmpegVersionLine);
            if (!WaitUntil([&] { return TextOf(version) != L"FFmpeg (version unknown)"; }, kFfmpegAnswerTimeoutMs, 50))
                std::printf("the options picture names no FFmpeg version: the program's question went unanswered\n");
            KeepPicture(options, L"options");
        }
        ASSERT_TRUE(PressDialogButton(options, IDOK));
        ASSERT_TRUE(Closes(options));
        EXPECT_EQ(ReadSetting(L"theme", 0), theme);
        for (const auto& sight : sights) {
            Screenshot shot;
            const std::string wrong = ShowsPalette(sight, palette, &shot);
            EXPECT_TRUE(wrong.empty()) << Narrow(ClassOf(sight.window)) << ":" << wrong;
        }
        KeepPicture(app->Handle(), L"main_" + Lowercase(palette.name));
    }
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    ASSERT_EQ(first_.WaitForExit(kStateTimeoutMs).value_or(12345), 0u);
    EXPECT_EQ(ReadSetting(L"theme"), 3);
}

}  // namespace
}  // namespace e2e
