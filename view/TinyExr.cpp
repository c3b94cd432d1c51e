// The OpenEXR reader's implementation, compiled once, with zlib for ZIP and
// ZIPS. A frame's chunks are decoded on as many threads as there are cores:
// a step to a frame not yet decoded waits for one frame, not for one core.
// The library's own warnings are not this program's.
#include <cstddef>

#include "view/FrameScratch.h"

// The library takes a frame's channels with an unqualified malloc inside
// its own namespace: there they come from the blocks kept between frames.
// Each is one of malloc's, so the library's own free() stays right.
namespace tinyexr {
static void* malloc(size_t size) { return TakeScratch(size); }
}  // namespace tinyexr

#define TINYEXR_IMPLEMENTATION
#define TINYEXR_USE_MINIZ 0
#define TINYEXR_USE_THREAD 1
#include <tinyexr.h>

#include "view/TinyExr.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

bool ExpandRleBlock(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize) {
    if (dstSize > 0x7FFFFFFF || srcSize > 0x7FFFFFFF) return false;
    return tinyexr::DecompressRle(dst, static_cast<unsigned long>(dstSize), src, static_cast<unsigned long>(srcSize));
}

namespace {

// Where each table lies in the memory a caller provides for them.
struct PizTables {
    long long* codes;
    tinyexr::HufDec* decoding;
    unsigned short* lut;
    unsigned char* bitmap;

    explicit PizTables(void* memory) {
        auto* at = static_cast<unsigned char*>(memory);
        codes = reinterpret_cast<long long*>(at);
        at += sizeof(long long) * tinyexr::HUF_ENCSIZE;
        decoding = reinterpret_cast<tinyexr::HufDec*>(at);
        for (int i = 0; i < tinyexr::HUF_DECSIZE; ++i) new (decoding + i) tinyexr::HufDec;
        at += sizeof(tinyexr::HufDec) * tinyexr::HUF_DECSIZE;
        lut = reinterpret_cast<unsigned short*>(at);
        at += sizeof(unsigned short) * tinyexr::USHORT_RANGE;
        bitmap = at;
    }
};

}  // namespace

size_t ExrPizTablesBytes() {
    return sizeof(long long) * tinyexr::HUF_ENCSIZE + sizeof(tinyexr::HufDec) * tinyexr::HUF_DECSIZE +
           sizeof(unsigned short) * tinyexr::USHORT_RANGE + tinyexr::BITMAP_SIZE;
}

namespace {

// The library's Huffman stage, on the kept tables, and refusing a block
// whose codes do not decode to exactly its values (the library would go on
// with what it had).
bool ExpandHuffman(PizTables& tables, const char* compressed, size_t size, unsigned short* values, int count) {
    if (size < 20 || size > 0x7FFFFFFF) return false;
    const int least = static_cast<int>(tinyexr::readUInt(compressed));
    const int most = static_cast<int>(tinyexr::readUInt(compressed + 4));
    const int bits = static_cast<int>(tinyexr::readUInt(compressed + 12));
    if (least < 0 || least >= tinyexr::HUF_ENCSIZE || most < 0 || most >= tinyexr::HUF_ENCSIZE || bits < 0)
        return false;
    const char* at = compressed + 20;
    tinyexr::hufClearDecTable(tables.decoding);
    if (!tinyexr::hufUnpackEncTable(&at, static_cast<int>(size - 20), least, most, tables.codes)) return false;
    const long long left = static_cast<long long>(size) - (at - compressed);
    if (left < 0 || bits > 8 * left) return false;
    bool decoded = tinyexr::hufBuildDecTable(tables.codes, least, most, tables.decoding) &&
                   tinyexr::hufDecode(tables.codes, tables.decoding, at, bits, most, count, values);
    tinyexr::hufFreeDecTable(tables.decoding);
    return decoded;
}

}  // namespace

// The library's PIZ expansion step by step (bitmap, Huffman, wavelets,
// look-up table), on tables kept for the frame.
bool ExpandPizBlock(void* tableMemory, unsigned short* values, uint8_t* dst, size_t dstSize, const uint8_t* src,
                    size_t srcSize, const EXRHeader& header, int32_t width, int32_t lines) {
    if (srcSize == dstSize) {
        std::memcpy(dst, src, dstSize);
        return true;
    }
    if (srcSize < 8 || dstSize % 2 || dstSize / 2 > 0x7FFFFFFF) return false;
    uint16_t least, most;
    std::memcpy(&least, src, 2);
    std::memcpy(&most, src + 2, 2);
    const uint8_t* at = src + 4;
    const uint8_t* end = src + srcSize;
    if (most >= tinyexr::BITMAP_SIZE) return false;
    PizTables tables(tableMemory);
    std::memset(tables.bitmap, 0, tinyexr::BITMAP_SIZE);
    if (least <= most) {
        const size_t length = size_t{most} - least + 1;
        if (length > static_cast<size_t>(end - at)) return false;
        std::memcpy(&tables.bitmap[least], at, length);
        at += length;
    }
    const unsigned short largest = tinyexr::reverseLutFromBitmap(tables.bitmap, tables.lut);
    if (end - at < 4) return false;
    int32_t length;
    std::memcpy(&length, at, 4);
    at += 4;
    if (length < 0 || length > end - at) return false;
    const int count = static_cast<int>(dstSize / 2);
    if (!ExpandHuffman(tables, reinterpret_cast<const char*>(at), static_cast<size_t>(length), values, count))
        return false;
    // Each channel's samples of the whole block lie together, channel after channel.
    std::vector<unsigned short*> starts;
    unsigned short* next = values;
    for (int c = 0; c < header.num_channels; ++c) {
        const int shorts = header.channels[c].pixel_type == TINYEXR_PIXELTYPE_HALF ? 1 : 2;
        starts.push_back(next);
        for (int part = 0; part < shorts; ++part)
            tinyexr::wav2Decode(next + part, width, shorts, lines, width * shorts, largest);
        next += static_cast<size_t>(width) * static_cast<size_t>(lines) * static_cast<size_t>(shorts);
    }
    tinyexr::applyLut(tables.lut, values, count);
    // Back to the file's own order: each line, each channel's samples.
    uint8_t* out = dst;
    for (int32_t y = 0; y < lines; ++y) {
        for (int c = 0; c < header.num_channels; ++c) {
            const size_t shorts = static_cast<size_t>(width) * (header.channels[c].pixel_type == TINYEXR_PIXELTYPE_HALF ? 1 : 2);
            std::memcpy(out, starts[static_cast<size_t>(c)] + static_cast<size_t>(y) * shorts, shorts * 2);
            out += shorts * 2;
        }
    }
    return true;
}
