#include <gtest/gtest.h>

#include <string>

#include "app/FormatAlphaLock.h"
#include "app/SaveNameChoice.h"
#include "export/ExportOptions.h"

namespace {

TEST(ChooseBySaveName, AnotherFormatsExtensionTakesThatFormatAnyOtherGetsTheFormatsOwn) {
    struct {
        const wchar_t* path;
        int32_t chosen;
        const wchar_t* written;
        int32_t format;
        bool follows;
        bool added;
    } cases[] = {
        {L"C:\\v\\clip.mp4", kFormatWebm, L"C:\\v\\clip.mp4", kFormatMp4, true, false},
        {L"C:\\v\\clip.MOV", kFormatMp4, L"C:\\v\\clip.MOV", kFormatMov, true, false},
        {L"C:\\v\\clip.WebM", kFormatMov, L"C:\\v\\clip.WebM", kFormatWebm, true, false},
        {L"C:\\v\\clip.webm", kFormatWebm, L"C:\\v\\clip.webm", kFormatWebm, false, false},
        // Other endings keep the format and get its extension.
        {L"C:\\v\\clip.avi", kFormatWebm, L"C:\\v\\clip.avi.webm", kFormatWebm, false, true},
        {L"C:\\v\\clip.mp4.bak", kFormatMov, L"C:\\v\\clip.mp4.bak.mov", kFormatMov, false, true},
        {L"C:\\v\\clip", kFormatMp4, L"C:\\v\\clip.mp4", kFormatMp4, false, true},
        {L"C:\\v\\shot.v2", kFormatMp4, L"C:\\v\\shot.v2.mp4", kFormatMp4, false, true},
        // A dot in a folder's name is no extension; nor is a name that is all extension.
        {L"C:\\v.mp4\\clip", kFormatMov, L"C:\\v.mp4\\clip.mov", kFormatMov, false, true},
        {L"C:\\v\\.mp4", kFormatWebm, L"C:\\v\\.mp4.webm", kFormatWebm, false, true},
        {L"D:/v/clip.Mp4", kFormatMov, L"D:/v/clip.Mp4", kFormatMp4, true, false},
        // A list with no selection counts as its default row, MP4.
        {L"C:\\v\\clip.mp4", -1, L"C:\\v\\clip.mp4", kFormatMp4, false, false},
    };
    for (const auto& c : cases) {
        const SaveNameChoice choice = ChooseBySaveName(c.path, c.chosen);
        EXPECT_EQ(choice.path, c.written) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(choice.format, c.format) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(choice.formatFollowsName, c.follows) << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(choice.extensionAdded, c.added) << testing::PrintToString(std::wstring(c.path));
    }
}

// The window runs the interlock on the new format; the text names what it moved.
TEST(FormatFollowedNameText, SaysWhatChangedWithTheFormat) {
    ExportOptions webmWithAlpha;
    webmWithAlpha.formatIndex = kFormatWebm;
    webmWithAlpha.alphaIndex = kAlphaPreserve;
    ExportOptions mp4 = webmWithAlpha;
    const FormatAlphaChoice toMp4 = AfterFormatChosen(kFormatMp4, kAlphaPreserve);
    mp4.formatIndex = toMp4.format;
    mp4.alphaIndex = toMp4.alpha;
    EXPECT_EQ(FormatFollowedNameText(L"clip.mp4", webmWithAlpha, mp4),
              L"Format changed to MP4 to match the name clip.mp4, Alpha to Ignore.");

    // MOV keeps Preserve (ProRes 4444), and a GPU choice moved to the CPU is said too.
    ExportOptions mov = webmWithAlpha;
    mov.formatIndex = kFormatMov;
    EXPECT_EQ(FormatFollowedNameText(L"clip.mov", webmWithAlpha, mov), L"Format changed to MOV to match the name clip.mov.");
    ExportOptions nvencMp4;
    nvencMp4.gpuIndex = 1;
    ExportOptions webm = nvencMp4;
    webm.formatIndex = kFormatWebm;
    webm.gpuIndex = 0;
    EXPECT_EQ(FormatFollowedNameText(L"a.webm", nvencMp4, webm),
              L"Format changed to WebM to match the name a.webm, GPU Accel to None (CPU).");
}

// Only a name that moves Preserve to a format without alpha asks first.
TEST(FollowingNameDropsAlpha, OnlyWhenTheNamedFormatCannotKeepTheAlpha) {
    struct {
        const wchar_t* path;
        int32_t chosen;
        int32_t alpha;
        bool drops;
    } cases[] = {
        {L"C:\\v\\clip.mp4", kFormatWebm, kAlphaPreserve, true},
        {L"C:\\v\\clip.MP4", kFormatMov, kAlphaPreserve, true},
        {L"C:\\v\\clip.mov", kFormatWebm, kAlphaPreserve, false},
        {L"C:\\v\\clip.webm", kFormatMov, kAlphaPreserve, false},
        {L"C:\\v\\clip.mp4", kFormatWebm, kAlphaIgnore, false},
        {L"C:\\v\\clip.mp4", kFormatWebm, kAlphaBlack, false},
        {L"C:\\v\\clip.avi", kFormatWebm, kAlphaPreserve, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FollowingNameDropsAlpha(ChooseBySaveName(c.path, c.chosen), c.alpha), c.drops)
            << testing::PrintToString(std::wstring(c.path)) << " with format " << c.chosen;
    }
    EXPECT_EQ(WithFormatExtension(L"C:\\v.d\\clip.mp4", kFormatWebm), L"C:\\v.d\\clip.webm");
    EXPECT_EQ(WithFormatExtension(L"C:\\v\\Clip.MP4", kFormatMov), L"C:\\v\\Clip.mov");
}

}  // namespace
