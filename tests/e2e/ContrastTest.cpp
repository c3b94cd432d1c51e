// A locked drop-down list stays readable in every theme: its text against
// its field at a contrast of at least 3:1, as the screen shows it.
#include <cmath>
#include <map>

#include "AppTest.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

double Luminance(uint32_t rgb) {
    auto linear = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ContrastTest : public AppTest {};

TEST_F(ContrastTest, LockedListsAreReadableInEveryTheme) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"c_", 1, 3, 64, 36));
    const wchar_t* names[] = {L"dark", L"light", L"retro", L"midnight"};
    for (int theme = 0; theme < 4; ++theme) {
        SCOPED_TRACE(Narrow(names[theme]));
        ASSERT_TRUE(DeleteSettings());
        ASSERT_TRUE(WriteSettings({{L"theme", theme}}));
        auto app = Launch(Quoted(frames / L"c_0001.png"));
        ASSERT_TRUE(app);
        ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
        ASSERT_TRUE(app->Choose(kFormatCombo, 2));  // WebM locks Codec, Preset and GPU Accel
        ASSERT_FALSE(app->Enabled(kCodecCombo));
        KeepPicture(app->Handle(), std::wstring(L"locked_lists_") + names[theme]);

        // The field inside the list's frame and arrow: its commonest colour is
        // the paper, the colour farthest from it the ink of "H.264".
        const Screenshot shot = CaptureClientSettled(app->Control(kCodecCombo));
        ASSERT_FALSE(shot.Empty());
        std::map<uint32_t, int> counts;
        const int right = shot.width * 2 / 3, top = 4, bottom = shot.height - 4;
        for (int y = top; y < bottom; ++y)
            for (int x = 4; x < right; ++x) ++counts[shot.At(x, y)];
        uint32_t paper = 0;
        int most = 0;
        for (const auto& count : counts) {
            if (count.second > most) most = count.second, paper = count.first;
        }
        uint32_t ink = paper;
        for (const auto& count : counts) {
            if (ColourDistance(count.first, paper) > ColourDistance(ink, paper)) ink = count.first;
        }
        EXPECT_GE(Contrast(ink, paper), 3.0) << "the locked list's text " << Narrow(ColourText(ink)) << " on "
                                             << Narrow(ColourText(paper));
        TerminateStartedPrograms();
    }
}

}  // namespace
}  // namespace e2e
