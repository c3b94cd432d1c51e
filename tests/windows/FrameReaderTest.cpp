// The preview's own EXR and TGA readers against the export's ffmpeg.exe: the
// same file decoded by both gives the same picture within 2 levels of 8 bits.
// And what the reader declines goes to FFmpeg, whose failure is named.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "export/CapturedRun.h"
#include "export/EncoderCommandLine.h"
#include "tests/TgaSamples.h"
#include "view/ExrFrame.h"
#include "view/ExrPicture.h"
#include "view/PreviewDecoder.h"
#include "view/TgaFrame.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    GetEnvironmentVariableW(name, value, MAX_PATH);
    return value;
}

std::wstring Fixture(const std::string& name) {
    return Environment(L"KADRIX_EXR_FIXTURES") + L"\\" + std::wstring(name.begin(), name.end());
}

// "damaged\\name": one of the damaged files kept in the repository.
std::wstring FixtureOrDamaged(const std::string& name) {
    const std::string damaged = "damaged\\";
    if (name.rfind(damaged, 0) != 0) return Fixture(name);
    return Environment(L"KADRIX_DAMAGED_EXR") + L"\\" + std::wstring(name.begin() + damaged.size(), name.end());
}

// FFmpeg's own picture of a frame at its full size, 16 bits a channel (its
// EXR decoder's own depth), read with the export's input options.
bool DecodeWithFfmpeg(const std::wstring& frame, int width, int height, std::string& rgba, std::string& why) {
    std::wstring line = L"\"" + Environment(L"KADRIX_TEST_FFMPEG") + L"\" -nostdin -hide_banner -loglevel error";
    for (const std::wstring& option : FrameInputOptions(frame)) line += L" " + option;
    line += L" -i \"" + frame + L"\" -frames:v 1 -f rawvideo -pix_fmt rgba64le -";
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 8;
    const CapturedRun run = RunCapturingOutput(line, 60000, expected + 1);
    rgba = run.output;
    why = "started " + std::to_string(run.started) + ", timed out " + std::to_string(run.timedOut) + ", exit " +
          std::to_string(run.exitCode) + ", " + std::to_string(run.output.size()) + " bytes of " +
          std::to_string(expected);
    return run.started && !run.timedOut && run.exitCode == 0 && run.output.size() == expected;
}

// The largest difference, in levels of 8 bits, between a picture read here
// and FFmpeg's, over every channel of every pixel.
int LargestDifference(const FrameImage& image, const std::string& rgba) {
    int largest = 0;
    for (size_t i = 0; i < image.argb.size(); ++i) {
        const uint32_t mine = image.argb[i];
        for (int channel = 0; channel < 4; ++channel) {
            const size_t at = i * 8 + static_cast<size_t>(channel) * 2;
            const uint32_t sixteen = static_cast<uint8_t>(rgba[at]) | static_cast<uint32_t>(static_cast<uint8_t>(rgba[at + 1])) << 8;
            const int theirs = static_cast<int>((sixteen * 255 + 32767) / 65535);
            const int shift = channel == 3 ? 24 : 16 - 8 * channel;
            largest = std::max(largest, std::abs(static_cast<int>((mine >> shift) & 0xFF) - theirs));
        }
    }
    return largest;
}

void ExpectSamePictureAsFfmpeg(const std::wstring& path, const FrameImage& image, const std::string& name) {
    ASSERT_TRUE(image.Read()) << name << ": " << std::string(image.problem.begin(), image.problem.end());
    std::string rgba, why;
    ASSERT_TRUE(DecodeWithFfmpeg(path, image.width, image.height, rgba, why)) << name << ": " << why;
    const int difference = LargestDifference(image, rgba);
    EXPECT_LE(difference, 2) << name;
    std::printf("  %-22s %4d x %-4d largest difference from ffmpeg.exe: %d levels\n", name.c_str(), image.width,
                image.height, difference);
}

TEST(FrameReaders, ExrPicturesAreTheExportsFfmpegs) {
    ASSERT_FALSE(Environment(L"KADRIX_EXR_FIXTURES").empty()) << "run through ctest, which makes the EXR frames";
    for (const char* name : {"scan_none.exr", "scan_rle.exr", "scan_zips.exr", "scan_zip.exr", "scan_piz.exr",
                             "tiled_none.exr", "tiled_rle.exr", "tiled_zips.exr", "tiled_zip.exr", "tiled_piz.exr",
                             "window_zip.exr", "luma_zip.exr", "rgb_piz.exr", "float_zip.exr",
                             "decreasing_zip.exr", "decreasing_piz.exr", "noise_zip.exr", "noise_piz.exr",
                             "float_piz.exr", "stray_piz.exr", "scan_pxr24.exr", "tiled_pxr24.exr",
                             "scan_b44.exr", "tiled_b44a.exr", "decreasing_pxr24.exr"}) {
        const std::wstring path = Fixture(name);
        const std::string bytes = ReadBytes(path);
        ASSERT_FALSE(bytes.empty()) << name;
        ExpectSamePictureAsFfmpeg(
            path, ReadExrFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), name);
    }
}

// What ffmpeg.exe 4.1 cannot read (DWA, layers, parts, mipmaps), read by the
// cross-built library: each file holds the same values as a plain one, and
// shows the same picture (within what DWA's loss allows).
TEST(FrameReaders, ExrLayersPartsAndDwaShowThePlainFilesPicture) {
    ASSERT_FALSE(Environment(L"KADRIX_EXR_FIXTURES").empty()) << "run through ctest, which makes the EXR frames";
    const struct {
        const char* file;
        const char* layer;
        const char* same;
        int tolerance;  // levels of 8 bits
    } cases[] = {
        {"multilayer_zip.exr", "", "scan_zip.exr", 0},
        {"multipart_zip.exr", "", "scan_zip.exr", 0},
        {"multipart_zip.exr", "beauty", "scan_zip.exr", 0},
        {"passes_zip.exr", "", "rgb_piz.exr", 0},
        {"mipmap_zip.exr", "", "scan_zip.exr", 0},
        {"scan_dwaa.exr", "", "scan_none.exr", 3},
        {"tiled_dwab.exr", "", "scan_none.exr", 3},
        {"multilayer_dwaa.exr", "ViewLayer.Combined", "scan_none.exr", 3},
        {"multipart_dwab.exr", "", "scan_none.exr", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.layer);
        const std::string bytes = ReadBytes(Fixture(c.file));
        const std::string same = ReadBytes(Fixture(c.same));
        const FrameImage image = ReadExrFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), c.layer);
        const FrameImage expected = ReadExrFrame(reinterpret_cast<const uint8_t*>(same.data()), same.size());
        ASSERT_TRUE(image.Read()) << std::string(image.problem.begin(), image.problem.end());
        ASSERT_TRUE(expected.Read());
        ASSERT_EQ(image.argb.size(), expected.argb.size());
        int largest = 0;
        for (size_t i = 0; i < image.argb.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((image.argb[i] >> shift) & 0xFF) -
                                                     static_cast<int>((expected.argb[i] >> shift) & 0xFF)));
        EXPECT_LE(largest, c.tolerance);
    }
    const std::string passes = ReadBytes(Fixture("passes_zip.exr"));
    EXPECT_EQ(ExrLayers(reinterpret_cast<const uint8_t*>(passes.data()), passes.size()),
              (std::vector<std::string>{"diffuse", "specular"}));
}

TEST(FrameReaders, TgaPicturesAreTheExportsFfmpegs) {
    TempFolder folder;
    for (const TgaSample& sample : TgaSamples()) {
        const std::vector<uint8_t> bytes = TgaBytes(sample);
        const std::wstring path = folder / std::wstring(sample.name.begin(), sample.name.end()) + L".tga";
        ASSERT_TRUE(WriteBytes(path, std::string(bytes.begin(), bytes.end())));
        ExpectSamePictureAsFfmpeg(path, ReadTgaFrame(bytes.data(), bytes.size()), sample.name + ".tga");
    }
}

// Through the preview's decoder, as the workers call it.
TEST(FrameReaders, WhatTheReaderDeclinesGoesToFfmpegAndWhatNeitherReadsIsNamed) {
    ASSERT_FALSE(Environment(L"KADRIX_EXR_FIXTURES").empty()) << "run through ctest, which makes the EXR frames";
    const struct {
        const char* name;
        bool shown;
        bool throughEncoder;
        const wchar_t* problem;
    } cases[] = {
        {"scan_zip.exr", true, false, L""},
        {"tiled_piz.exr", true, false, L""},
        {"scan_pxr24.exr", true, false, L""},
        {"tiled_b44.exr", true, false, L""},
        {"scan_dwaa.exr", true, false, L""},
        {"tiled_dwab.exr", true, false, L""},
        {"multilayer_dwaa.exr", true, false, L""},
        // Neither reads deep pixels: the reader's reason is the one named.
        {"deep_zips.exr", false, true, L"deep images are not supported"},
        // FFmpeg would show the rows before the cut: a broken frame must not
        // pass for a whole one, so it goes to no other decoder.
        {"view\\view_0003.exr", false, false, L"damaged or cut short"},
        {"no_such_frame.exr", false, false, L"the file is missing"},
        // Files that once broke the reader's library, kept in the repository.
        {"damaged\\tile-width-zero.exr", false, false, L"damaged or cut short"},
        {"damaged\\tiled-none-tile-past-end.exr", false, false, L"damaged or cut short"},
        {"damaged\\tiles-attribute-2-bytes.exr", false, false, L"damaged or cut short"},
        {"damaged\\pixel-type-unknown.exr", false, false, L"damaged or cut short"},
        {"damaged\\tile-offset-zero.exr", false, false, L"damaged or cut short"},
    };
    std::vector<PreviewDecodeRequest> batch;
    for (const auto& c : cases) {
        PreviewDecodeRequest request;
        request.framePath = FixtureOrDamaged(c.name);
        request.encoderPath = Environment(L"KADRIX_TEST_FFMPEG");
        request.panelWidth = 200;
        request.panelHeight = 150;
        batch.push_back(request);
    }
    const std::atomic<bool> cancel{false};
    // One at a time, and all together as one worker's batch: FFmpeg then
    // gets the frames the reader declined in one run, which fails as a whole
    // for the unreadable ones and is retried frame by frame.
    std::vector<PreviewDecoded> alone;
    for (const PreviewDecodeRequest& request : batch) alone.push_back(DecodePreviewFrames({request}, cancel).front());
    const std::vector<PreviewDecoded> together = DecodePreviewFrames(batch, cancel);
    ASSERT_EQ(together.size(), batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        const PreviewDecoded* both[] = {&alone[i], &together[i]};
        for (const PreviewDecoded* decoded : both) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(decoded->pixels != nullptr, cases[i].shown);
            EXPECT_EQ(decoded->throughEncoder, cases[i].throughEncoder);
            EXPECT_EQ(decoded->problem, cases[i].problem);
            if (decoded->pixels) {
                // 70 x 50 fitted into 200 x 150.
                EXPECT_EQ(decoded->pixels->width, 200);
                EXPECT_EQ(decoded->pixels->height, 142);
            }
        }
    }
}

TEST(FrameReaders, ExrAndTgaShowWithoutFfmpeg) {
    TempFolder folder;
    const std::vector<uint8_t> tga = TgaBytes({"tga", 32, true, false, false});
    ASSERT_TRUE(WriteBytes(folder / L"frame.tga", std::string(tga.begin(), tga.end())));
    const std::atomic<bool> cancel{false};
    for (const std::wstring& path : {Fixture("scan_piz.exr"), folder / L"frame.tga"}) {
        PreviewDecodeRequest request;
        request.framePath = path;
        request.panelWidth = 320;
        request.panelHeight = 240;
        const PreviewDecoded decoded = DecodePreviewFrames({request}, cancel).front();
        EXPECT_TRUE(decoded.pixels != nullptr);
        EXPECT_FALSE(decoded.throughEncoder);
    }
}

}  // namespace
