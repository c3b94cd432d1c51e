// The preview as a viewer: EXR and TGA frames on screen through FFmpeg, and
// playback with Space, L and K.
#include <algorithm>
#include <cstdio>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr UINT kPlaybackTickMessage = WM_APP + 41;  // the playback clock's "a frame may be due" to the preview
constexpr UINT kPaintedFrameMessage = WM_APP + 42;  // answered with the frame the preview last painted
constexpr uint32_t kLightCell = 0xDCDCDC;
constexpr uint32_t kMidCell = 0xB4B4B4;

struct Fit {
    int x, y, width, height;
};

// How a width x height image is fitted into the panel: single-precision
// scale, sizes truncated, centred.
Fit FitImage(HWND panel, int width, int height) {
    RECT client = {};
    GetClientRect(panel, &client);
    const float scale = std::min(static_cast<float>(client.right) / static_cast<float>(width),
                                 static_cast<float>(client.bottom) / static_cast<float>(height));
    const int dw = static_cast<int>(static_cast<float>(width) * scale);
    const int dh = static_cast<int>(static_cast<float>(height) * scale);
    return {(client.right - dw) / 2, (client.bottom - dh) / 2, dw, dh};
}

// An uncompressed 32-bit TGA, rows from the top: the left quarter fully
// transparent, the rest opaque orange.
bool WriteTransparentTga(const std::wstring& path, int width, int height) {
    unsigned char header[18] = {};
    header[2] = 2;  // uncompressed true colour
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = 32;
    header[17] = 0x28;  // 8 alpha bits, first row at the top
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool clear = x < width / 4;
            // B, G, R, A; the clear part's colour is red, which must never show.
            const unsigned char opacity = clear ? 0x00 : 0xFF;
            const unsigned char bgra[4] = {static_cast<unsigned char>(opacity & 0x20),
                                           static_cast<unsigned char>(opacity & 0x80), 0xF0, opacity};
            pixels.insert(pixels.end(), bgra, bgra + 4);
        }
    }
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
                         std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && written;
}

class ViewerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }

    static LRESULT PaintedFrame(const KadrixWindow& app) {
        return SendWithin(app.Control(kPreviewPanel), kPaintedFrameMessage, 0, 0);
    }
};

TEST_F(ViewerTest, LinearExrShowsEachBarInItsSrgbColour) {
    // Three bars of sRGB (200,40,40), (40,200,40), (40,40,200), 64 x 64 each,
    // written in linear light by Debian's ffmpeg (the linear_exr fixture).
    const std::wstring first = TestOutputFolder() + L"\\linear-exr\\bars_0001.exr";
    ASSERT_NE(GetFileAttributesW(first.c_str()), INVALID_FILE_ATTRIBUTES) << Narrow(first);
    auto app = Launch(Quoted(first));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    HWND preview = app->Control(kPreviewPanel);
    const Fit fit = FitImage(preview, 192, 64);
    const uint32_t bars[] = {0xC82828, 0x28C828, 0x2828C8};
    Screenshot shot;
    std::string wrong;
    WaitUntil(
        [&] {
            shot = CaptureClient(preview);
            wrong.clear();
            for (int bar = 0; bar < 3; ++bar) {
                // Middle of each bar, and a quarter of its height above and below.
                for (int dy : {-fit.height / 4, 0, fit.height / 4}) {
                    const int x = fit.x + fit.width * (2 * bar + 1) / 6;
                    const int y = fit.y + fit.height / 2 + dy;
                    if (ColourDistance(shot.At(x, y), bars[bar]) > 4)
                        wrong += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                 Narrow(ColourText(shot.At(x, y))) + " not " + Narrow(ColourText(bars[bar]));
                }
            }
            return wrong.empty();
        },
        kStateTimeoutMs, 200);
    EXPECT_EQ(wrong, "") << "image drawn at (" << fit.x << "," << fit.y << ") " << fit.width << " x " << fit.height;
    EXPECT_EQ(PaintedFrame(*app), 0);
    EXPECT_FALSE(KeepScreenshot(shot, L"viewer_exr_bars").empty());
}

TEST_F(ViewerTest, TgaShowsTheCheckerboardThroughItsClearPartUnderPreserve) {
    TempFolder frames;
    const int width = 160, height = 90;
    for (int n = 1; n <= 2; ++n)
        ASSERT_TRUE(WriteTransparentTga(frames / (L"t_000" + std::to_wstring(n) + L".tga"), width, height));
    auto app = Launch(Quoted(frames / L"t_0001.tga"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_TRUE(app->Choose(kAlphaCombo, 3));

    HWND preview = app->Control(kPreviewPanel);
    const Fit fit = FitImage(preview, width, height);
    const int clearEnd = fit.width / 4 - 12;  // clear of the filter's blend at the edge
    const int opaqueX = fit.x + fit.width * 5 / 8, opaqueY = fit.y + fit.height / 2;
    Screenshot shot;
    std::string wrong;
    WaitUntil(
        [&] {
            shot = CaptureClient(preview);
            wrong.clear();
            int count = 0;
            for (int oy = 0; oy + 8 <= fit.height; oy += 8) {
                for (int ox = 0; ox + 8 <= clearEnd; ox += 8) {
                    const uint32_t expected = ((ox / 8 + oy / 8) % 2 == 0) ? kLightCell : kMidCell;
                    const uint32_t seen = shot.At(fit.x + ox + 4, fit.y + oy + 4);
                    if (ColourDistance(seen, expected) > 4 && ++count <= 5)
                        wrong += " (" + std::to_string(ox) + "," + std::to_string(oy) + ") " +
                                 Narrow(ColourText(seen)) + " not " + Narrow(ColourText(expected));
                }
            }
            if (ColourDistance(shot.At(opaqueX, opaqueY), 0xF08020) > 4)
                wrong += " the opaque part shows " + Narrow(ColourText(shot.At(opaqueX, opaqueY)));
            return wrong.empty();
        },
        kStateTimeoutMs, 200);
    EXPECT_EQ(wrong, "") << "image drawn at (" << fit.x << "," << fit.y << ") " << fit.width << " x " << fit.height;
    EXPECT_FALSE(KeepScreenshot(shot, L"viewer_tga_preserve").empty());
}

// "Playing at 23.976 fps", possibly followed by " — N dropped" and the share cached.
bool IsPlayingText(const std::wstring& status, const std::wstring& rate) {
    const std::wstring head = L"Playing at " + rate + L" fps";
    return status == head || status.rfind(head + L" \u2014 ", 0) == 0;
}

TEST_F(ViewerTest, SpacePlaysFromTheCurrentFrameAndStopsOnTheFrameShown) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"p_", 1, 48, 64, 36));
    auto app = Launch(Quoted(frames / L"p_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_TRUE(app->Choose(kFpsCombo, 2));  // "23.976"
    ASSERT_TRUE(app->Focus(app->Control(kFpsCombo)));
    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    ASSERT_TRUE(TextBecomes([&] { return app->FrameText(); }, L"Frame 2", kStateTimeoutMs));

    ASSERT_TRUE(app->PostKey(VK_SPACE));
    ASSERT_TRUE(WaitUntil([&] { return IsPlayingText(app->Status(), L"23.976"); }, kStateTimeoutMs))
        << Narrow(app->Status());
    // The labels follow the frames: several different frames within a second or two.
    std::vector<std::wstring> seen;
    WaitUntil(
        [&] {
            const std::wstring counter = app->CounterText();
            if (seen.empty() || seen.back() != counter) seen.push_back(counter);
            return seen.size() >= 5;
        },
        kStateTimeoutMs, 5);
    EXPECT_GE(seen.size(), 5u) << Printable(seen);
    Screenshot status = CaptureClientSettled(app->StatusLabel());
    EXPECT_FALSE(KeepScreenshot(status, L"viewer_playing_status").empty());
    EXPECT_EQ(app->ComboText(kFpsCombo), L"23.976") << "Space reached the list";

    ASSERT_TRUE(app->PostKey(VK_SPACE));
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText, kStateTimeoutMs));
    ASSERT_TRUE(app->Settle());
    // Stopped: the labels name the frame on screen and stay there, even
    // when a playback tick comes after the stop.
    const std::wstring counter = app->CounterText();
    const int shown = _wtoi(counter.c_str());
    EXPECT_TRUE(WaitUntil([&] { return PaintedFrame(*app) == shown - 1; }, kStateTimeoutMs))
        << "painted " << PaintedFrame(*app) << ", labels say " << Narrow(counter);
    ASSERT_TRUE(PostMessageW(app->Control(kPreviewPanel), kPlaybackTickMessage, 0, 0));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->CounterText(), counter);
    EXPECT_EQ(PaintedFrame(*app), shown - 1);
}

TEST_F(ViewerTest, LPlaysAndKStopsWithAButtonFocusedWhereSpacePressesTheButton) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"k_", 1, 30, 64, 36));
    auto app = Launch(Quoted(frames / L"k_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    HWND gear = app->Control(kOptionsButton);
    ASSERT_TRUE(app->Focus(gear));
    ASSERT_TRUE(app->PostKey('L'));
    EXPECT_TRUE(WaitUntil([&] { return IsPlayingText(app->Status(), L"24"); }, kStateTimeoutMs)) << Narrow(app->Status());
    ASSERT_TRUE(app->PostKey('K'));
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText, kStateTimeoutMs));

    // Space on the gear button presses it: Options opens, nothing plays.
    ASSERT_TRUE(app->Focus(gear));
    ASSERT_TRUE(app->PostKey(VK_SPACE));
    HWND options = WaitForOptions(app->ProcessId(), kStateTimeoutMs);
    EXPECT_NE(options, nullptr) << "Space on the focused button did not press it";
    EXPECT_FALSE(IsPlayingText(app->Status(), L"24"));
    if (options) {
        EXPECT_TRUE(PressDialogButton(options, IDOK));
    }
}

}  // namespace
}  // namespace e2e
