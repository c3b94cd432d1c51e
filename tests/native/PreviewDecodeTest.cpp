// What the preview asks FFmpeg for a frame, and what it does with the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export/EncoderCommandLine.h"
#include "export/ExportOptions.h"
#include "view/FrameDecodeCommand.h"
#include "view/PreviewGeometry.h"
#include "view/PreviewPixels.h"

namespace {

const std::wstring kEncoder = L"C:\\Tools\\ffmpeg.exe";

TEST(FrameDecodeCommand, ReadsOneFrameAsTheExportDoesAndWritesScaledBgra) {
    const struct {
        std::wstring frame;
        bool exr;
    } cases[] = {
        {L"C:\\R\\shot_0001.exr", true},
        {L"C:\\R\\SHOT_0001.EXR", true},
        {L"C:\\R\\shot_0001.tga", false},
        {L"C:\\R\\shot_0001.png", false},
    };
    for (const auto& c : cases) {
        const std::vector<std::wstring> words = FrameDecodeArguments(kEncoder, {c.frame}, 638, 359);
        std::vector<std::wstring> expected{kEncoder,       L"-nostdin", L"-hide_banner", L"-loglevel",
                                           L"error",       L"-f",       L"image2",       L"-pattern_type",
                                           L"none"};
        // The export's own input options for the file, whatever they are.
        for (const std::wstring& option : FrameInputOptions(c.frame)) expected.push_back(option);
        for (const wchar_t* word : {L"-i"}) expected.push_back(word);
        expected.push_back(c.frame);
        for (const wchar_t* word : {L"-frames:v", L"1", L"-vf", L"scale=638:359:flags=bicubic", L"-pix_fmt", L"bgra",
                                    L"-f", L"rawvideo", L"-"})
            expected.push_back(word);
        EXPECT_EQ(words, expected);
        // EXR frames are linear light: without the sRGB transfer they would show far too dark.
        const bool transfer = std::find(words.begin(), words.end(), L"-apply_trc") != words.end();
        EXPECT_EQ(transfer, c.exr);
    }
}

TEST(FrameDecodeCommand, CommandLineQuotesBothPathsAndNothingElse) {
    EXPECT_EQ(FrameDecodeCommandLine(L"C:\\Program Files\\ffmpeg.exe", {L"D:\\my renders\\50%_0001.exr"}, 100, 56),
              L"\"C:\\Program Files\\ffmpeg.exe\" -nostdin -hide_banner -loglevel error -f image2 -pattern_type none "
              L"-apply_trc iec61966_2_1 -i \"D:\\my renders\\50%_0001.exr\" -frames:v 1 -vf "
              L"scale=100:56:flags=bicubic -pix_fmt bgra -f rawvideo -");
}

TEST(FrameDecodeCommand, SeveralFramesDecodeInOneRunInTheirOrder) {
    EXPECT_EQ(FrameDecodeCommandLine(L"C:\\ff.exe", {L"D:\\s\\a_1.exr", L"D:\\s\\a_2.exr", L"D:\\s\\a_3.exr"}, 64, 36),
              L"\"C:\\ff.exe\" -nostdin -hide_banner -loglevel error "
              L"-f image2 -pattern_type none -apply_trc iec61966_2_1 -i \"D:\\s\\a_1.exr\" "
              L"-f image2 -pattern_type none -apply_trc iec61966_2_1 -i \"D:\\s\\a_2.exr\" "
              L"-f image2 -pattern_type none -apply_trc iec61966_2_1 -i \"D:\\s\\a_3.exr\" "
              L"-filter_complex [0:v][1:v][2:v]concat=n=3:v=1:a=0,scale=64:36:flags=bicubic -vsync 0 -frames:v 3 "
              L"-pix_fmt bgra -f rawvideo -");
}

TEST(FrameDecodeCommand, OnlyExrAndTgaGoToTheEncoder) {
    const struct {
        const wchar_t* path;
        bool encoder;
    } cases[] = {{L"a.exr", true}, {L"a.TGA", true}, {L"a.png", false}, {L"a.tif", false},
                 {L"a.jpg", false}, {L"exr", false},  {L"a.exr.png", false}};
    for (const auto& c : cases) EXPECT_EQ(DecodesThroughEncoder(c.path), c.encoder) << c.path;
}

constexpr uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

TEST(ResampleArgb, KeepsFlatColourAndAveragesDetailAway) {
    // A flat colour stays exactly that colour at any size, edges included.
    std::vector<uint32_t> flat(40 * 30, Argb(255, 200, 40, 40));
    for (auto size : {std::pair<int, int>{10, 7}, {40, 30}, {97, 61}}) {
        const auto out = ResampleArgb(flat.data(), 40, 30, 40, size.first, size.second);
        ASSERT_EQ(out.size(), static_cast<size_t>(size.first * size.second));
        for (uint32_t p : out) ASSERT_EQ(p, Argb(255, 200, 40, 40)) << size.first << "x" << size.second;
    }
    // One-pixel black and white columns halved: mid grey away from the
    // edges (where the filter sees only one side).
    std::vector<uint32_t> stripes(16 * 4);
    for (int i = 0; i < 16 * 4; ++i) stripes[i] = (i % 2) ? Argb(255, 255, 255, 255) : Argb(255, 0, 0, 0);
    const auto halved = ResampleArgb(stripes.data(), 16, 4, 16, 8, 2);
    ASSERT_EQ(halved.size(), 16u);
    for (int y = 0; y < 2; ++y) {
        for (int x = 1; x < 7; ++x) {
            const uint32_t p = halved[y * 8 + x];
            EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 128, 2) << x;
            EXPECT_EQ(p >> 24, 255u);
        }
    }
}

TEST(ResampleArgb, ClearPixelsLendNoColour) {
    // Left half clear red, right half opaque green: wherever the shrunk
    // picture has any opacity, its colour is pure green.
    std::vector<uint32_t> source(8 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) source[y * 8 + x] = x < 4 ? Argb(0, 255, 0, 0) : Argb(255, 0, 255, 0);
    const auto out = ResampleArgb(source.data(), 8, 2, 8, 4, 1);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0] >> 24, 0u);
    EXPECT_EQ(out[3], Argb(255, 0, 255, 0));
    for (uint32_t p : out) {
        if ((p >> 24) == 0) continue;
        EXPECT_EQ((p >> 16) & 0xFF, 0u) << std::hex << p;
        EXPECT_EQ((p >> 8) & 0xFF, 255u) << std::hex << p;
    }
    // A row stride wider than the picture is honoured: the padding never shows.
    std::vector<uint32_t> padded(6 * 2, Argb(255, 255, 0, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) padded[y * 6 + x] = Argb(255, 0, 0, 255);
    for (uint32_t p : ResampleArgb(padded.data(), 4, 2, 6, 2, 1)) EXPECT_EQ(p, Argb(255, 0, 0, 255));
    EXPECT_TRUE(ResampleArgb(padded.data(), 4, 2, 6, 0, 1).empty());
    EXPECT_TRUE(ResampleArgb(nullptr, 4, 2, 6, 2, 1).empty());
}

// A reader that makes its rows on demand gets each asked for once, in
// order, and the very picture a whole source gives.
TEST(ResampleArgb, RowsMadeOnDemandAreAskedForOnceInOrder) {
    const int32_t sourceWidth = 37, sourceHeight = 23;
    std::vector<uint32_t> source(static_cast<size_t>(sourceWidth * sourceHeight));
    uint32_t seed = 7;
    for (uint32_t& p : source) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    const std::pair<int32_t, int32_t> sizes[] = {{10, 7}, {37, 23}, {80, 51}, {37, 1}, {5, 60}, {1, 1}};
    for (const auto& size : sizes) {
        for (const bool dropAlpha : {false, true}) {
            std::vector<int32_t> asked;
            const auto out = ResampleArgbRows(
                [&](int32_t y) {
                    asked.push_back(y);
                    return static_cast<const uint32_t*>(&source[static_cast<size_t>(y * sourceWidth)]);
                },
                sourceWidth, sourceHeight, size.first, size.second, dropAlpha);
            const std::string what = std::to_string(size.first) + "x" + std::to_string(size.second);
            EXPECT_TRUE(out == ResampleArgb(source.data(), sourceWidth, sourceHeight, sourceWidth, size.first,
                                            size.second, dropAlpha))
                << what;
            ASSERT_FALSE(asked.empty()) << what;
            EXPECT_GE(asked.front(), 0) << what;
            EXPECT_LT(asked.back(), sourceHeight) << what;
            for (size_t i = 1; i < asked.size(); ++i) EXPECT_GT(asked[i], asked[i - 1]) << what << " request " << i;
        }
    }
}

TEST(CompositeOverBacking, ClearPartsShowTheChosenBackingOpaquePartsThemselves) {
    const int width = 20, height = 12;
    const uint32_t opaque = Argb(255, 12, 34, 56);
    const uint32_t half = Argb(128, 255, 0, 0);
    // 8: the cell at 96 DPI; 12: at 144 DPI.
    for (int32_t cell : {8, 12})
    for (int32_t alpha : {kAlphaBlack, kAlphaWhite, kAlphaPreserve}) {
        std::vector<uint32_t> pixels(width * height, 0);
        pixels[5] = opaque;
        pixels[6] = half;
        CompositeOverBacking(pixels, width, height, PreviewBacking{alpha, cell});
        // Where the board's cells lie, from the corner of the frame.
        std::vector<uint32_t> board(width * height, 0);
        ForEachCheckerCell(PixelRect{0, 0, width, height}, PixelRect{0, 0, width, height}, cell, [&](const CheckerCell& c) {
            for (int y = c.rect.y; y < c.rect.y + c.rect.height; ++y)
                for (int x = c.rect.x; x < c.rect.x + c.rect.width; ++x)
                    board[y * width + x] = c.light ? kCheckerLightArgb : kCheckerMidArgb;
        });
        for (int i = 0; i < width * height; ++i) {
            if (i == 5 || i == 6) continue;
            const uint32_t back = alpha == kAlphaBlack   ? 0xFF000000u
                                  : alpha == kAlphaWhite ? 0xFFFFFFFFu
                                                         : board[i];
            ASSERT_EQ(pixels[i], back) << "cell " << cell << " alpha " << alpha << " pixel " << i;
        }
        EXPECT_EQ(pixels[5], opaque) << alpha;
        // Half red over the backing: red half way up from the backing's red.
        const uint32_t back = alpha == kAlphaPreserve ? board[6] : alpha == kAlphaWhite ? 0xFFFFFF : 0;
        EXPECT_NEAR(static_cast<int>((pixels[6] >> 16) & 0xFF), (255 * 128 + ((back >> 16) & 0xFF) * 127) / 255, 1)
            << alpha;
        EXPECT_EQ(pixels[6] >> 24, 255u);
    }
}

// Ignore drops the alpha channel as the video does: what was stored under a
// clear or half-clear pixel shows as it is, in the shrunk picture too.
TEST(CompositeOverBacking, IgnoreShowsTheColoursUnderTheTransparency) {
    const uint32_t clearOrange = Argb(0, 255, 128, 0);
    const uint32_t halfRed = Argb(128, 255, 0, 0);
    for (int32_t alpha : {int32_t{kAlphaIgnore}, int32_t{7}}) {
        std::vector<uint32_t> pixels{clearOrange, halfRed, Argb(255, 1, 2, 3), 0};
        CompositeOverBacking(pixels, 2, 2, PreviewBacking{alpha, 8});
        EXPECT_EQ(pixels, (std::vector<uint32_t>{Argb(255, 255, 128, 0), Argb(255, 255, 0, 0), Argb(255, 1, 2, 3),
                                                 Argb(255, 0, 0, 0)}))
            << alpha;
    }
    // Clear orange beside opaque green, halved: with the alpha dropped the
    // orange counts fully; kept, it lends nothing.
    std::vector<uint32_t> source{clearOrange, clearOrange, Argb(255, 0, 255, 0), Argb(255, 0, 255, 0)};
    EXPECT_EQ(ResampleArgb(source.data(), 4, 1, 4, 2, 1, true),
              (std::vector<uint32_t>{Argb(255, 255, 128, 0), Argb(255, 0, 255, 0)}));
    EXPECT_EQ(ResampleArgb(source.data(), 4, 1, 4, 2, 1), (std::vector<uint32_t>{0u, Argb(255, 0, 255, 0)}));
}

}  // namespace

namespace {

TEST(FrameDecodeCommand, AFramePathOverTwoHundredFiftyNineCharactersGoesInItsExtendedForm) {
    const std::wstring deep = L"D:\\" + std::wstring(300, L'r') + L"\\a_1.exr";
    const std::wstring line = FrameDecodeCommandLine(L"C:\\ff.exe", {L"D:\\s\\a_0.exr", deep}, 64, 36);
    EXPECT_NE(line.find(L"-i \"D:\\s\\a_0.exr\" "), std::wstring::npos) << testing::PrintToString(line);
    EXPECT_NE(line.find(L"-i \"\\\\?\\" + deep + L"\" "), std::wstring::npos) << testing::PrintToString(line);
    EXPECT_EQ(line.find(L"\"C:\\ff.exe\""), 0u);
}

}  // namespace
