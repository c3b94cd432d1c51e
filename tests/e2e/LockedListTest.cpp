// A locked Codec list shows the codec the export will write (VP9 for WebM,
// ProRes 4444 for MOV with Preserve), read off the screen; the row it keeps
// for when the lock goes is left as the user chose it.
#include "AppTest.h"
#include "driver/SettingsFile.h"

namespace e2e {
namespace {

// Columns of the closed list's text field, inside its frame and left of its
// drop button, that hold any pixel far from the field's background (read
// just left of the button, where no name reaches): how wide its text is.
int InkColumns(const Screenshot& shot, const RECT& list) {
    const int height = list.bottom - list.top;
    const int top = list.top + 5, bottom = list.bottom - 5;
    const int left = list.left + 5, right = list.right - height - 2;
    const uint32_t background = shot.At(right, (list.top + list.bottom) / 2);
    int columns = 0;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) ink = ColourDistance(shot.At(x, y), background) > 40;
        columns += ink ? 1 : 0;
    }
    return columns;
}

class LockedListTest : public AppTest {};

TEST_F(LockedListTest, TheLockedCodecListNamesTheCodecTheExportWrites) {
    ASSERT_TRUE(DeleteSettings());
    auto app = Launch(L"");
    ASSERT_TRUE(app);
    app->BringToFront();
    ASSERT_TRUE(app->Choose(kCodecCombo, 1));
    ASSERT_EQ(app->ComboText(kCodecCombo), L"H.265 (HEVC)");
    const RECT list = RectInParent(app->Control(kCodecCombo));

    enum { MP4, MOV, WebM };
    enum { Ignore, Preserve = 3 };
    const struct {
        const char* what;
        int combo, index;
        bool locked;
        const wchar_t* picture;
    } steps[] = {
        {"H.265 (HEVC) in MP4", kFormatCombo, MP4, false, nullptr},
        {"WebM", kFormatCombo, WebM, true, L"codec_locked_vp9"},
        {"MOV with Preserve", kAlphaCombo, Preserve, true, L"codec_locked_prores"},
    };
    int ink[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(steps[i].what);
        if (steps[i].combo == kAlphaCombo) {
            ASSERT_TRUE(app->Choose(kFormatCombo, MOV));
        }
        ASSERT_TRUE(app->Choose(steps[i].combo, steps[i].index));
        ASSERT_TRUE(app->Settle());
        EXPECT_EQ(app->Enabled(kCodecCombo), !steps[i].locked);
        // The row stays the user's: what the settings keep, and what the
        // list shows once unlocked again.
        EXPECT_EQ(app->ComboText(kCodecCombo), L"H.265 (HEVC)");
        const Screenshot shot = CaptureClientSettled(app->Handle());
        ASSERT_FALSE(shot.Empty());
        ink[i] = InkColumns(shot, list);
        if (steps[i].picture) KeepPicture(app->Handle(), steps[i].picture);
    }
    // "VP9" is far narrower than "H.265 (HEVC)", and "ProRes 4444" wider
    // than "VP9" by far.
    EXPECT_LT(ink[1] * 2, ink[0]) << "VP9 against H.265 (HEVC)";
    EXPECT_GT(ink[2], ink[1] * 2) << "ProRes 4444 against VP9";

    ASSERT_TRUE(app->Choose(kAlphaCombo, Ignore));
    EXPECT_TRUE(app->Enabled(kCodecCombo));
    EXPECT_EQ(app->ComboText(kCodecCombo), L"H.265 (HEVC)");
}

}  // namespace
}  // namespace e2e
