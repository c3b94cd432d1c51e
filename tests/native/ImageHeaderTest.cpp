/*
 * Checks ReadImageSize, which reads width and height from a PNG, JPEG, BMP, TIFF or BigTIFF, EXR
 * or TGA header through a ReadBytesAt callback, and ReadImageSizeFromBytes, which does the same
 * over a buffer in memory. Inputs come from three places: real frames listed in samples.txt in the
 * folder named by KADRIX_HEADER_SAMPLES, hand-built headers from the builder functions, and
 * randomly mutated copies of both. CountingReader serves the bytes and totals what was asked, so
 * tests can bound how much a header costs to read. Every result checked is either unknown with 0
 * by 0, or known with both sides from 1 to 65535.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sequence/ImageHeader.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What the reader promises to stay within, whatever the file says.
constexpr uint64_t kMostBytesRead = 1024 * 1024;
// A known size has both sides between 1 and this value: a PNG 65535 wide is read, and one 65536
// wide is refused.
constexpr uint32_t kLongestSide = 65535;

// Reads from memory like a file would and keeps count of what was asked.
struct CountingReader {
    // Held by reference, so the reader must not outlive the bytes it serves.
    const Bytes& data;
    // The sum of sizes asked for, counted even for reads past the end, so repeated reads beyond
    // the file still count against the limit.
    uint64_t requested = 0;

    // Reads the way a file would: a read at or past the end returns 0, and a read near the end
    // returns only the bytes that remain.
    ImageSize Read(const wchar_t* extension) {
        const ReadBytesAt read = [this](uint64_t offset, uint8_t* buffer, size_t size) -> size_t {
            requested += size;
            // Checked before the subtraction below, which would otherwise wrap around for an
            // offset past the end.
            if (offset >= data.size()) return 0;
            const size_t count = std::min<uint64_t>(size, data.size() - offset);
            std::copy_n(data.begin() + static_cast<ptrdiff_t>(offset), count, buffer);
            return count;
        };
        return ReadImageSize(read, extension);
    }
};

// Goes through the buffer entry point, so nothing here counts the bytes requested.
ImageSize SizeOf(const Bytes& bytes, const wchar_t* extension) {
    return ReadImageSizeFromBytes(bytes.data(), bytes.size(), extension);
}

// --- Real frames written by ffmpeg (tests/native/make-header-samples) -----

struct Sample {
    std::string name;
    std::wstring extension;
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes bytes;
};

// Opening at the end lets tellg give the length. A missing or short-read file comes back empty,
// which LoadSamples reports per sample.
Bytes ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    Bytes bytes(file ? static_cast<size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) bytes.clear();
    return bytes;
}

// Empty when the samples' folder is not given (the binary run by hand);
// a folder that is given but holds no list fails the calling test.
std::vector<Sample> LoadSamples() {
    std::vector<Sample> samples;
    // Unset means the binary runs without samples; the tests that need them skip through
    // REQUIRE_SAMPLES.
    const char* folder = std::getenv("KADRIX_HEADER_SAMPLES");
    if (!folder) return samples;
    std::ifstream list(std::string(folder) + "/samples.txt");
    EXPECT_TRUE(list) << "no samples.txt in " << folder << "; the header_samples test makes it";
    std::string line;
    while (std::getline(list, line)) {
        Sample sample;
        std::istringstream fields(line);
        // Each line is "name width height"; lines that do not parse are skipped.
        if (!(fields >> sample.name >> sample.width >> sample.height)) continue;
        // The extension starts at the last '.', and its ASCII characters are widened one by one.
        const std::string extension = sample.name.substr(sample.name.rfind('.'));
        sample.extension.assign(extension.begin(), extension.end());
        sample.bytes = ReadWholeFile(std::string(folder) + "/" + sample.name);
        EXPECT_FALSE(sample.bytes.empty()) << sample.name;
        samples.push_back(std::move(sample));
    }
    EXPECT_FALSE(samples.empty()) << "samples.txt in " << folder << " lists nothing";
    return samples;
}

const std::vector<Sample>& Samples() {
    // Loaded once per process and shared by every test. Its file reads and EXPECTs run inside
    // whichever test first calls it.
    static const std::vector<Sample> samples = LoadSamples();
    return samples;
}

// Skips on the same condition under which LoadSamples returns nothing, so the tests that need
// samples never pass vacuously.
#define REQUIRE_SAMPLES()                                                                          \
    if (!std::getenv("KADRIX_HEADER_SAMPLES"))                                                     \
        GTEST_SKIP() << "KADRIX_HEADER_SAMPLES is not set: run through ctest, which makes the samples"

// TGA samples are known by their name starting "tga-".
bool IsTga(const Sample& sample) { return sample.name.compare(0, 4, "tga-") == 0; }

// Every sample must be read exactly, and by no more than 64 KiB of requests.
TEST(ReadImageSize, ReadsRealFramesOfEveryFormat) {
    REQUIRE_SAMPLES();
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        CountingReader reader{sample.bytes};
        const ImageSize size = reader.Read(sample.extension.c_str());
        EXPECT_TRUE(size.known);
        EXPECT_EQ(size.width, sample.width);
        EXPECT_EQ(size.height, sample.height);
        // A header is read, not the picture.
        EXPECT_LE(reader.requested, 64u * 1024);
        // The signature decides, not the name; TGA, which has none, goes by its name alone.
        const ImageSize renamed = SizeOf(sample.bytes, IsTga(sample) ? L".png" : L".tga");
        // A renamed PNG, JPEG, BMP, TIFF or EXR is still read from its signature. A TGA, having
        // none, is unknown once named .png.
        EXPECT_EQ(renamed.known, !IsTga(sample));
        if (!IsTga(sample)) {
            EXPECT_EQ(renamed.width, sample.width);
        }
    }
}

// A frame still being written, or cut short: any prefix gives either nothing
// or the full answer, and once the size is in the prefix it stays known.
TEST(ReadImageSize, EveryPrefixOfARealHeaderIsUnknownOrRight) {
    REQUIRE_SAMPLES();
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        const size_t total = sample.bytes.size();
        // Every length at the start of the file and near its end (TIFF keeps
        // its directory after the pixels), and a sparse walk in between.
        std::vector<size_t> lengths;
        // The step is 1 for the first and last 4096 lengths and 509 in between. For a 10000-byte
        // file this gives 0 to 4095, then 4096, 4605, 5114, 5623 and 6132, then every length up to
        // 10000.
        for (size_t n = 0; n <= total; n += (n < 4096 || total - n < 4096) ? 1 : 509) lengths.push_back(n);
        // Keeps the full file length in the list whatever the step landed on.
        if (lengths.back() != total) lengths.push_back(total);
        bool known = false;
        size_t firstKnown = 0;
        for (size_t n : lengths) {
            const ImageSize size = ReadImageSizeFromBytes(sample.bytes.data(), n, sample.extension.c_str());
            // Once a prefix gives the size, every longer prefix must too.
            if (known) {
                ASSERT_TRUE(size.known) << "lost the size at " << n << " bytes, known from " << firstKnown;
            } else if (size.known) {
                known = true;
                firstKnown = n;
            }
            if (size.known) {
                ASSERT_EQ(size.width, sample.width) << n << " bytes";
                ASSERT_EQ(size.height, sample.height) << n << " bytes";
            }
        }
        EXPECT_TRUE(known);
        // Less than the fixed part of the smallest header (TGA's 18 bytes) never tells a size.
        EXPECT_GE(firstKnown, 18u);
    }
}

// --- Hand-made headers ----------------------------------------------------

void Little(Bytes& out, uint64_t value, int size) {
    // Writes the low byte first; Big below writes the high byte first. Both write exactly size
    // bytes of value.
    for (int i = 0; i < size; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Big(Bytes& out, uint64_t value, int size) {
    for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Text(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
// Takes the left side by value, so the result is a new vector and neither operand changes.
Bytes operator+(Bytes a, const Bytes& b) {
    Append(a, b);
    return a;
}

// Builds the signature, one chunk header, width and height, five fixed IHDR bytes and a zero CRC.
// chunkLength and chunk let cases give the first chunk a wrong length or a wrong type.
Bytes Png(uint32_t width, uint32_t height, uint32_t chunkLength = 13, const char* chunk = "IHDR") {
    Bytes out;
    Text(out, std::string("\x89PNG\r\n\x1a\n", 8));
    Big(out, chunkLength, 4);
    Text(out, chunk);
    Big(out, width, 4);
    Big(out, height, 4);
    Text(out, std::string("\x08\x06\x00\x00\x00", 5));
    Big(out, 0, 4);  // CRC, not checked
    return out;
}

// JPEG pieces: a marker segment whose length field says lengthField.
Bytes Segment(uint8_t marker, uint32_t lengthField, size_t payload) {
    // The payload is filler bytes of 0x11, and lengthField is written as given, so cases can make
    // it disagree with the bytes that follow.
    Bytes out{0xFF, marker};
    Big(out, lengthField, 2);
    out.resize(out.size() + payload, 0x11);
    return out;
}
// A JPEG length field counts its own two bytes, so it is the payload plus 2.
Bytes Segment(uint8_t marker, size_t payload) { return Segment(marker, static_cast<uint32_t>(payload + 2), payload); }
// The length of 17 is 2 for itself, 1 for precision, 2 for height, 2 for width, 1 for the
// component count and 3 components of 3 bytes. Height is written before width.
Bytes StartOfFrame(uint8_t marker, uint32_t width, uint32_t height) {
    Bytes out{0xFF, marker};
    Big(out, 17, 2);
    out.push_back(8);
    Big(out, height, 2);
    Big(out, width, 2);
    out.push_back(3);
    for (uint8_t c = 1; c <= 3; ++c) out.insert(out.end(), {c, 0x11, 0});
    return out;
}
const Bytes kSoi{0xFF, 0xD8};
// Segment bodies are 0x11 bytes: one misread as a frame header would give
// 4369x4369, not the size the case expects.
const Bytes kApp0 = Segment(0xE0, 14);

// Starts with SOI, appends the segments, then closes with a scan header, 64 bytes of scan data and
// the end marker. Any frame header must appear among the segments to be found before the scan.
Bytes Jpeg(const std::vector<Bytes>& segments) {
    Bytes out = kSoi;
    for (const Bytes& s : segments) Append(out, s);
    return out + Bytes{0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0} + Bytes(64, 0x55) + Bytes{0xFF, 0xD9};
}

// An info size of 12 is the core header, with 16-bit width and height. Any other size gets 32-bit
// fields, zero-padded to 14 + infoSize, and the data offset points just past it. A negative width
// or height is stored as its two's complement.
Bytes Bmp(uint32_t infoSize, int64_t width, int64_t height) {
    Bytes out;
    Text(out, "BM");
    Little(out, 0, 4);   // file size, not checked
    Little(out, 0, 4);   // reserved
    Little(out, 14 + infoSize, 4);
    Little(out, infoSize, 4);
    if (infoSize == 12) {
        Little(out, static_cast<uint64_t>(width), 2);
        Little(out, static_cast<uint64_t>(height), 2);
        Little(out, 1, 2);
        Little(out, 24, 2);
    } else {
        Little(out, static_cast<uint64_t>(width), 4);
        Little(out, static_cast<uint64_t>(height), 4);
        Little(out, 1, 2);
        Little(out, 24, 2);
        out.resize(14 + infoSize, 0);
    }
    return out + Bytes(64, 0x22);
}

struct TiffEntry {
    uint32_t tag, type;
    uint64_t count, value;
};
// TIFF field type codes used by the cases: SHORT, LONG, ASCII and BigTIFF's 8-byte LONG8.
constexpr uint32_t kShort = 3, kLong = 4, kAscii = 2, kLong8 = 16;

// A classic TIFF whose first IFD sits right after the header unless told
// otherwise; entryCount overrides the count the IFD declares.
Bytes Tiff(bool bigEndian, const std::vector<TiffEntry>& entries, int64_t ifdOffset = 8, int64_t entryCount = -1) {
    // Writes in the byte order the header's "II" or "MM" announces.
    auto put = [bigEndian](Bytes& out, uint64_t value, int size) {
        bigEndian ? Big(out, value, size) : Little(out, value, size);
    };
    Bytes out;
    Text(out, bigEndian ? std::string("MM") : std::string("II"));
    put(out, 42, 2);
    put(out, static_cast<uint64_t>(ifdOffset), 4);
    // A declared count larger than the entries written lets a directory claim to run past the end
    // of the file.
    put(out, entryCount >= 0 ? static_cast<uint64_t>(entryCount) : entries.size(), 2);
    for (const TiffEntry& e : entries) {
        put(out, e.tag, 2);
        put(out, e.type, 2);
        put(out, e.count, 4);
        // A single SHORT sits in the first two bytes of the value field.
        if (e.type == kShort) {
            put(out, e.value, 2);
            put(out, 0, 2);
        } else {
            put(out, e.value, 4);
        }
    }
    put(out, 0, 4);  // no next IFD
    return out;
}

// Only the little-endian form is built. The header gives version 43, the offset size, a zero, and
// the first directory at 16. Entries have 8-byte counts and values, and a zero next-directory
// offset follows. Cases pass an offset size other than 8 to see it refused.
Bytes BigTiff(uint32_t offsetSize, const std::vector<TiffEntry>& entries) {
    Bytes out;
    Text(out, "II");
    Little(out, 43, 2);
    Little(out, offsetSize, 2);
    Little(out, 0, 2);
    Little(out, 16, 8);
    Little(out, entries.size(), 8);
    for (const TiffEntry& e : entries) {
        Little(out, e.tag, 2);
        Little(out, e.type, 2);
        Little(out, e.count, 8);
        Little(out, e.value, 8);
    }
    Little(out, 0, 8);
    return out;
}

std::vector<TiffEntry> TiffSize(uint32_t type, uint64_t width, uint64_t height) {
    // Tag 256 is width and 257 height, as the mixed-type case confirms. Tag 254 comes first, so
    // the size is never the first entry read.
    return {{254, kLong, 1, 0}, {256, type, 1, width}, {257, type, 1, height}, {258, kShort, 1, 8}};
}

struct ExrAttribute {
    std::string name, type;
    // Cases set it to 0x7fffffff or -1 to see whether the reader trusts it.
    int64_t size;  // the size field, which need not match the value
    Bytes value;
};
// Four little-endian 32-bit values; a negative corner is written as its two's complement through
// the cast.
Bytes Box(int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax) {
    Bytes out;
    for (int64_t v : {xMin, yMin, xMax, yMax}) Little(out, static_cast<uint64_t>(v), 4);
    return out;
}
// Corners are inclusive, so (0, 0, 1919, 1079) is 1920 by 1080, and (5, 5, 5, 5) is one pixel.
ExrAttribute DataWindow(int64_t xMin, int64_t yMin, int64_t xMax, int64_t yMax) {
    return {"dataWindow", "box2i", 16, Box(xMin, yMin, xMax, yMax)};
}
// A one-byte attribute that is not a window, used as filler before the window.
const ExrAttribute kCompression{"compression", "compression", 1, {0}};

// Writes the magic bytes, then version 2 with any flags ORed in. Each attribute follows as name
// NUL type NUL size value, and a single NUL ends the header. The long-name case sets 0x400 for its
// 200-character name. The 300-character name without that flag is expected to be refused.
Bytes Exr(const std::vector<ExrAttribute>& attributes, uint32_t flags = 0) {
    Bytes out{0x76, 0x2f, 0x31, 0x01};
    Little(out, 2 | flags, 4);
    for (const ExrAttribute& a : attributes) {
        Text(out, a.name);
        out.push_back(0);
        Text(out, a.type);
        out.push_back(0);
        Little(out, static_cast<uint64_t>(a.size), 4);
        Append(out, a.value);
    }
    out.push_back(0);  // end of the header
    return out + Bytes(64, 0);
}

Bytes Tga(uint8_t colourMapType, uint8_t imageType, uint32_t width, uint32_t height, uint8_t pixelBits = 32,
          uint8_t mapEntryBits = 0) {
    // Only 12 bytes here; with width, height, pixel depth and descriptor the header reaches TGA's
    // 18 bytes. out[5] sets a map length of 16 entries when a map is present.
    Bytes out{0, colourMapType, imageType, 0, 0, 0, 0, mapEntryBits, 0, 0, 0, 0};
    if (colourMapType == 1) out[5] = 16;  // 16 map entries
    Little(out, width, 2);
    Little(out, height, 2);
    out.push_back(pixelBits);
    // A 32-bit pixel gets 8 in the descriptor byte; other depths get 0.
    out.push_back(pixelBits == 32 ? 8 : 0);
    return out + Bytes(colourMapType == 1 ? 16 * 3 : 0, 0x33) + Bytes(64, 0x44);
}

struct HeaderCase {
    const char* what;
    Bytes bytes;
    const wchar_t* extension;
    bool known;
    uint32_t width, height;
};

std::vector<HeaderCase> HandMadeCases() {
    // 100000 empty APP1 segments, 4 bytes each, come before the frame header. The case expects the
    // reader to stop before reaching it.
    std::vector<Bytes> manyApps(100000, Segment(0xE1, 0));
    manyApps.push_back(StartOfFrame(0xC0, 64, 48));
    // 5000 compression attributes of 29 bytes each come before the data window, which the case
    // expects to go unread.
    std::vector<ExrAttribute> manyAttributes(5000, kCompression);
    manyAttributes.push_back(DataWindow(0, 0, 1919, 1079));
    // 3000 filler entries put width and height beyond what the reader is expected to walk, while
    // the directory declares 0xFFFF entries.
    std::vector<TiffEntry> longDirectory(3000, TiffEntry{300, kShort, 1, 0});
    longDirectory.push_back({256, kShort, 1, 1920});
    longDirectory.push_back({257, kShort, 1, 1080});
    const std::string longName(200, 'n');
    const std::string unterminated(300, 'n');
    // Rules the cases show: sides outside 1 to 65535, or of zero, are unknown. A JPEG segment
    // length below 2, or one running past the end, gives unknown. A BMP with negative height is
    // top-down and counts its absolute value, but INT_MIN is refused. A TIFF directory at offset 0
    // or 4 overlaps the header. EXR width is xMax - xMin + 1 without overflow, and a display
    // window, in either order, wins over the data window. TGA is read only from a .tga name in any
    // case.
    return {
        {"PNG", Png(1920, 1080), L".png", true, 1920, 1080},
        {"PNG at the longest side", Png(65535, 1), L".png", true, 65535, 1},
        {"PNG one pixel too wide", Png(65536, 1080), L".png", false, 0, 0},
        {"PNG width with the sign bit set", Png(0x80000000u, 1080), L".png", false, 0, 0},
        {"PNG zero height", Png(1920, 0), L".png", false, 0, 0},
        {"PNG IHDR of the wrong length", Png(1920, 1080, 12), L".png", false, 0, 0},
        {"PNG whose first chunk is not IHDR", Png(1920, 1080, 13, "CgBI"), L".png", false, 0, 0},

        {"JPEG baseline after APP0", Jpeg({kApp0, Segment(0xDB, 65), StartOfFrame(0xC0, 1920, 1080)}), L".jpg", true, 1920, 1080},
        {"JPEG progressive", Jpeg({kApp0, StartOfFrame(0xC2, 641, 361)}), L".jpeg", true, 641, 361},
        {"JPEG lossless, arithmetic", Jpeg({StartOfFrame(0xCB, 33, 17)}), L".jpg", true, 33, 17},
        {"JPEG tables (DHT, DAC) before the frame are no frame",
         Jpeg({Segment(0xC4, 20), Segment(0xCC, 6), StartOfFrame(0xC1, 1920, 1080)}), L".jpg", true, 1920, 1080},
        {"JPEG fill bytes before a marker", Jpeg({kApp0, Bytes{0xFF, 0xFF, 0xFF}, StartOfFrame(0xC0, 64, 48)}), L".jpg", true, 64, 48},
        {"JPEG segment length 0", Jpeg({Segment(0xE0, 0, 14), StartOfFrame(0xC0, 64, 48)}), L".jpg", false, 0, 0},
        {"JPEG segment length 1", Jpeg({Segment(0xE0, 1, 14), StartOfFrame(0xC0, 64, 48)}), L".jpg", false, 0, 0},
        {"JPEG segment running past the end", Jpeg({Segment(0xE1, 0xFFFF, 10)}), L".jpg", false, 0, 0},
        {"JPEG endless empty APP1 segments", Jpeg(manyApps), L".jpg", false, 0, 0},
        {"JPEG scan before any frame", Jpeg({kApp0}), L".jpg", false, 0, 0},
        {"JPEG frame height left to a DNL marker", Jpeg({StartOfFrame(0xC0, 1920, 0)}), L".jpg", false, 0, 0},
        {"JPEG frame segment too short to hold a size", Jpeg({Segment(0xC0, 4)}), L".jpg", false, 0, 0},
        {"JPEG without a marker after SOI", kSoi + Bytes{0xFF, 0x00, 0, 0}, L".jpg", false, 0, 0},

        {"BMP info header", Bmp(40, 1920, 1080), L".bmp", true, 1920, 1080},
        {"BMP top-down", Bmp(40, 1920, -1080), L".bmp", true, 1920, 1080},
        {"BMP V5 header", Bmp(124, 641, 361), L".bmp", true, 641, 361},
        {"BMP core header", Bmp(12, 641, 361), L".bmp", true, 641, 361},
        {"BMP height INT_MIN", Bmp(40, 1920, INT_MIN), L".bmp", false, 0, 0},
        {"BMP negative width", Bmp(40, -1920, 1080), L".bmp", false, 0, 0},
        {"BMP zero width", Bmp(40, 0, 1080), L".bmp", false, 0, 0},
        {"BMP unknown info header size", Bmp(41, 1920, 1080), L".bmp", false, 0, 0},

        {"TIFF little-endian SHORT", Tiff(false, TiffSize(kShort, 1920, 1080)), L".tif", true, 1920, 1080},
        {"TIFF big-endian LONG", Tiff(true, TiffSize(kLong, 641, 361)), L".tiff", true, 641, 361},
        {"TIFF big-endian SHORT", Tiff(true, TiffSize(kShort, 641, 361)), L".tif", true, 641, 361},
        {"TIFF width SHORT, height LONG", Tiff(false, {{256, kShort, 1, 33}, {257, kLong, 1, 17}}), L".tif", true, 33, 17},
        {"TIFF IFD past the end", Tiff(false, TiffSize(kShort, 1920, 1080), 4096), L".tif", false, 0, 0},
        {"TIFF IFD on the header", Tiff(false, TiffSize(kShort, 1920, 1080), 0), L".tif", false, 0, 0},
        {"TIFF IFD on its own offset field", Tiff(true, TiffSize(kShort, 1920, 1080), 4), L".tif", false, 0, 0},
        {"TIFF huge entry count, no size", Tiff(false, {{254, kLong, 1, 0}}, 8, 65535), L".tif", false, 0, 0},
        {"TIFF size beyond the entries walked", Tiff(false, longDirectory, 8, 0xFFFF), L".tif", false, 0, 0},
        {"TIFF width as text", Tiff(false, {{256, kAscii, 1, 0x31}, {257, kShort, 1, 1080}}), L".tif", false, 0, 0},
        {"TIFF width with two values", Tiff(false, {{256, kShort, 2, 1920}, {257, kShort, 1, 1080}}), L".tif", false, 0, 0},
        {"TIFF zero width", Tiff(false, TiffSize(kLong, 0, 1080)), L".tif", false, 0, 0},
        {"TIFF width above the longest side", Tiff(false, TiffSize(kLong, 70000, 1080)), L".tif", false, 0, 0},
        {"BigTIFF LONG8", BigTiff(8, TiffSize(kLong8, 1920, 1080)), L".tif", true, 1920, 1080},
        {"BigTIFF LONG8 above 32 bits", BigTiff(8, TiffSize(kLong8, 0x100000780ull, 1080)), L".tif", false, 0, 0},
        {"BigTIFF with 4-byte offsets", BigTiff(4, TiffSize(kLong8, 1920, 1080)), L".tif", false, 0, 0},

        {"EXR data window", Exr({kCompression, DataWindow(0, 0, 1919, 1079)}), L".exr", true, 1920, 1080},
        // FFmpeg's picture: the display window from 0, the data window inside it.
        {"EXR display window around a smaller data window",
         Exr({DataWindow(10, 20, 649, 380), {"displayWindow", "box2i", 16, Box(0, 0, 1919, 1079)}}), L".exr", true, 1920, 1080},
        {"EXR display window before the data window",
         Exr({{"displayWindow", "box2i", 16, Box(0, 0, 1919, 1079)}, DataWindow(10, 20, 649, 380)}), L".exr", true, 1920, 1080},
        {"EXR display window not at the origin",
         Exr({DataWindow(100, 50, 1919, 1079), {"displayWindow", "box2i", 16, Box(100, 50, 1919, 1079)}}), L".exr", true, 1920, 1080},
        {"EXR window with a negative origin", Exr({DataWindow(-100, -50, 1819, 1029)}), L".exr", true, 1920, 1080},
        {"EXR window at the bottom of int32", Exr({DataWindow(INT_MIN, INT_MIN, INT_MIN + 640, INT_MIN + 360)}), L".exr", true, 641, 361},
        {"EXR window spanning all of int32", Exr({DataWindow(INT_MIN, 0, INT_MAX, 1079)}), L".exr", false, 0, 0},
        {"EXR xMax below xMin", Exr({DataWindow(100, 0, 10, 1079)}), L".exr", false, 0, 0},
        {"EXR one-pixel window", Exr({DataWindow(5, 5, 5, 5)}), L".exr", true, 1, 1},
        {"EXR attribute of size 0x7fffffff first",
         Exr({{"comments", "string", 0x7fffffff, {'x'}}, DataWindow(0, 0, 1919, 1079)}), L".exr", false, 0, 0},
        {"EXR attribute of negative size", Exr({{"comments", "string", -1, {}}, DataWindow(0, 0, 1919, 1079)}), L".exr", false, 0, 0},
        {"EXR data window as box2f", Exr({{"dataWindow", "box2f", 16, Box(0, 0, 1919, 1079)}}), L".exr", false, 0, 0},
        {"EXR data window of the wrong size", Exr({{"dataWindow", "box2i", 12, Box(0, 0, 1919, 1079)}}), L".exr", false, 0, 0},
        {"EXR header without a data window", Exr({kCompression}), L".exr", false, 0, 0},
        {"EXR long attribute name", Exr({{longName, "int", 4, {1, 0, 0, 0}}, DataWindow(0, 0, 1919, 1079)}, 0x400), L".exr", true, 1920, 1080},
        {"EXR name without an end", Exr({{unterminated, "int", 4, {1, 0, 0, 0}}, DataWindow(0, 0, 1919, 1079)}), L".exr", false, 0, 0},
        {"EXR endless attributes", Exr(manyAttributes), L".exr", false, 0, 0},

        {"TGA true colour", Tga(0, 2, 1920, 1080), L".tga", true, 1920, 1080},
        {"TGA run-length, name in capitals", Tga(0, 10, 641, 361, 24), L".TGA", true, 641, 361},
        {"TGA colour-mapped", Tga(1, 1, 63, 35, 8, 24), L".tga", true, 63, 35},
        {"TGA grey, run-length", Tga(0, 11, 63, 35, 8), L".tga", true, 63, 35},
        {"TGA zero width", Tga(0, 2, 0, 1080), L".tga", false, 0, 0},
        {"TGA zero height", Tga(0, 2, 1920, 0), L".tga", false, 0, 0},
        {"TGA colour map type 2", Tga(2, 2, 1920, 1080), L".tga", false, 0, 0},
        {"TGA image type 0 (no picture)", Tga(0, 0, 1920, 1080), L".tga", false, 0, 0},
        {"TGA image type 4", Tga(0, 4, 1920, 1080), L".tga", false, 0, 0},
        {"TGA colour-mapped without a map", Tga(0, 1, 1920, 1080, 8), L".tga", false, 0, 0},
        {"TGA pixels of 7 bits", Tga(0, 2, 1920, 1080, 7), L".tga", false, 0, 0},
        {"TGA map entries of 9 bits", Tga(1, 1, 63, 35, 8, 9), L".tga", false, 0, 0},
        {"TGA header in a file named .png", Tga(0, 2, 1920, 1080), L".png", false, 0, 0},
        {"TGA header in a file named .tgax", Tga(0, 2, 1920, 1080), L".tgax", false, 0, 0},
        {"TGA header without an extension", Tga(0, 2, 1920, 1080), nullptr, false, 0, 0},

        {"empty file", {}, L".png", false, 0, 0},
        {"empty file named .tga", {}, L".tga", false, 0, 0},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, L".png", false, 0, 0},
    };
}

// Each case must give its expected result, and no case may ask for more than kMostBytesRead.
TEST(ReadImageSize, HandMadeAndHostileHeaders) {
    for (const HeaderCase& c : HandMadeCases()) {
        SCOPED_TRACE(c.what);
        CountingReader reader{c.bytes};
        const ImageSize size = reader.Read(c.extension);
        EXPECT_EQ(size.known, c.known);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_LE(reader.requested, kMostBytesRead);
    }
}

TEST(ReadImageSize, ReaderThatGivesNothingOrTooMuch) {
    const Bytes png = Png(1920, 1080);
    // A reader holding no callable, and a null buffer of length 0, both give unknown.
    EXPECT_FALSE(ReadImageSize(ReadBytesAt(), L".png").known);
    EXPECT_FALSE(ReadImageSizeFromBytes(nullptr, 0, L".tga").known);
    // A reader that claims more than the buffer holds is not believed.
    const ReadBytesAt liar = [&png](uint64_t offset, uint8_t* buffer, size_t size) -> size_t {
        if (offset < png.size()) std::copy_n(png.begin() + static_cast<ptrdiff_t>(offset), std::min(size, png.size() - offset), buffer);
        // Always claims one byte more than was asked.
        return size + 1;
    };
    EXPECT_FALSE(ReadImageSize(liar, L".png").known);
}

// --- Mutations of real and hand-made headers -------------------------------

// A fixed seed: the same inputs every run, so a failure can be replayed.
TEST(ReadImageSize, SurvivesMutatedHeaders) {
    std::vector<Bytes> seeds;
    // Samples() is empty when no samples folder is set, and the hand-made seeds below still run.
    for (const Sample& sample : Samples()) {
        // Headers sit at the start; the small samples go in whole, which
        // brings TIFF directories stored after the pixels.
        const size_t keep = std::min<size_t>(sample.bytes.size(), 16 * 1024);
        seeds.emplace_back(sample.bytes.begin(), sample.bytes.begin() + static_cast<ptrdiff_t>(keep));
    }
    for (const HeaderCase& c : HandMadeCases()) {
        // Small hand-made cases go in too, the empty file among them.
        if (c.bytes.size() <= 16 * 1024) seeds.push_back(c.bytes);
    }
    ASSERT_FALSE(seeds.empty());

    // Written as four bytes at a random offset, in either byte order, by the mutation below.
    const uint32_t interesting[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    const wchar_t* extensions[] = {L".png", L".tga", L".exr", L".TGA", nullptr};
    std::mt19937 random(20240611);
    // Gives a uniform value in 0 to n - 1, and 0 for n = 0, so an empty input never builds an
    // invalid distribution.
    auto below = [&random](size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); };

    int known = 0;
    const int rounds = 40000;
    for (int round = 0; round < rounds; ++round) {
        Bytes input = seeds[below(seeds.size())];
        // One to four mutations are stacked on each copy of a seed.
        const size_t mutations = 1 + below(4);
        for (size_t m = 0; m < mutations; ++m) {
            switch (below(6)) {
            case 0:  // flip a bit
                if (!input.empty()) input[below(input.size())] ^= static_cast<uint8_t>(1u << below(8));
                break;
            case 1:  // a random byte
                if (!input.empty()) input[below(input.size())] = static_cast<uint8_t>(below(256));
                break;
            case 2: {  // an interesting value, in either byte order
                if (input.size() < 4) break;
                const uint32_t value = interesting[below(std::size(interesting))];
                // The offset runs from 0 to size - 4, so all four bytes fit; the size check above
                // makes this non-negative.
                const size_t at = below(input.size() - 3);
                const bool big = below(2) == 1;
                for (int i = 0; i < 4; ++i) input[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (big ? 3 - i : i)));
                break;
            }
            case 3:  // cut short
                // The new length runs from 0 to the full size, so the input may become empty.
                input.resize(below(input.size() + 1));
                break;
            case 4: {  // a piece of another header spliced in
                const Bytes& other = seeds[below(seeds.size())];
                const size_t from = below(other.size());
                // Capped at what remains of the other seed after from. An empty seed gives from =
                // 0 and length 0, inserting nothing.
                const size_t length = std::min<size_t>(1 + below(256), other.size() - from);
                input.insert(input.begin() + static_cast<ptrdiff_t>(below(input.size() + 1)), other.begin() + static_cast<ptrdiff_t>(from),
                             other.begin() + static_cast<ptrdiff_t>(from + length));
                break;
            }
            default: {  // a range dropped
                if (input.empty()) break;
                const size_t from = below(input.size());
                // Drops 1 to 64 bytes, but never more than remain after from.
                const size_t length = std::min<size_t>(1 + below(64), input.size() - from);
                input.erase(input.begin() + static_cast<ptrdiff_t>(from), input.begin() + static_cast<ptrdiff_t>(from + length));
                break;
            }
            }
        }
        CountingReader reader{input};
        // The extension is chosen at random, including capitals and none at all, so TGA's
        // name-only path gets mutated input too.
        const ImageSize size = reader.Read(extensions[below(std::size(extensions))]);
        // The read limit holds whether or not a size was found.
        ASSERT_LE(reader.requested, kMostBytesRead) << "round " << round;
        // A known size stays within 1 to 65535 on both sides, and an unknown one reports 0 by 0.
        if (size.known) {
            ++known;
            ASSERT_GE(size.width, 1u) << "round " << round;
            ASSERT_GE(size.height, 1u) << "round " << round;
            ASSERT_LE(size.width, kLongestSide) << "round " << round;
            ASSERT_LE(size.height, kLongestSide) << "round " << round;
        } else {
            ASSERT_EQ(size.width, 0u) << "round " << round;
            ASSERT_EQ(size.height, 0u) << "round " << round;
        }
    }
    // Mutations that leave the size alone must still be read, or the loop
    // would only ever exercise the first check of each format.
    EXPECT_GT(known, rounds / 10);
}

}  // namespace
