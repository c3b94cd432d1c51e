// Where the main window's controls sit, read back with GetWindowRect.
#include <algorithm>

#include "AppTest.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

struct Placed {
    std::string name;
    HWND control;
    int x, y, width, height;  // height < 0: not judged (a combo box's closed height is its own)
};

HWND CaptionWithText(HWND main, const std::wstring& text) {
    for (HWND child : ChildrenTopDown(main)) {
        if (GetDlgCtrlID(child) == 0 && TextOf(child) == text) return child;
    }
    return nullptr;
}

// Where every control belongs at a client size of width x height.
std::vector<Placed> ExpectedLayout(const KadrixWindow& app, int W, int H) {
    const int cw = std::clamp((W - 60) / 2 - 82, 100, 160);
    const int xl = W / 2 + 5;
    const int xr = W / 2 + 92;
    const int cw2 = std::max(std::min(cw, W - xr - 15), 60);
    HWND main = app.Handle();
    auto id = [&](int control) { return app.Control(control); };
    auto caption = [&](const wchar_t* text) { return CaptionWithText(main, text); };
    return {
        {"File: caption", app.FileCaption(), 15, 13, 35, 20},
        {"file field", id(kFileEdit), 50, 10, W - 186, 24},
        {"Browse", id(kBrowseButton), W - 131, 9, 80, 26},
        {"options button", id(kOptionsButton), W - 46, 9, 36, 26},
        {"Export", id(kExportButton), W - 105, H - 42, 95, 32},
        {"Cancel", id(kCancelButton), W - 200, H - 42, 90, 32},
        {"status line", app.StatusLabel(), 15, H - 36, W - 225, 20},
        {"progress bar", id(kProgressBar), 15, H - 72, W - 30, 20},
        {"Frame Rate caption", caption(L"&Frame Rate"), 15, H - 201, 82, 18},
        {"Frame Rate", id(kFpsCombo), 102, H - 204, cw, -1},
        {"Format caption", caption(L"F&ormat"), xl, H - 201, 82, 18},
        {"Format", id(kFormatCombo), xr, H - 204, cw2, -1},
        {"Quality caption", caption(L"&Quality"), 15, H - 171, 82, 18},
        {"Quality", id(kQualityCombo), 102, H - 174, cw, -1},
        {"GPU Accel caption", caption(L"&GPU Accel"), xl, H - 171, 82, 18},
        {"GPU Accel", id(kGpuCombo), xr, H - 174, cw2, -1},
        {"Codec caption", caption(L"Co&dec"), 15, H - 141, 82, 18},
        {"Codec", id(kCodecCombo), 102, H - 144, cw, -1},
        {"Range caption", caption(L"&Range"), xl, H - 141, 82, 18},
        {"range start", id(kRangeStartEdit), xr, H - 144, 58, 22},
        {"to caption", caption(L"&to"), xr + 62, H - 141, 16, 18},
        {"range end", id(kRangeEndEdit), xr + 82, H - 144, 58, 22},
        {"Preset caption", caption(L"&Preset"), 15, H - 111, 82, 18},
        {"Preset", id(kPresetCombo), 102, H - 114, cw, -1},
        {"Alpha caption", caption(L"&Alpha"), xl, H - 111, 82, 18},
        {"Alpha", id(kAlphaCombo), xr, H - 114, cw2, -1},
        {"summary line", app.InfoLabel(), 15, H - 238, W - 20, 18},
        {"frame label", app.FrameLabel(), 15, H - 260, 300, 18},
        {"counter label", app.CounterLabel(), W - 215, H - 260, 200, 18},
        {"timeline", id(kTimeline), 10, H - 292, W - 20, 30},
        {"preview", id(kPreviewPanel), 10, 44, W - 20, std::max(60, H - 341)},
    };
}

void ExpectLayout(const KadrixWindow& app, int W, int H) {
    for (const Placed& p : ExpectedLayout(app, W, H)) {
        SCOPED_TRACE(p.name + " at " + std::to_string(W) + " x " + std::to_string(H));
        ASSERT_NE(p.control, nullptr) << "not found";
        const RECT r = RectInParent(p.control);
        EXPECT_EQ(r.left, p.x);
        EXPECT_EQ(r.top, p.y);
        EXPECT_EQ(r.right - r.left, p.width);
        if (p.height >= 0) {
            EXPECT_EQ(r.bottom - r.top, p.height);
        }
    }
}

int Width(HWND control) {
    const RECT r = RectInParent(control);
    return r.right - r.left;
}

class LayoutTest : public AppTest {};

TEST_F(LayoutTest, ControlsSitWhereTheLayoutPutsThemAtTheFirstAndTheSmallestSize) {
    ASSERT_TRUE(DeleteSettings());
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    const SIZE first = app->ClientSize();
    ASSERT_EQ(first.cx, 660);
    ASSERT_EQ(first.cy, 700);
    ExpectLayout(*app, 660, 700);
    // The same numbers written out, for the first size.
    EXPECT_EQ(Width(app->Control(kFpsCombo)), 160);
    EXPECT_EQ(Width(app->Control(kAlphaCombo)), 160);
    EXPECT_EQ(RectInParent(CaptionWithText(app->Handle(), L"F&ormat")).left, 335);
    EXPECT_EQ(RectInParent(app->Control(kFormatCombo)).left, 422);
    EXPECT_EQ(Width(app->Control(kFileEdit)), 474);
    const RECT preview = RectInParent(app->Control(kPreviewPanel));
    EXPECT_EQ(preview.left, 10);
    EXPECT_EQ(preview.top, 44);
    EXPECT_EQ(preview.right - preview.left, 640);
    EXPECT_EQ(preview.bottom - preview.top, 359);
    EXPECT_EQ(RectInParent(app->Control(kTimeline)).top, 408);

    ASSERT_TRUE(app->ResizeClient(540, 500));
    ExpectLayout(*app, 540, 500);
    EXPECT_EQ(Width(app->Control(kQualityCombo)), 158);
    EXPECT_EQ(Width(app->Control(kGpuCombo)), 158);
    EXPECT_EQ(RectInParent(CaptionWithText(app->Handle(), L"&Alpha")).left, 275);
    EXPECT_EQ(RectInParent(app->Control(kAlphaCombo)).left, 362);
    const RECT small = RectInParent(app->Control(kPreviewPanel));
    EXPECT_EQ(small.right - small.left, 520);
    EXPECT_EQ(small.bottom - small.top, 159);
    KeepPicture(app->Handle(), L"main_window_540x500");

    // The window cannot be made smaller than a 540 x 500 client area.
    ASSERT_FALSE(app->ResizeClient(400, 300));
    const SIZE least = app->ClientSize();
    EXPECT_EQ(least.cx, 540);
    EXPECT_EQ(least.cy, 500);

    // One pixel taller: everything below the preview moves down by one.
    ASSERT_TRUE(app->ResizeClient(661, 701));
    ExpectLayout(*app, 661, 701);
}

// The field's text is neither scrolled nor cut: with the caret after its
// last digit (where a field scrolls to when its text does not fit) the first
// digit stays where it stands with the caret at the start, and the last one
// ends as far from the right edge as the first begins from the left (client
// pixels; the last digit taken as wide as the one before it).
testing::AssertionResult ShowsWhole(HWND edit) {
    const std::wstring text = TextOf(edit);
    if (text.size() < 2) return testing::AssertionFailure() << "too short a text to judge: " << Narrow(text);
    const auto x = [&](size_t index) { return static_cast<short>(LOWORD(SendWithin(edit, EM_POSFROMCHAR, index, 0))); };
    SendWithin(edit, EM_SETSEL, 0, 0);
    const int start = x(0);
    SendWithin(edit, EM_SETSEL, text.size(), text.size());
    const int left = x(0);
    const int right = x(text.size() - 1) + (x(text.size() - 1) - x(text.size() - 2));
    RECT client{};
    GetClientRect(edit, &client);
    const int room = client.right - start;
    if (left == start && right <= room) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << Narrow(text) << "\" runs from x " << left << " to " << right
                                       << " in a field with room from " << start << " to " << room;
}

// Frame numbers of ten digits (time stamps, a shot's offset) show whole in
// both range fields; the rest of the layout stays.
TEST_F(LayoutTest, RangeFieldsShowTenDigitFrameNumbersWhole) {
    ASSERT_TRUE(DeleteSettings());
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"ts_", 2000000001, 2000000003, 64, 36));
    auto app = Launch(Quoted(frames / L"ts_2000000001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_EQ(app->RangeStart(), L"2000000001");
    ASSERT_EQ(app->RangeEnd(), L"2000000003");
    ASSERT_TRUE(app->Settle());
    for (int field : {kRangeStartEdit, kRangeEndEdit}) {
        SCOPED_TRACE(field == kRangeStartEdit ? "start field" : "end field");
        EXPECT_TRUE(ShowsWhole(app->Control(field)));
    }
    const RECT from = RectInParent(app->Control(kRangeStartEdit));
    const RECT to = RectInParent(CaptionWithText(app->Handle(), L"&to"));
    const RECT until = RectInParent(app->Control(kRangeEndEdit));
    EXPECT_LE(from.right, to.left);
    EXPECT_LE(to.right, until.left);
    EXPECT_LE(until.right, 660 - 15);
    const RECT alpha = RectInParent(app->Control(kAlphaCombo));
    EXPECT_EQ(alpha.left, from.left) << "the column the fields start in moved";
    EXPECT_EQ(Width(app->Control(kAlphaCombo)), 160);
    KeepPicture(app->Handle(), L"range_ten_digits");
}

}  // namespace
}  // namespace e2e
