/*
 * Checks the colour options on the program's side. Command-line flags land in the export's
 * ColourSettings, and DefaultInputSpace picks an input space from file-rule and role facts.
 * BuildEncoderArguments moves CPU HEVC to a 10-bit pixel format once a colour transform is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliArguments.h"
#include "colour/ColourDefaults.h"
#include "export/EncoderCommandLine.h"

namespace {

TEST(ColourSettings, ColourOptionsAreReadIntoTheExportsSettings) {
    const CliParse parse = ParseCliArguments({L"in.exr", L"-o", L"x.mp4", L"--ocio", L"show/config.ocio",
                                              L"--input-space=ACEScg", L"--display", L"sRGB - Display", L"--view",
                                              L"ACES 1.0 - SDR Video", L"--lut", L"grade.cube"});
    ASSERT_EQ(parse.error, L"");
    const ColourSettings& colour = parse.request.options.colour;
    EXPECT_EQ(colour.configPath, L"show/config.ocio");
    EXPECT_EQ(colour.inputSpace, L"ACEScg");
    EXPECT_EQ(colour.display, L"sRGB - Display");
    EXPECT_EQ(colour.view, L"ACES 1.0 - SDR Video");
    EXPECT_EQ(colour.lutPath, L"grade.cube");

    // With no colour flag, Given() is false. A repeated flag is an error, not last-wins. A flag
    // followed by another flag counts as having no value, so "--dry-run" is never taken as a LUT
    // path.
    EXPECT_FALSE(ParseCliArguments({L"in.exr", L"-o", L"x.mp4"}).request.options.colour.Given());
    EXPECT_EQ(ParseCliArguments({L"in.exr", L"-o", L"x.mp4", L"--view", L"a", L"--view", L"b"}).error,
              L"--view is given twice");
    EXPECT_EQ(ParseCliArguments({L"in.exr", L"-o", L"x.mp4", L"--lut", L"--dry-run"}).error, L"--lut needs a value");
}

TEST(ColourSettings, InputSpaceComesFromFileRulesThenTheRoleForTheFormat) {
    struct Case {
        InputSpaceFacts facts;
        bool exr;
        const char* space;
    };
    // roles fills every role but leaves ruleMatched false, so its ruleSpace "raw" stands for an
    // unmatched rule. Each variant below clears one more role.
    InputSpaceFacts roles;
    roles.ruleSpace = "raw";
    roles.sceneLinear = "ACEScg";
    roles.srgb = "sRGB - Texture";
    roles.mattePaint = "matte";
    roles.colorPicking = "picking";
    InputSpaceFacts ruled = roles;
    ruled.ruleSpace = "ARRI LogC";
    ruled.ruleMatched = true;
    InputSpaceFacts noSrgb = roles;
    noSrgb.srgb.clear();
    InputSpaceFacts pickingOnly = noSrgb;
    pickingOnly.mattePaint.clear();
    InputSpaceFacts bare;
    bare.ruleSpace = "default space";
    // A matched rule wins for EXR and other files alike. Otherwise EXR takes sceneLinear and other
    // files take srgb, then mattePaint, then colorPicking. With no roles, both fall back to
    // ruleSpace even unmatched. For example, roles with exr false skips "raw" and gives "sRGB -
    // Texture".
    const Case cases[] = {
        {ruled, true, "ARRI LogC"},        {ruled, false, "ARRI LogC"},
        {roles, true, "ACEScg"},           {roles, false, "sRGB - Texture"},
        {noSrgb, false, "matte"},          {pickingOnly, false, "picking"},
        {bare, true, "default space"},     {bare, false, "default space"},
        {InputSpaceFacts(), true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultInputSpace(c.facts, c.exr), c.space) << c.space;
}

TEST(ColourSettings, ATransformMakesHevcTenBitOnTheCpu) {
    SequenceRecord sequence;
    sequence.folder = L"/r";
    sequence.prefix = L"f_";
    sequence.extension = L".exr";
    sequence.numberWidth = 4;
    sequence.firstNumber = 1;
    sequence.lastNumber = 2;
    sequence.frameCount = 2;
    sequence.imageWidth = 64;
    sequence.imageHeight = 32;
    sequence.loaded = true;
    // lutPath alone counts as a transform; codec 1 is H.265 and gpu 0 the CPU. The words are
    // joined with spaces so runs of adjacent words can be found.
    const auto command = [&](int32_t codec, int32_t gpu, bool transform) {
        ExportOptions options;
        options.codecIndex = codec;
        options.gpuIndex = gpu;
        if (transform) options.colour.lutPath = L"/l.cube";
        std::wstring text;
        for (const std::wstring& word : BuildEncoderArguments(sequence, options, L"/o.mp4", L"ffmpeg", L"", L'/',
                                                              NvencPresetNames::Numbered, BurnInFiles(),
                                                              RawPictureInput{64, 32}))
            text += word + L" ";
        return text;
    };
    // Only libx265 with a transform gets yuv420p10le. Without a LUT, or with libx264 or
    // hevc_nvenc, the pixel format stays yuv420p.
    EXPECT_NE(command(1, 0, true).find(L"-pix_fmt yuv420p10le -c:v libx265"), std::wstring::npos);
    EXPECT_NE(command(1, 0, false).find(L"-pix_fmt yuv420p -c:v libx265"), std::wstring::npos);
    EXPECT_NE(command(0, 0, true).find(L"-pix_fmt yuv420p -c:v libx264"), std::wstring::npos);
    EXPECT_NE(command(1, 1, true).find(L"-pix_fmt yuv420p -c:v hevc_nvenc"), std::wstring::npos);
}

}  // namespace
