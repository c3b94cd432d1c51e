// EXR frames read by the program itself: a data window inside the display
// window, a tiled frame, a frame that cannot be shown (cut short) named in
// the status line while the frames after it still show, and DWAA, which the
// test FFmpeg cannot read and the program reads itself.
#include "AppTest.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

constexpr UINT kPaintedFrameMessage = WM_APP + 42;  // answered with the frame the preview last painted
constexpr uint32_t kLightCell = 0xDCDCDC;
constexpr uint32_t kMidCell = 0xB4B4B4;

class ExrViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }
    static LRESULT PaintedFrame(const KadrixWindow& app) {
        return SendWithin(app.Control(kPreviewPanel), kPaintedFrameMessage, 0, 0);
    }
};

std::wstring FixtureFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KADRIX_EXR_FIXTURES", folder, MAX_PATH);
    return folder;
}

// Where the picture lands in the panel: single-precision scale, sizes
// truncated, centred (320 x 180 frames).
RECT PictureIn(HWND panel) {
    RECT client = {};
    GetClientRect(panel, &client);
    const float scale = std::min(static_cast<float>(client.right) / 320.0f, static_cast<float>(client.bottom) / 180.0f);
    const int width = static_cast<int>(320.0f * scale), height = static_cast<int>(180.0f * scale);
    const int x = (client.right - width) / 2, y = (client.bottom - height) / 2;
    return {x, y, x + width, y + height};
}

bool IsChecker(uint32_t rgb) { return ColourDistance(rgb, kLightCell) <= 4 || ColourDistance(rgb, kMidCell) <= 4; }

TEST_F(ExrViewTest, DataWindowTilesAndFramesThatCannotBeShown) {
    ASSERT_FALSE(FixtureFolder().empty()) << "KADRIX_EXR_FIXTURES is not set: run through ctest";
    auto app = Launch(Quoted(FixtureFolder() + L"\\view\\view_0001.exr"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    // The video's size, which FFmpeg takes from the display window, not the
    // 200 x 120 pixels of the data window.
    EXPECT_NE(app->Summary().find(L"320x180"), std::wstring::npos) << Narrow(app->Summary());
    ASSERT_TRUE(app->Choose(kAlphaCombo, 3));  // Preserve: the clear part shows the checkerboard
    HWND preview = app->Control(kPreviewPanel);
    const RECT picture = PictureIn(preview);
    const int width = picture.right - picture.left, height = picture.bottom - picture.top;

    // Frame 1: data window (60, 30) to (259, 149) of 320 x 180. Around it the
    // picture is clear; inside, the first rows are opaque colour.
    Screenshot shot;
    std::string wrong;
    WaitUntil(
        [&] {
            shot = CaptureClient(preview);
            wrong.clear();
            const int cornerX = picture.left + width * 20 / 320, cornerY = picture.top + height * 10 / 180;
            if (!IsChecker(shot.At(cornerX, cornerY))) wrong += " the margin shows " + Narrow(ColourText(shot.At(cornerX, cornerY)));
            const int belowX = picture.left + width / 2, belowY = picture.top + height * 170 / 180;
            if (!IsChecker(shot.At(belowX, belowY))) wrong += " below the data shows " + Narrow(ColourText(shot.At(belowX, belowY)));
            const int insideX = picture.left + width * 200 / 320, insideY = picture.top + height * 40 / 180;
            if (IsChecker(shot.At(insideX, insideY))) wrong += " the data window shows the checkerboard";
            return wrong.empty() && PaintedFrame(*app) == 0;
        },
        kStateTimeoutMs, 200);
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(PaintedFrame(*app), 0);
    EXPECT_FALSE(KeepScreenshot(shot, L"exr_data_window").empty());

    ASSERT_TRUE(app->Focus(app->Control(kFpsCombo)));
    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    ASSERT_TRUE(WaitUntil([&] { return PaintedFrame(*app) == 1; }, kStateTimeoutMs)) << "painted " << PaintedFrame(*app);
    // The tiled frame fills the whole picture: no checkerboard in its corners.
    shot = CaptureClientSettled(preview);
    EXPECT_FALSE(IsChecker(shot.At(picture.left + 2, picture.bottom - 3)));
    EXPECT_FALSE(KeepScreenshot(shot, L"exr_tiled").empty());

    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, L"Cannot show view_0003.exr: damaged or cut short.", 30000));
    EXPECT_TRUE(WaitUntil([&] { return PaintedFrame(*app) == -1; }, kStateTimeoutMs)) << "painted " << PaintedFrame(*app);
    EXPECT_FALSE(KeepScreenshot(CaptureClientSettled(app->Handle()), L"exr_damaged_frame").empty());

    // The next frame shows, and the status line says again what it said.
    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    EXPECT_TRUE(WaitUntil([&] { return PaintedFrame(*app) == 3; }, kStateTimeoutMs)) << "painted " << PaintedFrame(*app);
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText, kStateTimeoutMs));
    shot = CaptureClientSettled(preview);
    EXPECT_FALSE(IsChecker(shot.At(picture.left + 2, picture.bottom - 3)));
    EXPECT_FALSE(KeepScreenshot(shot, L"exr_dwaa").empty());

    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    EXPECT_TRUE(WaitUntil([&] { return PaintedFrame(*app) == 4; }, kStateTimeoutMs)) << "painted " << PaintedFrame(*app);
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText, kStateTimeoutMs));
}

}  // namespace
}  // namespace e2e
