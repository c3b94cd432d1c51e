#include <gtest/gtest.h>

#include <string>

#include "view/PreviewValue.h"

namespace {

// What a screen reader hears of the preview: the frame by its file's name
// and size, or why the panel shows none.
TEST(PreviewValueText, SaysWhatThePanelShows) {
    const struct {
        PreviewState state;
        const wchar_t* expected;
    } cases[] = {
        {{PreviewShowing::Nothing, L"", 0, 0, L""}, L"No sequence loaded"},
        {{PreviewShowing::Frame, L"D:\\renders\\shot\\plate.1036.exr", 1920, 1080, L""}, L"plate.1036.exr, 1920x1080"},
        {{PreviewShowing::Frame, L"/mnt/renders/plate_0001.png", 64, 36, L""}, L"plate_0001.png, 64x36"},
        // A size not known yet is left out rather than said as 0x0.
        {{PreviewShowing::Frame, L"C:\\a\\b.tga", 0, 0, L""}, L"b.tga"},
        {{PreviewShowing::Loading, L"C:\\shots\\frame 7.png", 0, 0, L""}, L"Loading frame 7.png"},
        {{PreviewShowing::Problem, L"C:\\shots\\shot_0042.exr", 0, 0, L"DWAA compression"},
         L"Cannot show shot_0042.exr: DWAA compression."},
        {{PreviewShowing::Problem, L"C:\\shots\\shot_0043.exr", 0, 0, L""}, L"Cannot show shot_0043.exr: unreadable."},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewValueText(c.state), c.expected);
}

}  // namespace
