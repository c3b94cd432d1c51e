// The EXR reader over files the OpenEXR library wrote (made by the
// exr_fixtures test) and over damaged copies of them: each picture against
// the library's own decoding of the file (its C++ interface, into floats),
// the layers a file offers and the one it shows. That its pictures are
// FFmpeg's is checked against the export's ffmpeg.exe by the Windows tests.
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "view/ExrDecode.h"
#include "view/ExrFrame.h"
#include "view/ExrLayerChoice.h"
#include "view/ExrPicture.h"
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

// The picture the library itself makes of part `part` of a file, from the
// channels named (alpha may be empty; a luminance names its Y three times),
// through the same curve and clipping: 16 bits a channel, RGBA.
std::vector<uint16_t> LibraryPicture(const std::string& name, int part, const std::vector<std::string>& channels,
                                     int32_t& width, int32_t& height) {
    const char* folder = std::getenv("KADRIX_EXR_FIXTURES");
    Imf::MultiPartInputFile file((std::string(folder ? folder : ".") + "/" + name).c_str());
    Imf::InputPart in(file, part);
    const Imath::Box2i data = in.header().dataWindow();
    const Imath::Box2i display = in.header().displayWindow();
    width = display.max.x + 1;
    height = display.max.y + 1;
    const int w = data.max.x - data.min.x + 1, h = data.max.y - data.min.y + 1;
    std::vector<std::vector<float>> planes(4, std::vector<float>(size_t(w) * size_t(h)));
    Imf::FrameBuffer buffer;
    for (int k = 0; k < 4; ++k) {
        if (channels[size_t(k)].empty() || buffer.findSlice(channels[size_t(k)])) continue;
        char* base = reinterpret_cast<char*>(planes[size_t(k)].data()) -
                     (size_t(data.min.y) * size_t(w) + size_t(data.min.x)) * sizeof(float);
        buffer.insert(channels[size_t(k)], Imf::Slice(Imf::FLOAT, base, sizeof(float), sizeof(float) * size_t(w)));
    }
    in.setFrameBuffer(buffer);
    in.readPixels(data.min.y, data.max.y);
    for (size_t k = 1; k < 3; ++k)
        if (channels[k] == channels[0]) planes[k] = planes[0];
    const bool alpha = !channels[3].empty();
    std::vector<uint16_t> rgba(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; !alpha && i < rgba.size(); i += 4) rgba[i + 3] = 65535;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < (alpha ? 4 : 3); ++k)
                rgba[((size_t(y + data.min.y) * size_t(width)) + size_t(x + data.min.x)) * 4 + size_t(k)] =
                    ExrSixteen(planes[size_t(k)][size_t(y) * size_t(w) + size_t(x)], k < 3);
    return rgba;
}

// Every kind of file a renderer writes, read here and by the library: the
// same picture, to the last bit where the compression keeps every bit, and
// within 2 levels of 8 bits where it is lossy (the library's C++ interface
// decodes those with code of its own). The 8-bit preview is the 16-bit
// picture's nearest levels.
TEST(ExrFrame, EveryKindOfFileShowsTheLibrarysOwnPicture) {
    REQUIRE_EXR_FIXTURES();
    const std::vector<std::string> rgba = {"R", "G", "B", "A"};
    const std::vector<std::string> combined = {"ViewLayer.Combined.R", "ViewLayer.Combined.G", "ViewLayer.Combined.B",
                                               "ViewLayer.Combined.A"};
    const std::vector<std::string> diffuse = {"diffuse.R", "diffuse.G", "diffuse.B", ""};
    const std::vector<std::string> specular = {"specular.R", "specular.G", "specular.B", ""};
    const struct {
        std::string file;
        std::string layer;
        int part;
        std::vector<std::string> channels;
        int tolerance;  // levels of 8 bits; -1: every bit of 16
    } cases[] = {
        {"scan_none.exr", "", 0, rgba, -1},      {"scan_rle.exr", "", 0, rgba, -1},
        {"scan_zips.exr", "", 0, rgba, -1},      {"scan_zip.exr", "", 0, rgba, -1},
        {"scan_piz.exr", "", 0, rgba, -1},       {"scan_pxr24.exr", "", 0, rgba, -1},
        {"scan_b44.exr", "", 0, rgba, 2},        {"scan_b44a.exr", "", 0, rgba, 2},
        {"tiled_none.exr", "", 0, rgba, -1},     {"tiled_rle.exr", "", 0, rgba, -1},
        {"tiled_zips.exr", "", 0, rgba, -1},     {"tiled_zip.exr", "", 0, rgba, -1},
        {"tiled_piz.exr", "", 0, rgba, -1},      {"tiled_pxr24.exr", "", 0, rgba, -1},
        {"tiled_b44.exr", "", 0, rgba, 2},       {"tiled_b44a.exr", "", 0, rgba, 2},
        {"decreasing_zip.exr", "", 0, rgba, -1}, {"decreasing_pxr24.exr", "", 0, rgba, -1},
        {"float_zip.exr", "", 0, rgba, -1},
        {"window_zip.exr", "", 0, rgba, -1},     {"rgb_piz.exr", "", 0, {"R", "G", "B", ""}, -1},
        {"luma_zip.exr", "", 0, {"Y", "Y", "Y", ""}, -1},
        {"mipmap_zip.exr", "", 0, rgba, -1},
        // The layer shown by default, and each named.
        {"multilayer_zip.exr", "", 0, combined, -1},
        {"multilayer_dwaa.exr", "", 0, combined, 2},
        {"multilayer_zip.exr", "ViewLayer.Combined", 0, combined, -1},
        {"passes_zip.exr", "", 0, diffuse, -1},
        {"passes_zip.exr", "specular", 0, specular, -1},
        {"multipart_zip.exr", "", 1, rgba, -1},
        {"multipart_zip.exr", "other", 2, {"R", "G", "B", ""}, -1},
        {"multipart_dwab.exr", "", 1, rgba, 2},
        {"multipart_dwab.exr", "beauty", 1, rgba, 2},
        };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + (c.layer.empty() ? "" : " layer " + c.layer));
        const std::vector<uint8_t> bytes = Fixture(c.file);
        const ExrPicture picture = ReadExrPicture(bytes.data(), bytes.size(), c.layer);
        ASSERT_TRUE(picture.Read()) << std::string(picture.problem.begin(), picture.problem.end());
        int32_t width = 0, height = 0;
        const std::vector<uint16_t> expected = LibraryPicture(c.file, c.part, c.channels, width, height);
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
        EXPECT_EQ(picture.hasAlpha, !c.channels[3].empty());
        ASSERT_EQ(picture.rgba.size(), expected.size());
        if (c.tolerance < 0) {
            EXPECT_TRUE(picture.rgba == expected);
        } else {
            int largest = 0;
            for (size_t i = 0; i < expected.size(); ++i)
                largest = std::max(largest, std::abs(int(ExrEightOfSixteen(picture.rgba[i])) -
                                                     int(ExrEightOfSixteen(expected[i]))));
            EXPECT_LE(largest, c.tolerance);
        }
        const FrameImage frame = ReadExrFrame(bytes.data(), bytes.size(), c.layer);
        ASSERT_TRUE(frame.Read());
        ASSERT_EQ(frame.argb.size() * 4, picture.rgba.size());
        bool same = true;
        for (size_t i = 0; i < frame.argb.size() && same; ++i) {
            const uint16_t* p = &picture.rgba[i * 4];
            const uint32_t argb = uint32_t(ExrEightOfSixteen(p[3])) << 24 | uint32_t(ExrEightOfSixteen(p[0])) << 16 |
                                  uint32_t(ExrEightOfSixteen(p[1])) << 8 | ExrEightOfSixteen(p[2]);
            same = frame.argb[i] == argb;
        }
        EXPECT_TRUE(same) << "the preview's 8 bits are not the picture's";
        // The linear values a colour transform takes, on today's curve, are
        // today's picture to the bit.
        const ExrLinearPicture linear = ReadExrLinearPicture(bytes.data(), bytes.size(), c.layer);
        ASSERT_TRUE(linear.Read());
        ASSERT_EQ(linear.rgba.size(), picture.rgba.size());
        EXPECT_EQ(linear.hasAlpha, picture.hasAlpha);
        size_t differing = 0;
        for (size_t i = 0; i < linear.rgba.size(); ++i)
            differing += ExrSixteen(linear.rgba[i], i % 4 != 3) != picture.rgba[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The program's own expansion of ZIP chunks against the library's, on every
// file the fixtures hold and every layer of each: the same samples in the
// same planes, or the same refusal. Among them are chunks stored as they are
// (noise), lines wider than a chunk's worth of bytes at once (strays), the
// last chunk short, channels not shown and a luminance's one plane.
TEST(ExrFrame, OwnZipExpansionGivesTheLibrarysSamples) {
    REQUIRE_EXR_FIXTURES();
    const std::string folder = std::getenv("KADRIX_EXR_FIXTURES");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".exr") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const char* zip : {"scan_zip.exr", "scan_zips.exr", "noise_zip.exr", "stray_zip.exr", "luma_zip.exr"})
        ASSERT_NE(std::find(names.begin(), names.end(), zip), names.end()) << zip;
    for (const std::string& name : names) {
        const std::vector<uint8_t> bytes = Fixture(name);
        std::vector<std::string> layers = ExrLayerNames(bytes.data(), bytes.size());
        layers.insert(layers.begin(), "");
        for (const std::string& layer : layers) {
            SCOPED_TRACE(name + (layer.empty() ? "" : " layer " + layer));
            ExrDecoded own, library;
            std::wstring ownProblem, libraryProblem;
            bool ownDamaged = false, libraryDamaged = false;
            const bool ownRead =
                DecodeExr(bytes.data(), bytes.size(), layer, own, ownProblem, ownDamaged, ExrRoute::Fastest);
            const bool libraryRead = DecodeExr(bytes.data(), bytes.size(), layer, library, libraryProblem,
                                               libraryDamaged, ExrRoute::Library);
            ASSERT_EQ(ownRead, libraryRead);
            EXPECT_TRUE(ownProblem == libraryProblem);
            if (!ownRead) continue;
            ASSERT_EQ(own.dataWidth, library.dataWidth);
            ASSERT_EQ(own.dataHeight, library.dataHeight);
            const size_t samples = size_t(own.dataWidth) * size_t(own.dataHeight);
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(own.plane[k] == nullptr, library.plane[k] == nullptr);
                ASSERT_EQ(own.type[k], library.type[k]);
                if (!own.plane[k]) continue;
                const size_t size = samples * (own.type[k] == ExrSampleType::Half ? 2 : 4);
                EXPECT_EQ(std::memcmp(own.plane[k], library.plane[k], size), 0) << "channel " << k;
            }
        }
    }
}

// What the reader cannot show is refused with its reason, never drawn
// wrong; a layer a frame lacks makes it a damaged frame of its sequence.
TEST(ExrFrame, WhatCannotBeShownIsRefusedWithItsReason) {
    REQUIRE_EXR_FIXTURES();
    const struct {
        const char* file;
        const char* layer;
        const wchar_t* problem;
        bool damaged;
    } cases[] = {
        {"deep_zips.exr", "", L"deep images are not supported", false},
        {"yc_piz.exr", "", L"luminance with subsampled chroma (RY, BY) is not supported", false},
        {"multilayer_zip.exr", "ViewLayer.Diffuse", L"damaged or cut short", true},
        {"multilayer_zip.exr", "ViewLayer.Depth", L"damaged or cut short", true},
        {"scan_zip.exr", "beauty", L"damaged or cut short", true},
        {"multipart_zip.exr", "depth", L"damaged or cut short", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " layer " + c.layer);
        const std::vector<uint8_t> bytes = Fixture(c.file);
        const ExrPicture picture = ReadExrPicture(bytes.data(), bytes.size(), c.layer);
        EXPECT_FALSE(picture.Read());
        EXPECT_EQ(picture.problem, c.problem);
        EXPECT_EQ(picture.damaged, c.damaged);
        const FrameImage fitted = ReadExrFrameFitted(bytes.data(), bytes.size(), 40, 30, false, c.layer);
        EXPECT_EQ(fitted.problem, c.problem);
        EXPECT_EQ(fitted.damaged, c.damaged);
    }
}

TEST(ExrFrame, LayersAreOfferedByTheirFullNames) {
    REQUIRE_EXR_FIXTURES();
    const struct {
        const char* file;
        std::vector<std::string> layers;
    } cases[] = {
        {"passes_zip.exr", {"diffuse", "specular"}},
        {"multipart_zip.exr", {"beauty", "other"}},
        // One picture only: nothing to choose.
        {"multilayer_zip.exr", {}},
        {"scan_zip.exr", {}},
        {"deep_zips.exr", {}},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Fixture(c.file);
        EXPECT_EQ(ExrLayers(bytes.data(), bytes.size()), c.layers) << c.file;
    }
    const std::vector<uint8_t> cut = Fixture("passes_zip.exr");
    EXPECT_TRUE(ExrLayers(cut.data(), 40).empty());
}

// The layer choice from channel names alone: what each layout offers and
// which layer it shows when none is named.
TEST(ExrLayerChoice, LayersAndTheOneShownByDefault) {
    const struct {
        const char* what;
        std::vector<ExrPartChannels> parts;
        std::vector<std::string> names;
        int chosen;
    } cases[] = {
        {"plain RGBA", {{"", {"A", "B", "G", "R"}}}, {"RGBA"}, 0},
        {"plain beside layers", {{"", {"B", "G", "R", "diffuse.B", "diffuse.G", "diffuse.R"}}}, {"RGBA", "diffuse"}, 0},
        {"a beauty after another layer",
         {{"", {"AO.B", "AO.G", "AO.R", "ViewLayer.Combined.B", "ViewLayer.Combined.G", "ViewLayer.Combined.R"}}},
         {"AO", "ViewLayer.Combined"}, 1},
        {"beauty, rgba and RGBA by any prefix",
         {{"", {"a.R", "a.G", "a.B", "x.beauty.R", "x.beauty.G", "x.beauty.B"}}}, {"a", "x.beauty"}, 1},
        {"rgba", {{"", {"a.R", "a.G", "a.B", "rgba.R", "rgba.G", "rgba.B"}}}, {"a", "rgba"}, 1},
        {"a name only ending like one", {{"", {"a.R", "a.G", "a.B", "NoCombined.R", "NoCombined.G", "NoCombined.B"}}},
         {"a", "NoCombined"}, 0},
        {"no beauty: the first with colour", {{"", {"n.Y", "p.R", "p.G", "p.B", "q.R", "q.G", "q.B"}}},
         {"n", "p", "q"}, 1},
        {"a layer lacking blue is none", {{"", {"p.R", "p.G", "depth.Z"}}}, {}, -1},
        {"luminance only", {{"", {"Y"}}}, {"Y"}, 0},
        {"luminance of a layer", {{"", {"depth.Z", "grey.Y"}}}, {"grey"}, 0},
        {"FFmpeg's names for plain channels", {{"", {"X", "Y", "Z"}}}, {"RGBA"}, 0},
        {"their names in a layer are not colour", {{"", {"N.X", "N.Y", "N.Z"}}}, {"N"}, 0},
        {"parts by name, plain then prefixed",
         {{"depth", {"Z"}}, {"beauty", {"B", "G", "R"}}, {"other", {"B", "G", "R", "gloss.B", "gloss.G", "gloss.R"}}},
         {"beauty", "other", "other.gloss"}, 0},
        {"a part without a name", {{"", {"B", "G", "R"}}, {"x", {"B", "G", "R"}}}, {"part 1", "x"}, 0},
        {"a deep part offers nothing", {{"deep", {"B", "G", "R"}, true}, {"flat", {"c.B", "c.G", "c.R"}}},
         {"flat.c"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ExrLayer> layers = ExrLayersOf(c.parts);
        std::vector<std::string> names;
        for (const ExrLayer& layer : layers) names.push_back(layer.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(DefaultExrLayer(layers), c.chosen);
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
    // A chunk offset pointing past the end: the library finds the chunks by
    // walking them (each names its lines), and the picture is the file's own.
    const std::vector<uint8_t> lost = poke(zip, zipHeaderEnd + 7, 0x7F);
    const FrameImage found = Read(lost);
    ASSERT_TRUE(found.Read());
    EXPECT_TRUE(found.argb == Read(zip).argb);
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
