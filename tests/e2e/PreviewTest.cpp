// The preview's backing under a frame's transparent part, as the screen shows it.
#include <algorithm>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// What a renderer left under the clear quarter: the video shows it when the
// alpha channel is ignored.
constexpr uint32_t kHiddenOrange = 0xFF8000;
constexpr uint32_t kLightCell = 0xDCDCDC;
constexpr uint32_t kMidCell = 0xB4B4B4;

struct Fit {
    int x, y, width, height;
};

// How a width x height image is fitted into the panel: single-precision
// scale, sizes truncated, centred.
Fit FitImage(int panelWidth, int panelHeight, int width, int height) {
    const float scale = std::min(static_cast<float>(panelWidth) / static_cast<float>(width),
                                 static_cast<float>(panelHeight) / static_cast<float>(height));
    const int dw = static_cast<int>(static_cast<float>(width) * scale);
    const int dh = static_cast<int>(static_cast<float>(height) * scale);
    return {(panelWidth - dw) / 2, (panelHeight - dh) / 2, dw, dh};
}

struct Sample {
    int x, y;
    int cellColumn, cellRow;
};

// Centres of the 8 x 8 checkerboard cells that lie wholly inside the image's
// clear left quarter, kept 12 pixels from where the clear part ends so the
// scaling filter's blend at that edge is not judged.
std::vector<Sample> ClearCells(const Fit& fit) {
    std::vector<Sample> samples;
    const int clearEnd = fit.width / 4 - 12;
    for (int oy = 0; oy + 8 <= fit.height; oy += 8) {
        for (int ox = 0; ox + 8 <= clearEnd; ox += 8) samples.push_back({fit.x + ox + 4, fit.y + oy + 4, ox / 8, oy / 8});
    }
    return samples;
}

class PreviewTest : public AppTest {};

TEST_F(PreviewTest, TransparentPartShowsTheChosenBacking) {
    ASSERT_TRUE(DeleteSettings());
    TempFolder frames;
    const int imageWidth = 160, imageHeight = 90;
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(WriteImage(frames / FrameName(L"p_", n), imageWidth, imageHeight, L"image/png", true, kHiddenOrange));
    }
    auto app = Launch(Quoted(frames / L"p_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    HWND preview = app->Control(kPreviewPanel);
    RECT panel = {};
    GetClientRect(preview, &panel);
    const Fit fit = FitImage(panel.right, panel.bottom, imageWidth, imageHeight);
    const auto cells = ClearCells(fit);
    ASSERT_GT(cells.size(), 100u);
    // The second bar, green, is opaque whatever the backing.
    const int opaqueX = fit.x + fit.width * 3 / 8;
    const int opaqueY = fit.y + fit.height / 2;

    const struct {
        int alpha;
        const wchar_t* name;
        bool checkerboard;
        uint32_t colour;
    } backings[] = {
        // Ignore drops the alpha channel, as the video does: the colours under it show.
        {0, L"preview_alpha_ignore", false, kHiddenOrange},
        {3, L"preview_alpha_preserve", true, 0},
        {1, L"preview_alpha_black_bg", false, 0x000000},
        {2, L"preview_alpha_white_bg", false, 0xFFFFFF},
    };
    for (const auto& backing : backings) {
        SCOPED_TRACE(Narrow(backing.name));
        if (backing.alpha != 0) {
            ASSERT_TRUE(app->Choose(kAlphaCombo, backing.alpha));
        }
        auto expected = [&](const Sample& s) {
            if (!backing.checkerboard) return backing.colour;
            return (s.cellColumn + s.cellRow) % 2 == 0 ? kLightCell : kMidCell;
        };
        Screenshot shot;
        std::string wrong;
        WaitUntil(
            [&] {
                shot = CaptureClient(preview);
                wrong.clear();
                int count = 0;
                for (const Sample& s : cells) {
                    const uint32_t seen = shot.At(s.x, s.y);
                    if (ColourDistance(seen, expected(s)) > 4 && ++count <= 5) {
                        wrong += " (" + std::to_string(s.x) + "," + std::to_string(s.y) + ") " +
                                 Narrow(ColourText(seen)) + " not " + Narrow(ColourText(expected(s)));
                    }
                }
                if (count > 5) wrong += " and " + std::to_string(count - 5) + " more";
                if (ColourDistance(shot.At(opaqueX, opaqueY), 0x00FF00) > 4) {
                    wrong += " the opaque green bar shows " + Narrow(ColourText(shot.At(opaqueX, opaqueY)));
                }
                return wrong.empty();
            },
            kStateTimeoutMs, 100);
        EXPECT_EQ(wrong, "") << "image drawn at (" << fit.x << "," << fit.y << ") " << fit.width << " x " << fit.height;
        EXPECT_FALSE(KeepScreenshot(shot, backing.name).empty());
    }
}

// A renderer may write the frame again while it is on screen: the preview
// must not hold the file open.
TEST_F(PreviewTest, TheFrameOnScreenCanBeRewrittenAndDeleted) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"r_", 1, 3, 64, 36));
    auto app = Launch(Quoted(frames / L"r_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    const std::wstring shown = frames / L"r_0001.png";
    HANDLE file = CreateFileW(shown.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << "the frame on screen cannot be opened for writing (error "
                                         << GetLastError() << ")";
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_TRUE(DeleteFileW(shown.c_str())) << "the frame on screen cannot be deleted (error " << GetLastError() << ")";
}

}  // namespace
}  // namespace e2e
