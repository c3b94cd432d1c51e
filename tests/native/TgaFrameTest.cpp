// The TGA reader: every kind it reads gives the picture that was written, and
// damaged or other kinds of TGA are refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/TgaSamples.h"
#include "view/TgaFrame.h"

namespace {

// Each sample from TgaSamples is encoded with TgaBytes and read back. SCOPED_TRACE tags any
// failure with the sample's name. Every read must succeed and give the fixed kTgaWidth by
// kTgaHeight size.
TEST(TgaFrame, ReadsEveryKindInEveryOrientation) {
    for (const TgaSample& sample : TgaSamples()) {
        SCOPED_TRACE(sample.name);
        const std::vector<uint8_t> bytes = TgaBytes(sample);
        const FrameImage image = ReadTgaFrame(bytes.data(), bytes.size());
        // The problem text is wide. Copying its characters into a std::string makes it printable
        // in the failure message.
        ASSERT_TRUE(image.Read()) << std::string(image.problem.begin(), image.problem.end());
        ASSERT_EQ(image.width, kTgaWidth);
        ASSERT_EQ(image.height, kTgaHeight);
        // Mismatches are counted instead of asserted pixel by pixel, so a wrong picture gives one
        // failure rather than thousands. Pixels are stored row by row at index y * kTgaWidth + x.
        int wrong = 0;
        for (int y = 0; y < kTgaHeight; ++y)
            for (int x = 0; x < kTgaWidth; ++x)
                wrong += image.argb[static_cast<size_t>(y * kTgaWidth + x)] != TgaPixel(sample, x, y);
        EXPECT_EQ(wrong, 0);
    }
}

TEST(TgaFrame, DamagedAndUnreadKindsAreRefused) {
    // A raw file and a run-length file are the bases that the cases below cut short or overwrite
    // byte by byte.
    const std::vector<uint8_t> raw = TgaBytes({"raw", 32, false, true, false});
    const std::vector<uint8_t> rle = TgaBytes({"rle", 24, true, false, false});
    // Both helpers take the vector by value, so each case gets its own copy and raw and rle stay
    // untouched.
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto poke = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    // Offsets follow the TGA header: byte 2 is the image type, bytes 12 to 15 are the width and
    // height (little-endian), and byte 16 is the bits per pixel. Setting the high bytes 13 and 15
    // to 5 asks for 5 * 256 = 1280 pixels each way, far more than the short file holds.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::wstring problem;
    } cases[] = {
        {"empty", {}, L"damaged or cut short"},
        {"header cut", cut(raw, 10), L"damaged or cut short"},
        {"raw pixels cut", cut(raw, raw.size() - 1), L"damaged or cut short"},
        {"run-length pixels cut", cut(rle, rle.size() - 1), L"damaged or cut short"},
        {"run-length packet header alone", cut(rle, 19), L"damaged or cut short"},
        {"1280 x 1280 from a short file", poke(poke(rle, 13, 5), 15, 5), L"damaged or cut short"},
        {"65535 x 65535", poke(poke(poke(poke(rle, 12, 0xFF), 13, 0xFF), 14, 0xFF), 15, 0xFF),
         L"too large to preview"},
        {"zero width", poke(raw, 12, 0), L"damaged or cut short"},
        {"colour map longer than the file", poke(poke(poke(raw, 1, 1), 6, 0xFF), 7, 24), L"damaged or cut short"},
        {"16 bits", poke(raw, 16, 16), L"a TGA of 15 or 16 bits"},
        {"colour-mapped", poke(raw, 2, 1), L"a colour-mapped TGA"},
        {"no image type", poke(raw, 2, 0), L"damaged or cut short"},
    };
    // Every case must fail and report exactly its expected text.
    for (const auto& c : cases) {
        const FrameImage image = ReadTgaFrame(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(image.Read()) << c.what;
        EXPECT_EQ(image.problem, c.problem) << c.what;
    }
}

}  // namespace
