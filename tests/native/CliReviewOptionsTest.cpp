// kadrix's --size and --burn-in: what they pick, and what they refuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliArguments.h"
#include "export/BurnIn.h"
#include "export/VideoSize.h"

namespace {

using Words = std::vector<std::wstring>;

// Puts a valid input and output before the words under test, so each case names only the options
// it checks.
CliParse Parse(Words extra) {
    Words words = {L"shot_0001.png", L"-o", L"out.mp4"};
    words.insert(words.end(), extra.begin(), extra.end());
    return ParseCliArguments(words);
}

// full, half and quarter pick their rows by name in any case. A WxH equal to 1920x1080, 1280x720
// or 3840x2160 picks that fixed row and leaves fitWidth and fitHeight at 0. Any other accepted
// box, such as 1000x500, picks kSizeFitBox with its width and height. The separator may be x or X.
TEST(CliReviewOptions, SizesAndBurnInsPickTheWindowsRowsOrABox) {
    struct Case {
        Words words;
        int32_t size, fitWidth, fitHeight, burnIn;
    };
    const Case cases[] = {
        {{}, kSizeFull, 0, 0, kBurnInNone},
        {{L"--size", L"half"}, kSizeHalf, 0, 0, kBurnInNone},
        {{L"--size=QUARTER", L"--burn-in", L"frame"}, kSizeQuarter, 0, 0, kBurnInFrame},
        {{L"--size", L"1920x1080", L"--burn-in=frame+name"}, kSizeFit1080, 0, 0, kBurnInFrameAndName},
        {{L"--size", L"1280X720"}, kSizeFit720, 0, 0, kBurnInNone},
        {{L"--size", L"3840x2160", L"--burn-in", L"none"}, kSizeFit2160, 0, 0, kBurnInNone},
        {{L"--size", L"1000x500"}, kSizeFitBox, 1000, 500, kBurnInNone},
        {{L"--size", L"full"}, kSizeFull, 0, 0, kBurnInNone},
    };
    for (const Case& c : cases) {
        const CliParse parse = Parse(c.words);
        ASSERT_EQ(parse.error, L"");
        const ExportOptions& o = parse.request.options;
        EXPECT_EQ(o.sizeIndex, c.size);
        EXPECT_EQ(o.fitWidth, c.fitWidth);
        EXPECT_EQ(o.fitHeight, c.fitHeight);
        EXPECT_EQ(o.burnInIndex, c.burnIn);
    }
}

// A box is refused for a width of 1, a missing height, a leading minus or a width of 20000, all
// with one text listing the choices; --burn-in takes frame+name but not name alone.
TEST(CliReviewOptions, MistakesAreRefusedWithTheChoices) {
    struct Case {
        Words words;
        std::wstring error;
    };
    const Case cases[] = {
        {{L"--size", L"big"}, L"--size: 'big' is not one of full, half, quarter, WxH"},
        {{L"--size", L"1x500"}, L"--size: '1x500' is not one of full, half, quarter, WxH"},
        {{L"--size", L"640x"}, L"--size: '640x' is not one of full, half, quarter, WxH"},
        {{L"--size", L"-640x480"}, L"--size: '-640x480' is not one of full, half, quarter, WxH"},
        {{L"--size", L"20000x100"}, L"--size: '20000x100' is not one of full, half, quarter, WxH"},
        {{L"--burn-in", L"name"}, L"--burn-in: 'name' is not one of none, frame, frame+name"},
        {{L"--size", L"half", L"--size", L"half"}, L"--size is given twice"},
        {{L"--burn-in", L"frame", L"--burn-in=none"}, L"--burn-in is given twice"},
        {{L"--burn-in"}, L"--burn-in needs a value"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.words).error, c.error);
    }
}

}  // namespace
