#include <gtest/gtest.h>

#include <string>

#include "TestFiles.h"
#include "export/ScopedHandle.h"
#include "sequence/ImageProbe.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"

namespace {

void PutLittle(std::string& out, int64_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>(static_cast<uint64_t>(value) >> (8 * i)));
}

void PutAttribute(std::string& out, const char* name, const char* type, const std::string& value) {
    out += name;
    out.push_back('\0');
    out += type;
    out.push_back('\0');
    PutLittle(out, static_cast<int64_t>(value.size()), 4);
    out += value;
}

std::string Box(int32_t xMin, int32_t yMin, int32_t xMax, int32_t yMax) {
    std::string box;
    for (int32_t v : {xMin, yMin, xMax, yMax}) PutLittle(box, v, 4);
    return box;
}

// The header of a scan-line OpenEXR file as renderers write it, followed by
// a stand-in for the pixels: nothing GDI+ could decode.
std::string ExrFrame(int32_t xMin, int32_t yMin, int32_t width, int32_t height) {
    std::string out("\x76\x2f\x31\x01\x02\x00\x00\x00", 8);
    std::string channels;
    for (const char* name : {"B", "G", "R"}) {
        channels += name;
        channels.push_back('\0');
        PutLittle(channels, 2, 4);   // FLOAT
        PutLittle(channels, 0, 4);   // pLinear and reserved
        PutLittle(channels, 1, 4);   // xSampling
        PutLittle(channels, 1, 4);   // ySampling
    }
    channels.push_back('\0');
    PutAttribute(out, "channels", "chlist", channels);
    PutAttribute(out, "compression", "compression", std::string(1, '\3'));
    PutAttribute(out, "displayWindow", "box2i", Box(0, 0, 1919, 1079));
    PutAttribute(out, "dataWindow", "box2i", Box(xMin, yMin, xMin + width - 1, yMin + height - 1));
    PutAttribute(out, "lineOrder", "lineOrder", std::string(1, '\0'));
    out.push_back('\0');
    return out + std::string(4096, '\x5A');
}

// An uncompressed 32-bit TGA header; the pixels are cut short, as in a frame
// still being written.
std::string TgaFrame(uint32_t width, uint32_t height) {
    std::string out(18, '\0');
    out[2] = 2;
    out[12] = static_cast<char>(width & 0xFF);
    out[13] = static_cast<char>(width >> 8);
    out[14] = static_cast<char>(height & 0xFF);
    out[15] = static_cast<char>(height >> 8);
    out[16] = 32;
    out[17] = 8;
    return out + std::string(4096, '\x7F');
}

TEST(ProbeImageSize, ExrAndTgaSequencesShowTheirSize) {
    TempFolder folder;
    for (int i = 1; i <= 3; ++i) {
        const std::wstring number = std::to_wstring(i);
        ASSERT_TRUE(WriteBytes(folder / (L"beauty.000" + number + L".exr"), ExrFrame(0, 0, 1920, 1080)));
        ASSERT_TRUE(WriteBytes(folder / (L"matte_000" + number + L".TGA"), TgaFrame(1920, 1080)));
        // The display window is the picture ffmpeg.exe makes, the data window
        // placed inside it.
        ASSERT_TRUE(WriteBytes(folder / (L"crop_" + number + L".exr"), ExrFrame(20, 35, 641, 361)));
    }
    struct Case { const wchar_t* chosen; uint32_t width, height; };
    for (const Case& c : {Case{L"beauty.0002.exr", 1920, 1080}, Case{L"matte_0003.TGA", 1920, 1080},
                          Case{L"crop_1.exr", 1920, 1080}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.chosen)));
        const SequenceRecord record = DetectSequence(folder / c.chosen);
        ASSERT_TRUE(record.loaded);
        EXPECT_EQ(record.frameCount, 3);
        EXPECT_EQ(record.imageWidth, c.width);
        EXPECT_EQ(record.imageHeight, c.height);
    }
    const SequenceRecord picked = BuildSequenceFromFiles({folder / L"matte_0002.TGA", folder / L"matte_0001.TGA"});
    ASSERT_TRUE(picked.loaded);
    EXPECT_EQ(picked.imageWidth, 1920u);
    EXPECT_EQ(picked.imageHeight, 1080u);
}

TEST(ProbeImageSize, ReadsAFrameARendererStillHoldsOpenForWriting) {
    TempFolder folder;
    const std::wstring exr = folder / L"held.exr";
    const std::wstring png = folder / L"held.png";
    ASSERT_TRUE(WriteBytes(exr, ExrFrame(0, 0, 1280, 720)));
    ASSERT_TRUE(WriteImage(png, 64, 48, L"image/png"));
    for (const std::wstring& path : {exr, png}) {
        SCOPED_TRACE(testing::PrintToString(path));
        // A writer that lets others read but not write.
        ScopedHandle writer(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(writer.Valid());
        uint32_t width = 0, height = 0;
        ProbeImageSize(path, width, height);
        EXPECT_EQ(width, path == exr ? 1920u : 64u);
        EXPECT_EQ(height, path == exr ? 1080u : 48u);
    }
}

TEST(ProbeImageSize, GdiPlusAnswersWhenTheHeaderCannotAndNothingChangesWhenNeitherCan) {
    TempFolder folder;
    // A real JPEG with more comment segments before its frame than the
    // header walk goes through: GDI+ decodes it all the same.
    const std::wstring jpeg = folder / L"talkative.jpg";
    ASSERT_TRUE(WriteImage(jpeg, 40, 30, L"image/jpeg"));
    std::string bytes = ReadBytes(jpeg);
    ASSERT_EQ(bytes.compare(0, 2, "\xFF\xD8"), 0);
    std::string comments;
    for (int i = 0; i < 2000; ++i) comments += std::string("\xFF\xFE\x00\x02", 4);
    ASSERT_TRUE(WriteBytes(jpeg, bytes.insert(2, comments)));
    uint32_t width = 0, height = 0;
    ProbeImageSize(jpeg, width, height);
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 30u);

    // An EXR header without a data window and a missing file leave whatever
    // the caller passed in.
    ASSERT_TRUE(WriteFakeExr(folder / L"empty.exr"));
    for (const wchar_t* name : {L"empty.exr", L"missing.tga"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        width = 7;
        height = 9;
        ProbeImageSize(folder / name, width, height);
        EXPECT_EQ(width, 7u);
        EXPECT_EQ(height, 9u);
    }
}

}  // namespace
