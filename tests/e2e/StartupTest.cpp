// A frame named on the command line opens its whole sequence.
#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

class StartupTest : public AppTest {};

TEST_F(StartupTest, FrameOnTheCommandLineOpensItsWholeSequence) {
    // Deleting the settings makes this launch a first run, so the combo boxes below must show
    // their defaults rather than choices stored earlier.
    ASSERT_TRUE(DeleteSettings());
    TempFolder frames;
    // Writes ten frames, a_0001 to a_0010, at 96x54; the fifth is the one named, so the checks
    // below prove the program opens the whole sequence and starts at frame 1.
    ASSERT_TRUE(WriteBarFrames(frames.path, L"a_", 1, 10, 96, 54));
    const std::wstring chosen = frames / L"a_0005.png";

    auto app = Launch(Quoted(chosen));
    ASSERT_TRUE(app);
    // The fields are read only after the status shows the loaded text; reading them sooner would
    // race the load.
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    EXPECT_EQ(app->FileField(), chosen);
    EXPECT_EQ(app->Summary(), L"a  \u2502  10 frames  \u2502  96x54  \u2502  png");
    EXPECT_EQ(app->Title(), L"Kadrix v2 \u2014 a (10 frames)");
    EXPECT_EQ(app->RangeStart(), L"1");
    EXPECT_EQ(app->RangeEnd(), L"10");
    EXPECT_EQ(app->FrameText(), L"Frame 1");
    EXPECT_EQ(app->CounterText(), L"1 / 10 frames");

    // Idle, with the options of a first run.
    EXPECT_TRUE(app->Enabled(kExportButton));
    EXPECT_TRUE(app->Enabled(kBrowseButton));
    EXPECT_FALSE(app->Visible(kCancelButton));
    const std::pair<int, const wchar_t*> defaults[] = {
        {kFpsCombo, L"24"},      {kQualityCombo, L"Medium"},   {kCodecCombo, L"H.264"}, {kPresetCombo, L"medium"},
        {kFormatCombo, L"MP4"},  {kGpuCombo, L"None (CPU)"},   {kAlphaCombo, L"Ignore"},
    };
    for (const auto& [combo, text] : defaults) EXPECT_EQ(app->ComboText(combo), text) << "combo " << combo;

    // The preview shows the first frame: its red bar, scaled to fit.
    HWND preview = app->Control(kPreviewPanel);
    Screenshot panel;
    // Polls every 100 ms until kStateTimeoutMs, because the panel paints after loading finishes.
    const bool red = WaitUntil(
        [&] {
            panel = CaptureClient(preview);
            // Samples an eighth of the way across, at half height, and accepts a colour distance
            // of up to 8 from pure red.
            return !panel.Empty() && ColourDistance(panel.At(panel.width / 8, panel.height / 2), 0xFF0000) <= 8;
        },
        kStateTimeoutMs, 100);
    // On failure, reports the colour from the last capture taken inside the wait.
    EXPECT_TRUE(red) << "the preview shows " << Narrow(ColourText(panel.At(panel.width / 8, panel.height / 2)))
                     << " where the first frame's red bar belongs";
    KeepPicture(app->Handle(), L"main_window_loaded");
}

}  // namespace
}  // namespace e2e
