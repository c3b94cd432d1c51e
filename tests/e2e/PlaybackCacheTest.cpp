// Playback keeps the frames of its range in memory, within the size chosen
// in Options, and says how much of the range it holds.
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>

#include "AppTest.h"

namespace e2e {
namespace {

constexpr int kPlaybackCacheList = 1008;
constexpr int k128MegabytesRow = 1;
constexpr int kFps24Row = 3;
constexpr int kDarkTheme = 0, kLightTheme = 1;
constexpr int kFrames = 300;
// Long enough for a loop of the whole sequence, and the frames decoded for it, under Wine.
constexpr DWORD kLoopsTimeoutMs = 90000;

// "Playing at 24 fps — cached 37% of the range" -> 37; -1 without it.
int CachedPercentIn(const std::wstring& status) {
    const std::wstring mark = L"\u2014 cached ";
    const size_t at = status.find(mark);
    return at == std::wstring::npos ? -1 : static_cast<int>(std::wcstol(status.c_str() + at + mark.size(), nullptr, 10));
}

// "64 / 300 frames" -> 63; -1 for anything else.
int CounterIndex(const std::wstring& counter) {
    const long number = std::wcstol(counter.c_str(), nullptr, 10);
    return number > 0 ? static_cast<int>(number - 1) : -1;
}

class PlaybackCacheTest : public AppTest {
protected:
    // Plays from frame from to frame to until done(percent cached, frame
    // due, whether playback has come back to the range's start) holds; stops,
    // and returns every percent the status line showed meanwhile.
    std::vector<int> PlayUntil(KadrixWindow& app, const wchar_t* from, const wchar_t* to,
                               const std::function<bool(int, int, bool)>& done) {
        std::vector<int> seen;
        EXPECT_TRUE(app.Type(kRangeStartEdit, from));
        EXPECT_TRUE(app.Type(kRangeEndEdit, to));
        EXPECT_TRUE(app.Focus(app.Control(kFpsCombo)));
        EXPECT_TRUE(app.PostKey(VK_SPACE));
        int furthest = -1;
        bool cameBack = false;
        EXPECT_TRUE(Eventually(
            "the status line to show the range cached",
            [&] {
                const int percent = CachedPercentIn(app.Status());
                const int frame = CounterIndex(app.CounterText());
                if (percent >= 0 && (seen.empty() || seen.back() != percent)) seen.push_back(percent);
                cameBack = cameBack || (frame >= 0 && frame < furthest - 10);
                furthest = std::max(furthest, frame);
                return percent >= 0 && done(percent, frame, cameBack);
            },
            [&] { return Narrow(app.Status()); }, kLoopsTimeoutMs));
        EXPECT_TRUE(app.PostKey(VK_SPACE));
        EXPECT_TRUE(Eventually("playback to stop", [&] { return CachedPercentIn(app.Status()) < 0; },
                               [&] { return Narrow(app.Status()); }));
        return seen;
    }
};

TEST_F(PlaybackCacheTest, ASmallRangeIsHeldWholeAfterOneLoopAndALongOneOnlyAsFarAsTheChosenSize) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"c_", 1, kFrames, 64, 36));
    auto app = Launch(Quoted(frames / L"c_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_TRUE(app->Choose(kFpsCombo, kFps24Row));
    app->PostClick(kOptionsButton);
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kPlaybackCacheList), k128MegabytesRow));
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kThemeList), kDarkTheme));
    PostMessageW(options, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Closes(options));

    // 24 frames: all of them once the first loop has been through.
    const std::vector<int> small = PlayUntil(*app, L"11", L"34", [](int percent, int, bool) { return percent == 100; });
    ASSERT_FALSE(small.empty());
    EXPECT_TRUE(std::is_sorted(small.begin(), small.end())) << "frames of a range that fits were let go";
    // The timeline marks them: the Dark theme's progress green just under
    // the track over frame 20 of the range, its background over frame 200.
    const Screenshot timeline = CaptureClientSettled(app->Control(kTimeline));
    ASSERT_FALSE(timeline.Empty());
    const int trackLength = timeline.width - 20, bandY = timeline.height / 2 + 2;
    const auto frameX = [&](int index) { return 10 + index * trackLength / (kFrames - 1); };
    EXPECT_LE(ColourDistance(timeline.At(frameX(20), bandY), 0x00B450), 6) << Narrow(ColourText(timeline.At(frameX(20), bandY)));
    EXPECT_LE(ColourDistance(timeline.At(frameX(200), bandY), 0x121218), 6) << Narrow(ColourText(timeline.At(frameX(200), bandY)));

    // The whole sequence is more than 128 MB of panel-sized frames: what
    // fits is kept, and never more. The frames fill the panel's width or
    // height; a pixel either way for rounding.
    RECT panel{};
    GetClientRect(app->Control(kPreviewPanel), &panel);
    const double scale = std::min(panel.right / 64.0, panel.bottom / 36.0);
    const double smallest = (64 * scale - 1) * (36 * scale - 1) * 4, largest = (64 * scale + 1) * (36 * scale + 1) * 4;
    const double bound = 128.0 * 1024 * 1024;
    const int mostFrames = static_cast<int>(bound / smallest);
    const int fewestFits = static_cast<int>(bound / largest);
    const int fewestKept = fewestFits - std::min(8, (fewestFits + 1) / 2);
    ASSERT_LT(mostFrames, kFrames) << "the panel is too small for the test: " << panel.right << "x" << panel.bottom;
    const int keptPercent = fewestKept * 100 / kFrames, mostPercent = mostFrames * 100 / kFrames;
    // Read through the first loop, the wait for the kept frames at its end,
    // and half of the next loop, which drops only frames not kept.
    const std::vector<int> whole = PlayUntil(*app, L"1", L"300", [&](int percent, int frame, bool cameBack) {
        return cameBack && frame >= kFrames / 2 && percent >= keptPercent;
    });
    ASSERT_FALSE(whole.empty());
    EXPECT_LE(*std::max_element(whole.begin(), whole.end()), mostPercent)
        << "more than 128 MB held: " << mostFrames << " frames fit at most";
    std::printf("[ cached   ] %d to %d%% of the range kept in 128 MB; the status line showed", keptPercent, mostPercent);
    for (int percent : whole) std::printf(" %d", percent);
    std::printf("\n");

    // The cached frames stay marked under the timeline after playback, in both themes.
    EXPECT_FALSE(KeepScreenshot(CaptureClientSettled(app->Handle()), L"playback_cache_dark").empty());
    app->PostClick(kOptionsButton);
    options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(ChooseInList(GetDlgItem(options, kThemeList), kLightTheme));
    EXPECT_FALSE(KeepScreenshot(CaptureClientSettled(options), L"playback_cache_options_light").empty());
    PostMessageW(options, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Closes(options));
    EXPECT_FALSE(KeepScreenshot(CaptureClientSettled(app->Handle()), L"playback_cache_light").empty());
    // The tests after this one start with the first choices again.
    app->PostClick(kOptionsButton);
    options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(ChooseInList(GetDlgItem(options, kThemeList), kDarkTheme));
    EXPECT_TRUE(ChooseInList(GetDlgItem(options, kPlaybackCacheList), 0));
    PostMessageW(options, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Closes(options));
}

}  // namespace
}  // namespace e2e
