// The main window on a screen of 144 DPI (150%): the prefix's LogPixels is
// set for one test and put back afterwards. Wine reads it when a program
// starts, so the program started afterwards sees a 150% screen while this
// test program, started before, still thinks in 96.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr uint32_t kBackground = 0x121218;  // the Dark theme of a first run
constexpr uint32_t kAccent = 0x0078D4;
constexpr uint32_t kHighlight = 0xFFFFFF;

// HKCU\Control Panel\Desktop LogPixels, the screen DPI Wine gives programs
// started while it is set; the value it had (or its absence) comes back at
// the end of the scope, whatever the test did.
class ScreenDpiSetting {
public:
    explicit ScreenDpiSetting(DWORD dpi) {
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                            nullptr, &key_, nullptr) != ERROR_SUCCESS) {
            key_ = nullptr;
            return;
        }
        DWORD old = 0, size = sizeof old, type = 0;
        if (RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD) {
            previous_ = old;
        }
        set_ = RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi) ==
               ERROR_SUCCESS;
    }
    ~ScreenDpiSetting() {
        if (!key_) return;
        if (previous_) {
            const DWORD old = *previous_;
            RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old), sizeof old);
        } else {
            RegDeleteValueW(key_, L"LogPixels");
        }
        RegCloseKey(key_);
    }
    ScreenDpiSetting(const ScreenDpiSetting&) = delete;
    ScreenDpiSetting& operator=(const ScreenDpiSetting&) = delete;
    bool Set() const { return set_; }

private:
    HKEY key_ = nullptr;
    std::optional<DWORD> previous_;
    bool set_ = false;
};

// This thread reads the other program's windows in its device pixels: an
// unaware thread would get them scaled to its own 96 DPI.
class PerMonitorAwareThread {
public:
    PerMonitorAwareThread() {
        using SetContext = HANDLE(WINAPI*)(HANDLE);
        set_ = reinterpret_cast<SetContext>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
        // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE
        if (set_) previous_ = set_(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3)));
    }
    ~PerMonitorAwareThread() {
        if (set_ && previous_) set_(previous_);
    }
    PerMonitorAwareThread(const PerMonitorAwareThread&) = delete;
    PerMonitorAwareThread& operator=(const PerMonitorAwareThread&) = delete;

private:
    HANDLE(WINAPI* set_)(HANDLE) = nullptr;
    HANDLE previous_ = nullptr;
};

// Every child of the main window that the layout places, by a name that does
// not depend on where it is: the control id, or for the captions their text.
std::map<std::wstring, RECT> PlacedChildren(HWND main) {
    std::map<std::wstring, RECT> placed;
    for (HWND child : ChildrenTopDown(main)) {
        if (!IsWindowVisible(child)) continue;  // Cancel: hidden until an export
        const int id = GetDlgCtrlID(child);
        std::wstring name = id != 0 ? L"id " + std::to_wstring(id) : L"caption " + TextOf(child);
        if (id == 0 && TextOf(child).empty()) continue;  // an empty label: its text tells nothing apart
        placed[name] = RectInParent(child);
    }
    return placed;
}

bool IsComboBox(HWND main, const std::wstring& name) {
    for (HWND child : ChildrenTopDown(main)) {
        if (GetDlgCtrlID(child) != 0 && name == L"id " + std::to_wstring(GetDlgCtrlID(child)))
            return _wcsicmp(ClassOf(child).c_str(), L"ComboBox") == 0;
    }
    return false;
}

// Rows of rect in shot holding a pixel clearly unlike the background: the
// height the text drawn there takes up.
int InkRows(const Screenshot& shot, const RECT& rect) {
    int rows = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (ColourDistance(shot.At(x, y), kBackground) > 60) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// The whole client area even when it is taller than the screen: captured
// twice, once with its top at the top of the screen and once with its bottom
// at the bottom, and put together.
Screenshot CaptureTallClient(HWND main) {
    RECT window = {};
    GetWindowRect(main, &window);
    POINT origin = {0, 0};
    ClientToScreen(main, &origin);
    RECT client = {};
    GetClientRect(main, &client);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int offsetX = origin.x - window.left, offsetY = origin.y - window.top;
    auto captureWithClientAt = [&](int clientTop) {
        SetWindowPos(main, nullptr, -offsetX, clientTop - offsetY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Each try compares its picture with the one before, taken a poll apart.
        Screenshot before, now;
        WaitUntil(
            [&] {
                before = std::move(now);
                now = CaptureClient(main);
                return !now.Empty() && now.pixels == before.pixels;
            },
            kStateTimeoutMs, 200);
        return now;
    };
    Screenshot top = captureWithClientAt(0);
    if (client.bottom <= screenHeight || top.Empty()) return top;
    const int shift = client.bottom - screenHeight;
    const Screenshot bottom = captureWithClientAt(-shift);
    if (bottom.Empty()) return top;
    for (int y = screenHeight; y < top.height; ++y) {
        for (int x = 0; x < top.width; ++x) {
            top.pixels[static_cast<size_t>(y) * top.width + x] = bottom.At(x, y);
        }
    }
    return top;
}

class HighDpiTest : public AppTest {
protected:
    // The program on the bar frames, loaded, with settings of a first run.
    std::unique_ptr<KadrixWindow> OpenFrames() {
        if (!DeleteSettings()) {
            ADD_FAILURE() << "could not remove the settings";
            return nullptr;
        }
        auto app = Launch(Quoted(frames_ / FrameName(L"dpi_", 1)));
        if (!app) return nullptr;
        const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
        if (!loaded) {
            ADD_FAILURE() << loaded.message();
            return nullptr;
        }
        return app;
    }

    void Close(KadrixWindow& app) {
        PostMessageW(app.Handle(), WM_CLOSE, 0, 0);
        EXPECT_TRUE(first_.WaitForExit(kStateTimeoutMs).has_value()) << "the program did not end after WM_CLOSE";
    }

    TempFolder frames_;
};

TEST_F(HighDpiTest, At144DpiEverySizeOfTheMainWindowIsOneAndAHalfTimesAsLarge) {
    PerMonitorAwareThread aware;
    ASSERT_TRUE(WriteBarFrames(frames_.path, L"dpi_", 1, 5, 192, 108, true));

    // At 96 DPI first: the sizes to compare with, from the program itself.
    std::map<std::wstring, RECT> at96;
    int fileInk96 = 0;
    {
        auto app = OpenFrames();
        ASSERT_TRUE(app);
        ASSERT_EQ(app->ClientSize().cx, 660);
        ASSERT_EQ(app->ClientSize().cy, 700);
        at96 = PlacedChildren(app->Handle());
        const Screenshot shot = CaptureClientSettled(app->Handle());
        fileInk96 = InkRows(shot, at96[L"caption F&ile:"]);
        Close(*app);
    }
    ASSERT_GE(at96.size(), 25u) << "too few controls found at 96 DPI";

    ScreenDpiSetting screen(144);
    ASSERT_TRUE(screen.Set()) << "could not set LogPixels";
    auto app = OpenFrames();
    ASSERT_TRUE(app);
    const SIZE client = app->ClientSize();
    EXPECT_EQ(client.cx, 990);
    EXPECT_EQ(client.cy, 1050);

    // Every figure is rounded once from its 96-DPI size, so a pixel of slack.
    const std::map<std::wstring, RECT> at144 = PlacedChildren(app->Handle());
    EXPECT_EQ(at144.size(), at96.size());
    auto closeTo = [](LONG value, LONG at96Value) { return std::fabs(value - at96Value * 1.5) <= 1.0; };
    for (const auto& [name, r96] : at96) {
        SCOPED_TRACE(Narrow(name));
        const auto found = at144.find(name);
        ASSERT_NE(found, at144.end()) << "missing at 144 DPI";
        const RECT& r = found->second;
        EXPECT_TRUE(closeTo(r.left, r96.left)) << r.left << " for " << r96.left;
        EXPECT_TRUE(closeTo(r.top, r96.top)) << r.top << " for " << r96.top;
        EXPECT_TRUE(closeTo(r.right - r.left, r96.right - r96.left)) << r.right - r.left << " for " << r96.right - r96.left;
        // A closed combo box is as tall as its font makes it.
        if (!IsComboBox(app->Handle(), name)) {
            EXPECT_TRUE(closeTo(r.bottom - r.top, r96.bottom - r96.top)) << r.bottom - r.top << " for " << r96.bottom - r96.top;
        }
    }

    const Screenshot shot = CaptureTallClient(app->Handle());
    ASSERT_FALSE(shot.Empty());
    const std::wstring kept = KeepScreenshot(shot, L"main_window_144dpi");
    EXPECT_FALSE(kept.empty());
    std::printf("144 DPI picture: %s\n", Narrow(kept).c_str());

    // The fonts grew with the screen: "File:" stands half as tall again.
    const int fileInk144 = InkRows(shot, at144.at(L"caption F&ile:"));
    EXPECT_GE(fileInk144, fileInk96 * 13 / 10) << "at 96: " << fileInk96 << " rows";
    EXPECT_LE(fileInk144, fileInk96 * 17 / 10 + 1) << "at 96: " << fileInk96 << " rows";

    // The timeline: 960 x 45, track from 15 to 945, centre row 22. The track
    // and the range band are 6 rows thick; 12 rows above the centre only the
    // 12-pixel markers and the 5-pixel playhead (on frame 1, at x 15) show.
    const RECT timeline = at144.at(L"id " + std::to_wstring(kTimeline));
    ASSERT_EQ(timeline.right - timeline.left, 960);
    ASSERT_EQ(timeline.bottom - timeline.top, 45);
    auto at = [&](int x, int y) { return shot.At(timeline.left + x, timeline.top + y); };
    for (int y = 15; y <= 29; ++y) {
        const bool band = y >= 19 && y <= 24;
        EXPECT_LE(ColourDistance(at(480, y), band ? kAccent : kBackground), 6) << "row " << y << " of the band";
    }
    const int row = 22 - 12;
    struct Span {
        int from, to;
        uint32_t colour;
    };
    const Span spans[] = {{14, 16, kHighlight}, {19, 26, kAccent}, {30, 930, kBackground}, {934, 944, kAccent},
                          {947, 959, kBackground}};
    for (const Span& s : spans) {
        for (int x = s.from; x <= s.to; ++x) {
            ASSERT_LE(ColourDistance(at(x, row), s.colour), 6)
                << "x " << x << " of the marker row: " << Narrow(ColourText(at(x, row)));
        }
    }
    // The Export button's face reaches its edges but for the rounded corners.
    const RECT exportButton = at144.at(L"id " + std::to_wstring(kExportButton));
    EXPECT_LE(ColourDistance(shot.At(exportButton.left + 1, (exportButton.top + exportButton.bottom) / 2), kAccent), 6);
    EXPECT_LE(ColourDistance(shot.At(exportButton.left, exportButton.top), kBackground), 6);

    // The Options window grows with the screen too: 560 x 270 at 96 DPI (it
    // names the FFmpeg found beside the program), its Close button 80 x 28 at
    // (195, 220).
    app->PostClick(kOptionsButton);
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr) << "no Options window";
    ExpectCentredOn(options, app->Handle(), 840, 405);
    const RECT close = RectInParent(GetDlgItem(options, IDOK));
    EXPECT_EQ(close.left, 293);  // 292.5, rounded
    EXPECT_EQ(close.top, 330);
    EXPECT_EQ(close.right - close.left, 120);
    EXPECT_EQ(close.bottom - close.top, 42);
    KeepPicture(options, L"options_144dpi");
}

}  // namespace
}  // namespace e2e
