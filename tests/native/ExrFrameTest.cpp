// The EXR reader over files the OpenEXR library wrote (made by the
// exr_fixtures test) and over damaged copies of them. That its pictures are
// FFmpeg's is checked against the export's ffmpeg.exe by the Windows tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "view/ExrFrame.h"
#include "view/PreviewGeometry.h"
#include "view/PreviewPixels.h"

namespace {

#define REQUIRE_EXR_FIXTURES()                                                                     \
    if (!std::getenv("KADRIX_EXR_FIXTURES"))                                                       \
        GTEST_SKIP() << "KADRIX_EXR_FIXTURES is not set: run through ctest, which makes the frames"

std::vector<uint8_t> Fixture(const std::string& name) {
    const char* folder = std::getenv("KADRIX_EXR_FIXTURES");
    std::ifstream file(std::string(folder ? folder : ".") + "/" + name, std::ios::binary);
    EXPECT_TRUE(file) << name << " is missing";
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

FrameImage Read(const std::vector<uint8_t>& bytes) { return ReadExrFrame(bytes.data(), bytes.size()); }

uint32_t Alpha(uint32_t argb) { return argb >> 24; }

TEST(ExrFrame, EveryLosslessCompressionScanlineOrTiledGivesTheSamePicture) {
    REQUIRE_EXR_FIXTURES();
    const FrameImage reference = Read(Fixture("scan_none.exr"));
    ASSERT_TRUE(reference.Read()) << std::string(reference.problem.begin(), reference.problem.end());
    ASSERT_EQ(reference.width, 70);
    ASSERT_EQ(reference.height, 50);
    // Not a flat picture: clear and opaque pixels, dark and light ones.
    size_t clear = 0, opaque = 0;
    for (uint32_t p : reference.argb) {
        clear += Alpha(p) == 0;
        opaque += Alpha(p) == 255;
    }
    EXPECT_GT(clear, 100u);
    EXPECT_GT(opaque, 100u);
    for (const char* layout : {"scan_", "tiled_"}) {
        for (const char* compression : {"none", "rle", "zips", "zip", "piz"}) {
            const std::string name = std::string(layout) + compression + ".exr";
            SCOPED_TRACE(name);
            const FrameImage image = Read(Fixture(name));
            ASSERT_TRUE(image.Read()) << std::string(image.problem.begin(), image.problem.end());
            EXPECT_EQ(image.width, reference.width);
            EXPECT_EQ(image.height, reference.height);
            EXPECT_TRUE(image.argb == reference.argb);
        }
    }
    for (const char* name : {"decreasing_zip.exr", "decreasing_piz.exr"}) {
        SCOPED_TRACE(name);
        const FrameImage image = Read(Fixture(name));
        ASSERT_TRUE(image.Read()) << std::string(image.problem.begin(), image.problem.end());
        EXPECT_TRUE(image.argb == reference.argb);
    }
    // Noise: PIZ would make its blocks larger and stores them as they are.
    const FrameImage noise = Read(Fixture("noise_none.exr"));
    ASSERT_TRUE(noise.Read());
    for (const char* name : {"noise_zip.exr", "noise_piz.exr"}) {
        SCOPED_TRACE(name);
        const FrameImage image = Read(Fixture(name));
        ASSERT_TRUE(image.Read()) << std::string(image.problem.begin(), image.problem.end());
        EXPECT_TRUE(image.argb == noise.argb);
    }
    // PIZ's longest codes (stray values in wide blocks), and its 32-bit
    // floats, which its table of values maps two halves at a time.
    for (const auto& same : {std::make_pair("stray_piz.exr", "stray_none.exr"),
                             std::make_pair("float_piz.exr", "float_zip.exr")}) {
        SCOPED_TRACE(same.first);
        const FrameImage expected = Read(Fixture(same.second));
        const FrameImage image = Read(Fixture(same.first));
        ASSERT_TRUE(expected.Read());
        ASSERT_TRUE(image.Read()) << std::string(image.problem.begin(), image.problem.end());
        EXPECT_TRUE(image.argb == expected.argb);
    }
}

TEST(ExrFrame, CompressionsItDoesNotReadAreNamed) {
    REQUIRE_EXR_FIXTURES();
    const struct {
        const char* file;
        const wchar_t* problem;
    } cases[] = {
        {"scan_pxr24.exr", L"PXR24 compression"}, {"scan_b44.exr", L"B44 compression"},
        {"tiled_b44a.exr", L"B44A compression"},  {"scan_dwaa.exr", L"DWAA compression"},
        {"tiled_dwab.exr", L"DWAB compression"},
    };
    for (const auto& c : cases) {
        const FrameImage image = Read(Fixture(c.file));
        EXPECT_FALSE(image.Read()) << c.file;
        EXPECT_EQ(image.problem, c.problem) << c.file;
    }
}

TEST(ExrFrame, DataWindowLandsInsideTheDisplayWindowWithClearAround) {
    REQUIRE_EXR_FIXTURES();
    // Display window 80 x 60, data window (11, 7) to (58, 44).
    const FrameImage image = Read(Fixture("window_zip.exr"));
    ASSERT_TRUE(image.Read());
    ASSERT_EQ(image.width, 80);
    ASSERT_EQ(image.height, 60);
    size_t visibleInside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const uint32_t p = image.argb[static_cast<size_t>(y) * 80 + static_cast<size_t>(x)];
            const bool inside = x >= 11 && x <= 58 && y >= 7 && y <= 44;
            if (!inside) {
                EXPECT_EQ(p, 0u) << x << "," << y;
            }
            visibleInside += inside && Alpha(p) != 0;
        }
    // The data reaches every edge of its window.
    for (const int x : {11, 58})
        for (const int y : {7, 44}) EXPECT_NE(image.argb[static_cast<size_t>(y) * 80 + static_cast<size_t>(x)], 0u);
    EXPECT_GT(visibleInside, 1000u);
}

TEST(ExrFrame, LuminanceIsGreyAndColourWithoutAlphaIsOpaque) {
    REQUIRE_EXR_FIXTURES();
    for (const char* name : {"luma_zip.exr", "rgb_piz.exr", "float_zip.exr"}) {
        SCOPED_TRACE(name);
        const FrameImage image = Read(Fixture(name));
        ASSERT_TRUE(image.Read());
        const bool luma = std::string(name) == "luma_zip.exr";
        const bool alpha = std::string(name) == "float_zip.exr";
        for (uint32_t p : image.argb) {
            if (!alpha) {
                ASSERT_EQ(Alpha(p), 255u);
            }
            if (luma) {
                ASSERT_TRUE(((p >> 16) & 0xFF) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF)) << std::hex << p;
            }
        }
    }
}

// The preview's way of reading: fitted to the panel as the rows are made,
// which must be the full-size picture resampled, to the last bit, for every
// layout (scanline, tiled with partial tiles, a data window, grey, float),
// shrinking or enlarging, with and without the alpha.
TEST(ExrFrame, FittedPictureIsTheFullPictureResampled) {
    REQUIRE_EXR_FIXTURES();
    const std::pair<int32_t, int32_t> panels[] = {{35, 40}, {80, 20}, {200, 150}, {70, 50}, {3, 3}};
    for (const char* name : {"scan_zip.exr", "scan_none.exr", "tiled_piz.exr", "tiled_rle.exr", "window_zip.exr",
                             "luma_zip.exr", "float_zip.exr"}) {
        const std::vector<uint8_t> bytes = Fixture(name);
        const FrameImage full = Read(bytes);
        ASSERT_TRUE(full.Read()) << name;
        for (const auto& panel : panels) {
            for (const bool dropAlpha : {false, true}) {
                SCOPED_TRACE(std::string(name) + " in " + std::to_string(panel.first) + "x" +
                             std::to_string(panel.second) + (dropAlpha ? ", alpha dropped" : ""));
                const FrameImage fitted =
                    ReadExrFrameFitted(bytes.data(), bytes.size(), panel.first, panel.second, dropAlpha);
                ASSERT_TRUE(fitted.Read());
                const PixelRect fit = FitImageInPanel(static_cast<uint32_t>(full.width),
                                                      static_cast<uint32_t>(full.height), panel.first, panel.second);
                EXPECT_EQ(fitted.width, fit.width);
                EXPECT_EQ(fitted.height, fit.height);
                EXPECT_EQ(fitted.imageWidth, full.width);
                EXPECT_EQ(fitted.imageHeight, full.height);
                EXPECT_TRUE(fitted.argb == ResampleArgb(full.argb.data(), full.width, full.height, full.width,
                                                        fit.width, fit.height, dropAlpha));
            }
        }
    }
    // A panel without room: the size is known, no pixels are made, and
    // nothing is said to be wrong with the file.
    const std::vector<uint8_t> bytes = Fixture("scan_zip.exr");
    const FrameImage none = ReadExrFrameFitted(bytes.data(), bytes.size(), 0, 40, false);
    EXPECT_TRUE(none.argb.empty());
    EXPECT_TRUE(none.problem.empty());
    EXPECT_EQ(none.imageWidth, 70);
}

// Damaged copies of real files: each is refused with a reason, never read
// past its end (the sanitizers watch), never taken for a picture. (Changed
// PIZ or uncompressed pixels are not in the table: nothing in the file can
// tell them from the real ones.)
TEST(ExrFrame, DamagedFilesAreRefused) {
    REQUIRE_EXR_FIXTURES();
    const std::vector<uint8_t> zip = Fixture("scan_zip.exr");
    const std::vector<uint8_t> piz = Fixture("tiled_piz.exr");
    ASSERT_GT(zip.size(), 2000u);
    ASSERT_GT(piz.size(), 2000u);
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto poke = [](std::vector<uint8_t> bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto find = [](const std::vector<uint8_t>& bytes, const std::string& text) {
        return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) - bytes.begin());
    };
    const size_t zipWindow = find(zip, "dataWindow") + 11 + 6 + 4;  // name, type "box2i", size
    const size_t zipCompression = find(zip, "compression") + 12 + 12 + 4;
    // The header's attributes end with an empty name; the chunk offsets follow.
    size_t zipHeaderEnd = 8;
    while (zip[zipHeaderEnd] != 0) {
        zipHeaderEnd += std::strlen(reinterpret_cast<const char*>(&zip[zipHeaderEnd])) + 1;
        zipHeaderEnd += std::strlen(reinterpret_cast<const char*>(&zip[zipHeaderEnd])) + 1;
        uint32_t size = 0;
        std::memcpy(&size, &zip[zipHeaderEnd], 4);
        zipHeaderEnd += 4 + size;
    }
    ++zipHeaderEnd;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"the magic number alone", cut(zip, 4)},
        {"cut in the header", cut(zip, 40)},
        {"cut after the header", cut(zip, zipHeaderEnd + 4)},
        {"cut in the offsets", cut(zip, zipHeaderEnd + 12)},
        {"cut in the first chunk", cut(zip, zipHeaderEnd + 8 * 4 + 40)},
        {"last byte missing", cut(zip, zip.size() - 1)},
        {"half of a tiled file", cut(piz, piz.size() / 2)},
        {"last byte of a tiled file missing", cut(piz, piz.size() - 1)},
        {"compressed bytes overwritten", poke(poke(zip, zip.size() - 200, 0x55), zip.size() - 199, 0xAA)},
        {"first chunk's offset past the end", poke(zip, zipHeaderEnd + 7, 0x7F)},
        {"data window of two billion columns", poke(zip, zipWindow + 11, 0x7F)},
        {"data window upside down", poke(zip, zipWindow + 4, 0x60)},
        {"unknown compression", poke(zip, zipCompression, 42)},
        {"not an EXR at all", std::vector<uint8_t>(4096, 0x76)},
    };
    for (const auto& c : cases) {
        const FrameImage image = Read(c.bytes);
        EXPECT_FALSE(image.Read()) << c.what;
        EXPECT_FALSE(image.problem.empty()) << c.what;
        // The preview's way refuses it alike.
        const FrameImage fitted = ReadExrFrameFitted(c.bytes.data(), c.bytes.size(), 40, 30, false);
        EXPECT_FALSE(fitted.Read()) << c.what;
        EXPECT_EQ(fitted.problem, image.problem) << c.what;
    }
}

// Files a fuzzer made, each of which once reached a fault in the library
// (a division by zero, reads past the file's bytes, a channel of no known
// type drawn as a picture, an empty tile offset that sent it walking the
// chunks past the end): refused as damaged on both ways in, with the
// sanitizers watching. Beside them a real tiled file whose tile description
// is cut to 2 bytes and the header closed properly after it.
TEST(ExrFrame, FilesThatOnceBrokeTheLibraryAreRefusedAsDamaged) {
    REQUIRE_EXR_FIXTURES();
    const char* folder = std::getenv("KADRIX_DAMAGED_EXR");
    ASSERT_NE(folder, nullptr) << "run through ctest, which names the folder of damaged files";
    auto file = [folder](const std::string& name) {
        std::ifstream in(std::string(folder) + "/" + name, std::ios::binary);
        EXPECT_TRUE(in) << name << " is missing";
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::vector<uint8_t> shortTiles = Fixture("tiled_zip.exr");
    const std::string tiles("tiles\0tiledesc\0", 15);
    const size_t at = static_cast<size_t>(std::search(shortTiles.begin(), shortTiles.end(), tiles.begin(), tiles.end()) -
                                          shortTiles.begin());
    ASSERT_LT(at + 15 + 4 + 9, shortTiles.size());
    shortTiles[at + 15] = 2;
    shortTiles.erase(shortTiles.begin() + static_cast<std::ptrdiff_t>(at + 15 + 4 + 2),
                     shortTiles.begin() + static_cast<std::ptrdiff_t>(at + 15 + 4 + 9));
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"tile-width-zero.exr", file("tile-width-zero.exr")},
        {"tiled-none-tile-past-end.exr", file("tiled-none-tile-past-end.exr")},
        {"tiles-attribute-2-bytes.exr", file("tiles-attribute-2-bytes.exr")},
        {"pixel-type-unknown.exr", file("pixel-type-unknown.exr")},
        {"tile-offset-zero.exr", file("tile-offset-zero.exr")},
        {"a whole header with a tile description of 2 bytes", shortTiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        // A copy of exactly the file's size: a read past its end is then
        // past the memory's end, where the sanitizer sees it.
        const std::vector<uint8_t> bytes(c.bytes);
        const FrameImage image = Read(bytes);
        EXPECT_TRUE(image.damaged);
        EXPECT_EQ(image.problem, L"damaged or cut short");
        const FrameImage fitted = ReadExrFrameFitted(bytes.data(), bytes.size(), 40, 30, false);
        EXPECT_TRUE(fitted.damaged);
        EXPECT_EQ(fitted.problem, L"damaged or cut short");
    }
}

// Bytes changed all over real files, a few thousand times: whatever the
// reader makes of them, it stays within its buffers and answers with a
// picture of the size it claims or with a reason.
TEST(ExrFrame, ChangedBytesAnywhereNeverBreakTheReader) {
    REQUIRE_EXR_FIXTURES();
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const char* name : {"scan_none.exr", "scan_rle.exr", "scan_zips.exr", "scan_zip.exr", "scan_piz.exr",
                             "tiled_zip.exr", "tiled_piz.exr", "window_zip.exr", "luma_zip.exr", "stray_piz.exr",
                             "float_piz.exr"}) {
        const std::vector<uint8_t> original = Fixture(name);
        ASSERT_FALSE(original.empty());
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = original;
            // Mostly the header and the offsets, where a change redirects the reader.
            const size_t reach = round % 3 == 0 ? bytes.size() : std::min<size_t>(bytes.size(), 600);
            for (int change = 0; change < 1 + round % 4; ++change)
                bytes[next() % reach] = static_cast<uint8_t>(next());
            if (round % 5 == 0) bytes.resize(next() % bytes.size());
            const FrameImage image = Read(bytes);
            if (image.Read()) {
                EXPECT_EQ(image.argb.size(), static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
            } else {
                EXPECT_FALSE(image.problem.empty()) << name << " round " << round;
            }
        }
    }
}

}  // namespace
