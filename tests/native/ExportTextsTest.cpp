/*
 * Checks the user-facing failure texts. FfmpegErrorText starts with the exit code, adds codec
 * advice unless FFmpeg's reason is about files or disks, and then quotes the reason. It keeps the
 * whole under 512 characters, by cutting a long reason's tail or shortening a long path's middle.
 * ReplaceFailedText and OutputFolderFailedText wording is pinned as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "export/ExportTexts.h"

namespace {

TEST(FfmpegErrorText, KeepsTheExitCodeTextAndAddsFfmpegsReason) {
    // An empty reason adds nothing after the advice. The exit code is printed unsigned, up to
    // 4294967295.
    EXPECT_EQ(FfmpegErrorText(1, L""), L"FFmpeg error (exit code 1). Check codec/GPU settings.");
    EXPECT_EQ(FfmpegErrorText(4294967295ul, L""), L"FFmpeg error (exit code 4294967295). Check codec/GPU settings.");
    EXPECT_EQ(FfmpegErrorText(1, L"[h264_nvenc] Unable to parse option value \"p5\""),
              L"FFmpeg error (exit code 1). Check codec/GPU settings. "
              L"FFmpeg said: [h264_nvenc] Unable to parse option value \"p5\"");
}

TEST(FfmpegErrorText, ReasonsAboutFilesAndDisksGoWithoutCodecAdvice) {
    // No space, a missing input and an unreadable frame are not settings problems, so the
    // codec/GPU advice is left out.
    EXPECT_EQ(FfmpegErrorText(1, L"D:\\out\\shot.mp4.kadrix-temp-1: No space left on device"),
              L"FFmpeg error (exit code 1). FFmpeg said: D:\\out\\shot.mp4.kadrix-temp-1: No space left on device");
    EXPECT_EQ(FfmpegErrorText(1, L"[image2] Could find no file with path 'Z:\\gone\\shot_%04d.png'"),
              L"FFmpeg error (exit code 1). FFmpeg said: [image2] Could find no file with path "
              L"'Z:\\gone\\shot_%04d.png'");
    EXPECT_EQ(FfmpegErrorText(1, L"Z:\\s\\f_0003.png: Invalid data found when processing input"),
              L"FFmpeg error (exit code 1). FFmpeg said: Z:\\s\\f_0003.png: Invalid data found when processing input");
}

TEST(FfmpegErrorText, AVeryLongReasonIsCutAndTheWholeFitsTheWindowsBuffer) {
    const std::wstring longLine(2000, L'x');
    const std::wstring text = FfmpegErrorText(1, longLine);
    // The whole text stays below 512 characters, and a cut reason ends in three dots.
    EXPECT_LT(text.size(), 512u);
    EXPECT_EQ(text.substr(text.size() - 4), L"x...");

    // A cut never leaves half of a surrogate pair behind: 397 characters
    // are kept, and here the 397th is the first half of an emoji.
    std::wstring emoji(396, L'y');
    emoji += L"\xD83C\xDFAC";
    emoji += std::wstring(100, L'z');
    const std::wstring cut = FfmpegErrorText(1, emoji);
    // The 397th character is the high surrogate, so the cut keeps 396 characters and ends on the
    // last y.
    EXPECT_EQ(cut.substr(cut.size() - 4), L"y...");
}

// A path of a thousand characters loses its middle, never FFmpeg's reason
// after it; the text still fits the window's buffer.
TEST(FfmpegErrorText, ALongPathLosesItsMiddleAndTheReasonStaysWhole) {
    const std::wstring deep = L"/renders/" + std::wstring(1000, L'd') + L"/shot_%04d.png";
    const std::wstring text = FfmpegErrorText(1, deep + L": No such file or directory");
    EXPECT_LT(text.size(), 512u);
    // The first 54 characters show the start of the path kept as given.
    EXPECT_EQ(text.substr(0, 54), L"FFmpeg error (exit code 1). FFmpeg said: /renders/dddd");
    // The shortened middle is one U+2026 character, unlike the three ASCII dots that mark a cut
    // tail.
    EXPECT_NE(text.find(L"d\u2026d"), std::wstring::npos) << std::string(text.begin(), text.end());
    const std::wstring end = L"dd/shot_%04d.png: No such file or directory";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);

    // A quoted path, words on both sides; a Windows one among short words.
    const std::wstring quoted = FfmpegErrorText(
        1, L"[image2] Could find no file with path 'Z:\\" + std::wstring(900, L'q') + L"\\f_%04d.png' and index in "
           L"the range 0-4");
    // Within a quoted path, the drive and the start of the folder survive, and so do the file
    // pattern and the words after the quote.
    EXPECT_LT(quoted.size(), 512u);
    EXPECT_NE(quoted.find(L"Could find no file with path 'Z:\\qq"), std::wstring::npos);
    EXPECT_NE(quoted.find(L"qq\\f_%04d.png' and index in the range 0-4"), std::wstring::npos);
}

TEST(ExportTexts, ReplaceFailedSaysWhereTheNewVideoIsAndThatTheOldWasKept) {
    // Both paths are put into the sentences as given, so the user can find the saved video by its
    // full temporary name.
    EXPECT_EQ(ReplaceFailedText(L"C:\\Videos\\shot.mp4", L"C:\\Videos\\shot.mp4.kadrix-temp-1"),
              L"The new video could not replace C:\\Videos\\shot.mp4 (is it open in another program?). "
              L"The old file was kept unchanged; the new video was saved as C:\\Videos\\shot.mp4.kadrix-temp-1.");
    EXPECT_EQ(OutputFolderFailedText(L"D:\\Renders\\gone", L"Access is denied"),
              L"Cannot create the video in the folder D:\\Renders\\gone (Access is denied). "
              L"Nothing was exported and no file was changed.");
}

}  // namespace
