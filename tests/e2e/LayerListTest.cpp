// A multilayer EXR sequence (ViewLayer.Combined and a grey ViewLayer.Depth,
// written by the OpenEXR library: tests/layer-frames) offers its layers in the Layer
// list beside the summary. A layer picked by keyboard shows in the preview
// and is the one exported (its video is checked by tests/probe); the choice
// comes back with its sequence; a sequence without layers has no list.
#include <map>

#include "AppTest.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

std::wstring LayerFrames() {
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KADRIX_LAYER_FRAMES", folder, MAX_PATH);
    return folder;
}

int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// The preview's picture of a 16:9 frame, sampled at a quarter and at three
// quarters of its width, halfway down.
struct PreviewSample {
    uint32_t left = 0, right = 0;
};

PreviewSample SamplePreview(HWND panel) {
    RECT client = {};
    GetClientRect(panel, &client);
    const float scale = std::min(static_cast<float>(client.right) / 320.0f, static_cast<float>(client.bottom) / 180.0f);
    const int width = static_cast<int>(320.0f * scale);
    const int x = (client.right - width) / 2, y = client.bottom / 2;
    const Screenshot shot = CaptureClient(panel);
    return {shot.At(x + width / 4, y), shot.At(x + width * 3 / 4, y)};
}

// Combined: warm, the same across a row. Depth: grey, darker on the left.
bool ShowsCombined(const PreviewSample& s) {
    return Red(s.left) > Green(s.left) + 80 && ColourDistance(s.left, s.right) <= 6;
}
bool ShowsDepth(const PreviewSample& s) {
    const auto grey = [](uint32_t c) { return std::abs(Red(c) - Green(c)) <= 6 && std::abs(Green(c) - Blue(c)) <= 6; };
    return grey(s.left) && grey(s.right) && Green(s.right) > Green(s.left) + 60;
}

std::string Described(const PreviewSample& s) {
    return "left " + Narrow(ColourText(s.left)) + ", right " + Narrow(ColourText(s.right));
}

std::vector<std::wstring> ListRows(HWND list) {
    std::vector<std::wstring> rows;
    const LRESULT count = SendWithin(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        if (SendWithin(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 255)
            SendWithin(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

// The commonest colour inside a closed list's frame, left of its arrow.
uint32_t Paper(const Screenshot& shot) {
    std::map<uint32_t, int> counts;
    for (int y = 4; y < shot.height - 4; ++y)
        for (int x = 4; x < shot.width * 2 / 3; ++x) ++counts[shot.At(x, y)];
    uint32_t paper = 0;
    int most = 0;
    for (const auto& count : counts) {
        if (count.second > most) most = count.second, paper = count.first;
    }
    return paper;
}

class LayerListTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_FALSE(LayerFrames().empty()) << "KADRIX_LAYER_FRAMES is not set: run through ctest";
        ASSERT_TRUE(DeleteSettings());
    }
    std::unique_ptr<KadrixWindow> OpenLayers(int theme) {
        if (!WriteSettings({{L"theme", theme}, {L"showExportDone", 0}})) return nullptr;
        auto app = Launch(Quoted(LayerFrames() + L"\\layers_0001.exr"));
        if (app && !TextBecomes([&] { return app->Status(); }, kLoadedText)) return nullptr;
        return app;
    }
};

TEST_F(LayerListTest, ALayerPickedByKeyboardShowsIsExportedAndComesBackWithItsSequence) {
    auto app = OpenLayers(0);
    ASSERT_TRUE(app);
    HWND list = app->Control(kLayerCombo);
    ASSERT_TRUE(WaitUntil([&] { return app->Visible(kLayerCombo); }, kStateTimeoutMs)) << "no Layer list";
    EXPECT_EQ(ListRows(list), (std::vector<std::wstring>{L"ViewLayer.Combined", L"ViewLayer.Depth"}));
    EXPECT_EQ(app->ComboText(kLayerCombo), L"ViewLayer.Combined");
    HWND panel = app->Control(kPreviewPanel);
    PreviewSample sample;
    EXPECT_TRUE(Eventually("the preview to show the Combined layer",
                           [&] { return ShowsCombined(sample = SamplePreview(panel)); },
                           [&] { return Described(sample); }));
    KeepPicture(app->Handle(), L"layer_list_dark");

    // The list's place in the tab order: Tab from the timeline (no sound, so
    // no × before it) reaches it; Down picks the next layer.
    ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
    ASSERT_TRUE(app->PostKey(VK_TAB));
    ASSERT_TRUE(WaitUntil([&] { return app->Focused() == list; }, kStateTimeoutMs)) << "Tab did not reach the list";
    ASSERT_TRUE(app->PostKey(VK_DOWN));
    ASSERT_TRUE(TextBecomes([&] { return app->ComboText(kLayerCombo); }, L"ViewLayer.Depth", kStateTimeoutMs));
    EXPECT_TRUE(Eventually("the preview to show the Depth layer",
                           [&] { return ShowsDepth(sample = SamplePreview(panel)); },
                           [&] { return Described(sample); }));
    KeepPicture(app->Handle(), L"layer_depth_dark");

    const std::wstring output = TestOutputFolder() + L"\\layer_depth.mp4";
    ASSERT_TRUE(StartExportTo(*app, output));
    EXPECT_EQ(WaitForExportEnd(*app, kLoadedText, 120000), L"Export complete!");
    EXPECT_GT(ReadBytes(output).size(), 1000u) << Narrow(output);

    // Another sequence, without layers: no list. Back to the layers: the
    // choice is back, and the preview shows it.
    TempFolder bars;
    ASSERT_TRUE(WriteBarFrames(bars.path, L"bars_", 1, 3, 64, 36));
    ASSERT_TRUE(DropOn(app->Handle(), app->ProcessId(), {bars.path + L"\\bars_0001.png"}));
    ASSERT_TRUE(app->OpenQueuedPathsNow());
    ASSERT_TRUE(TextBecomes([&] { return app->Summary().substr(0, 4); }, L"bars"));
    EXPECT_FALSE(app->Visible(kLayerCombo));
    ASSERT_TRUE(DropOn(app->Handle(), app->ProcessId(), {LayerFrames() + L"\\layers_0002.exr"}));
    ASSERT_TRUE(app->OpenQueuedPathsNow());
    ASSERT_TRUE(TextBecomes([&] { return app->Summary().substr(0, 6); }, L"layers"));
    EXPECT_TRUE(app->Visible(kLayerCombo));
    EXPECT_EQ(app->ComboText(kLayerCombo), L"ViewLayer.Depth");
    EXPECT_TRUE(Eventually("the preview to show the Depth layer again",
                           [&] { return ShowsDepth(sample = SamplePreview(panel)); },
                           [&] { return Described(sample); }));
}

// The list is drawn like the other lists in each theme: its closed field
// has the Frame Rate list's background and text colours.
TEST_F(LayerListTest, TheListIsThemedLikeTheOtherLists) {
    for (int theme : {0, 1}) {
        SCOPED_TRACE(theme == 0 ? "Dark" : "Light");
        auto app = OpenLayers(theme);
        ASSERT_TRUE(app);
        ASSERT_TRUE(WaitUntil([&] { return app->Visible(kLayerCombo); }, kStateTimeoutMs)) << "no Layer list";
        const Screenshot layer = CaptureClientSettled(app->Control(kLayerCombo));
        const Screenshot fps = CaptureClientSettled(app->Control(kFpsCombo));
        ASSERT_FALSE(layer.Empty());
        ASSERT_FALSE(fps.Empty());
        const uint32_t layerField = Paper(layer), fpsField = Paper(fps);
        EXPECT_LE(ColourDistance(layerField, fpsField), 4)
            << Narrow(ColourText(layerField)) << " against " << Narrow(ColourText(fpsField));
        KeepPicture(app->Handle(), theme == 0 ? L"layer_list_closed_dark" : L"layer_list_closed_light");
        // Dropped down: every layer in a row of its own, in the theme.
        SendWithin(app->Control(kLayerCombo), CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(app->Settle());
        EXPECT_FALSE(KeepScreenshot(CaptureClientSettled(app->Handle()),
                                    theme == 0 ? L"layer_list_open_dark" : L"layer_list_open_light")
                         .empty());
        SendWithin(app->Control(kLayerCombo), CB_SHOWDROPDOWN, FALSE, 0);
        // Gone before the next one starts, which would hand its frame to this one.
        PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(first_.WaitForExit(kStateTimeoutMs)) << "the window did not close";
    }
}

}  // namespace
}  // namespace e2e
