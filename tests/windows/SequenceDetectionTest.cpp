/*
 * Tests DetectSequence, which starts from one chosen path and gathers the numbered sibling files
 * that share its prefix, extension and padding. It also tests ProbeImageSize, which reads an
 * image's dimensions. Each case builds a real folder with TempFolder and the TestFiles writers,
 * then checks the SequenceRecord: its ordered framePaths, frame count, first and last numbers,
 * padding width, folder, and the size read from the first frame. The cases cover case folding,
 * mixed padding, empty files as gaps, a missing chosen file, unnumbered pictures, non-frame files,
 * non-ASCII names, long paths and bare relative names.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "sequence/ImageProbe.h"
#include "sequence/SequenceDetection.h"

namespace {

// Builds full paths in the order given, so each expected list spells out the exact order the
// record must hold.
std::vector<std::wstring> In(const TempFolder& folder, std::initializer_list<const wchar_t*> names) {
    std::vector<std::wstring> paths;
    for (const wchar_t* name : names) paths.push_back(folder / name);
    return paths;
}

TEST(DetectSequence, FindsTheFamilyInARealFolder) {
    TempFolder folder;
    for (int i = 1; i <= 10; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"shot_%04d.png", i);
        // Widths run from 33 to 42, one per frame, so the record's width shows which frame the
        // size was read from.
        ASSERT_TRUE(WriteImage(folder / name, 32 + i, 18, L"image/png"));
    }
    // An upper-case prefix and extension still join the family. A different extension, a different
    // prefix, text after the extension, a non-numeric tail and a directory do not.
    ASSERT_TRUE(WriteImage(folder / L"Shot_0012.PNG", 8, 8, L"image/png"));
    for (const wchar_t* other : {L"shot_0011.jpg", L"take_0001.png", L"shot_0003.png.bak", L"shot_v2.png"}) {
        ASSERT_TRUE(WriteBytes(folder / other, "x"));
    }
    ASSERT_TRUE(CreateDirectoryW((folder / L"shot_0099.png").c_str(), nullptr));

    // Frames 1 to 10 plus 12 give eleven paths. lastNumber is 12 while frameCount is 11, so the
    // gap at 11 shows only in the numbers.
    const SequenceRecord record = DetectSequence(folder / L"shot_0005.png");
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths, In(folder, {L"shot_0001.png", L"shot_0002.png", L"shot_0003.png", L"shot_0004.png",
                                             L"shot_0005.png", L"shot_0006.png", L"shot_0007.png", L"shot_0008.png",
                                             L"shot_0009.png", L"shot_0010.png", L"Shot_0012.PNG"}));
    EXPECT_EQ(record.frameCount, 11);
    EXPECT_EQ(record.firstNumber, 1);
    EXPECT_EQ(record.lastNumber, 12);
    EXPECT_EQ(record.numberWidth, 4);
    EXPECT_EQ(record.extension, L".png");
    EXPECT_EQ(record.folder, folder.path);
    EXPECT_FALSE(record.explicitList);
    // The size is the first frame's, not the chosen one's.
    EXPECT_EQ(record.imageWidth, 33u);
    EXPECT_EQ(record.imageHeight, 18u);
}

TEST(DetectSequence, OrdersByNumberAndKeepsPaddingsApart) {
    TempFolder folder;
    for (const wchar_t* name : {L"f9.png", L"f10.png", L"f1.png", L"f01.png", L"f001.png"}) {
        ASSERT_TRUE(WriteBytes(folder / name, "x"));
    }
    // f10 carries no padding; f01 beside it says the sequence is two digits wide.
    const SequenceRecord fromTen = DetectSequence(folder / L"f10.png");
    ASSERT_TRUE(fromTen.loaded);
    EXPECT_EQ(fromTen.frameCount, 2);
    EXPECT_EQ(fromTen.numberWidth, 2);
    EXPECT_EQ(fromTen.framePaths[0], folder / L"f01.png");
    EXPECT_EQ(fromTen.framePaths[1], folder / L"f10.png");

    // From f1 the unpadded family is f1, f9 and f10: width 0, first 1, last 10. f01 and f001
    // belong to other widths.
    const SequenceRecord fromOne = DetectSequence(folder / L"f1.png");
    EXPECT_EQ(fromOne.frameCount, 3);
    EXPECT_EQ(fromOne.numberWidth, 0);
    EXPECT_EQ(fromOne.firstNumber, 1);
    EXPECT_EQ(fromOne.lastNumber, 10);

    // An empty file is a missing frame, found from the listing itself.
    ASSERT_TRUE(WriteBytes(folder / L"f9.png", ""));
    // With f9 emptied, the family from f1 is only f1 and f10. f001 has no three-digit sibling, so
    // it stands alone.
    EXPECT_EQ(DetectSequence(folder / L"f1.png").frameCount, 2);
    EXPECT_EQ(DetectSequence(folder / L"f001.png").frameCount, 1);
    // At the end it still sets the last number: a frame missing there too.
    ASSERT_TRUE(WriteBytes(folder / L"f11.png", ""));
    // From f10 the two-digit family is f01 and f10. The empty f11 is not counted but still sets
    // lastNumber to 11.
    const SequenceRecord emptyLast = DetectSequence(folder / L"f10.png");
    EXPECT_EQ(emptyLast.frameCount, 2);
    EXPECT_EQ(emptyLast.lastNumber, 11);
    // Unreadable frames still load, without a size.
    EXPECT_EQ(fromOne.imageWidth, 0u);
    EXPECT_EQ(fromOne.imageHeight, 0u);
}

TEST(DetectSequence, TheChosenFileNeedNotExist) {
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder / L"shot_0002.png", "x"));
    ASSERT_TRUE(WriteBytes(folder / L"shot_0003.png", "x"));
    // shot_0001.png does not exist, but its name alone still selects the shot_ family.
    const SequenceRecord record = DetectSequence(folder / L"shot_0001.png");
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths, In(folder, {L"shot_0002.png", L"shot_0003.png"}));

    // No take_ files exist, so nothing loads and the list stays empty; a folder that does not
    // exist fails the same way.
    const SequenceRecord none = DetectSequence(folder / L"take_0001.png");
    EXPECT_FALSE(none.loaded);
    EXPECT_TRUE(none.framePaths.empty());
    EXPECT_FALSE(DetectSequence(folder / L"missing\\shot_0001.png").loaded);
}

TEST(DetectSequence, AnUnnumberedPictureIsASequenceOfOne) {
    TempFolder folder;
    ASSERT_TRUE(WriteImage(folder / L"frame.png", 10, 10, L"image/png"));
    ASSERT_TRUE(WriteImage(folder / L"other_0001.png", 10, 10, L"image/png"));
    const std::wstring chosen = folder / L"frame.png";
    // frame.png has no digits, so other_0001.png is not pulled in beside it.
    const SequenceRecord record = DetectSequence(chosen);
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.framePaths, std::vector<std::wstring>{chosen});
    EXPECT_EQ(record.frameCount, 1);
    // Frame 1 of 1, and its size as any frame's.
    EXPECT_EQ(record.firstNumber, 1);
    EXPECT_EQ(record.lastNumber, 1);
    EXPECT_EQ(record.numberWidth, 0);
    EXPECT_EQ(record.imageWidth, 10u);
    EXPECT_EQ(record.imageHeight, 10u);
}

TEST(DetectSequence, RefusesWhatIsNotAFrame) {
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder / L"clip.mov", "x"));
    // This file is only an extension, with an empty stem and no number.
    ASSERT_TRUE(WriteBytes(folder / L".png", "x"));
    EXPECT_FALSE(DetectSequence(folder / L"clip.mov").loaded);
    EXPECT_FALSE(DetectSequence(folder / L".png").loaded);
    EXPECT_FALSE(DetectSequence(L"").loaded);
}

TEST(DetectSequence, HandlesHostileNames) {
    TempFolder folder;
    // Blanks, apostrophes, '%', Cyrillic and an emoji (a surrogate pair).
    const std::wstring prefix = L"it's 100% \x043A\x0430\x0434\x0440 \xD83C\xDFAC_";
    for (const wchar_t* number : {L"0001", L"0002", L"0003"}) {
        ASSERT_TRUE(WriteImage(folder / (prefix + number + L".png"), 6, 4, L"image/png"));
    }
    // This name differs from the prefix only in the ASCII letters I, T and S, which fold, so it
    // joins as frame 4.
    ASSERT_TRUE(WriteBytes(folder / (L"IT'S 100% \x043A\x0430\x0434\x0440 \xD83C\xDFAC_0004.png"), "x"));
    // record.prefix keeps the chosen file's spelling, not the spelling of the upper-case frame.
    const SequenceRecord record = DetectSequence(folder / (prefix + L"0002.png"));
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.frameCount, 4);  // ASCII letters fold, Cyrillic compares as is
    EXPECT_EQ(record.prefix, prefix);
    EXPECT_EQ(record.framePaths.front(), folder / (prefix + L"0001.png"));
    EXPECT_EQ(record.imageWidth, 6u);
}

// Render trees deeper than 260 characters: the folder is listed and the
// frames probed through the extended form; the record keeps the plain paths.
TEST(DetectSequence, ReadsASequenceDeeperThanTwoHundredSixtyCharacters) {
    TempFolder folder;
    std::wstring deep = folder.path;
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(50, L'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
    }
    for (const wchar_t* name : {L"shot_0001.png", L"shot_0002.png", L"shot_0003.png"})
        ASSERT_TRUE(WriteImage(L"\\\\?\\" + deep + L"\\" + name, 12, 10, L"image/png"));
    const SequenceRecord record = DetectSequence(deep + L"\\shot_0002.png");
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.folder, deep);
    EXPECT_EQ(record.frameCount, 3);
    EXPECT_EQ(record.framePaths.front(), deep + L"\\shot_0001.png");
    EXPECT_EQ(record.imageWidth, 12u);
    EXPECT_EQ(record.imageHeight, 10u);
}

TEST(DetectSequence, ResolvesABareNameAgainstTheCurrentFolder) {
    TempFolder folder;
    ASSERT_TRUE(WriteBytes(folder / L"rel_0001.png", "x"));
    ASSERT_TRUE(WriteBytes(folder / L"rel_0002.png", "x"));
    wchar_t previous[MAX_PATH] = {};
    // The current folder is saved and restored before the ASSERT below, so a failed detection
    // cannot leave the process in the temporary folder.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.path.c_str()));
    const SequenceRecord record = DetectSequence(L"rel_0002.png");
    SetCurrentDirectoryW(previous);
    ASSERT_TRUE(record.loaded);
    // The record holds full paths inside the folder, which shows that the bare name was resolved
    // against the current folder.
    EXPECT_EQ(record.framePaths, In(folder, {L"rel_0001.png", L"rel_0002.png"}));
}

TEST(ProbeImageSize, ReadsWhatTheDecoderReads) {
    TempFolder folder;
    struct Format { const wchar_t* name; const wchar_t* mime; UINT w, h; };
    for (const Format& f : {Format{L"a.png", L"image/png", 321, 241}, Format{L"a.bmp", L"image/bmp", 17, 5},
                            Format{L"a.jpg", L"image/jpeg", 64, 48}, Format{L"a.tif", L"image/tiff", 3, 7}}) {
        // Each image is written through the GDI+ encoder found for its MIME type, so the probe is
        // checked against what that encoder produced.
        ASSERT_TRUE(WriteImage(folder / f.name, f.w, f.h, f.mime)) << f.name;
        uint32_t width = 0, height = 0;
        ProbeImageSize(folder / f.name, width, height);
        EXPECT_EQ(width, f.w) << f.name;
        EXPECT_EQ(height, f.h) << f.name;
    }
    // This EXR carries no data window, so neither its header nor GDI+ gives
    // a size; a missing file gives none either.
    ASSERT_TRUE(WriteFakeExr(folder / L"a.exr"));
    ASSERT_TRUE(WriteTga(folder / L"a.tga", 5, 3));
    uint32_t width = 0, height = 0;
    ProbeImageSize(folder / L"a.exr", width, height);
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 0u);
    ProbeImageSize(folder / L"missing.png", width, height);
    EXPECT_EQ(width, 0u);
    // This TGA is 5×3, but the test checks only that it loads as a sequence, not its size.
    const SequenceRecord tga = DetectSequence(folder / L"a.tga");
    EXPECT_TRUE(tga.loaded);
}

}  // namespace
