// Container and alpha handling move each other, and lock the encoder choices
// that a locked pair does not use.
#include "AppTest.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

class InterlockTest : public AppTest {
protected:
    struct Expected {
        int format;
        int alpha;
        int gpu;
        bool locked;  // GPU Accel, Codec and Preset disabled
    };

    static void ExpectState(const KadrixWindow& app, const Expected& e) {
        EXPECT_EQ(app.Selection(kFormatCombo), e.format) << "format";
        EXPECT_EQ(app.Selection(kAlphaCombo), e.alpha) << "alpha";
        EXPECT_EQ(app.Selection(kGpuCombo), e.gpu) << "GPU Accel";
        for (int combo : {kGpuCombo, kCodecCombo, kPresetCombo}) {
            EXPECT_EQ(app.Enabled(combo), !e.locked) << "combo " << combo << (e.locked ? " should be disabled" : " should be enabled");
        }
    }
};

TEST_F(InterlockTest, FormatAndAlphaChoicesMoveEachOther) {
    ASSERT_TRUE(DeleteSettings());
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    ASSERT_NO_FATAL_FAILURE(ExpectState(*app, {0, 0, 0, false}));

    enum { MP4, MOV, WebM };
    enum { Ignore, BlackBG, WhiteBG, Preserve };
    const struct {
        const char* what;
        int combo;
        int index;
        Expected after;
    } steps[] = {
        {"GPU Accel AMD AMF", kGpuCombo, 2, {MP4, Ignore, 2, false}},
        {"WebM", kFormatCombo, WebM, {WebM, Ignore, 0, true}},
        {"MP4 after WebM", kFormatCombo, MP4, {MP4, Ignore, 0, false}},
        {"GPU Accel NVIDIA NVENC", kGpuCombo, 1, {MP4, Ignore, 1, false}},
        {"Preserve with MP4", kAlphaCombo, Preserve, {MOV, Preserve, 0, true}},
        {"MP4 with Preserve", kFormatCombo, MP4, {MP4, Ignore, 0, false}},
        {"GPU Accel Intel QSV", kGpuCombo, 3, {MP4, Ignore, 3, false}},
        {"MOV", kFormatCombo, MOV, {MOV, Ignore, 3, false}},
        {"Preserve with MOV", kAlphaCombo, Preserve, {MOV, Preserve, 0, true}},
        {"WebM with Preserve", kFormatCombo, WebM, {WebM, Preserve, 0, true}},
        {"MOV with Preserve", kFormatCombo, MOV, {MOV, Preserve, 0, true}},
        {"Black BG with MOV", kAlphaCombo, BlackBG, {MOV, BlackBG, 0, false}},
        {"WebM", kFormatCombo, WebM, {WebM, BlackBG, 0, true}},
        {"White BG with WebM", kAlphaCombo, WhiteBG, {WebM, WhiteBG, 0, true}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(app->Choose(step.combo, step.index));
        ExpectState(*app, step.after);
    }
    EXPECT_EQ(app->ComboText(kGpuCombo), L"None (CPU)");
}

// Stored settings are shown as they are; only the user's next change of
// format or alpha handling applies the locks.
TEST_F(InterlockTest, StoredChoicesAreShownAsStoredUntilTheUserChangesOne) {
    ASSERT_TRUE(DeleteSettings());
    ASSERT_TRUE(WriteSettings({{L"format", 2}, {L"alpha", 3}, {L"gpu", 2}}));
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->ComboText(kFormatCombo), L"WebM");
    EXPECT_EQ(app->ComboText(kAlphaCombo), L"Preserve");
    EXPECT_EQ(app->ComboText(kGpuCombo), L"AMD AMF");
    ASSERT_NO_FATAL_FAILURE(ExpectState(*app, {2, 3, 2, false}));

    // MOV with Preserve locks, and the format change leaves GPU Accel as it was.
    ASSERT_TRUE(app->Choose(kFormatCombo, 1));
    ASSERT_NO_FATAL_FAILURE(ExpectState(*app, {1, 3, 2, true}));
    ASSERT_TRUE(app->Choose(kFormatCombo, 0));
    ASSERT_NO_FATAL_FAILURE(ExpectState(*app, {0, 0, 2, false}));
}

}  // namespace
}  // namespace e2e
