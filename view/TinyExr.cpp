// The OpenEXR reader's implementation, compiled once, with zlib for ZIP and
// ZIPS. Its whole-frame load, which the tiled files take, spreads a frame's
// chunks over every core; scanline files are expanded a block at a time
// (view/ExrBlocks) with its block decoders, below. The library's own
// warnings are not this program's.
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

#include <cstring>
#include <new>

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
    // The short codes' entries, four bytes each (length, then the symbol):
    // a quarter of the library's table, so that the look-up made for every
    // value mostly finds it in the processor's nearest cache.
    uint32_t* shortCodes;

    explicit PizTables(void* memory) {
        auto* at = static_cast<unsigned char*>(memory);
        codes = reinterpret_cast<long long*>(at);
        at += sizeof(long long) * tinyexr::HUF_ENCSIZE;
        decoding = reinterpret_cast<tinyexr::HufDec*>(at);
        for (int i = 0; i < tinyexr::HUF_DECSIZE; ++i) new (decoding + i) tinyexr::HufDec;
        at += sizeof(tinyexr::HufDec) * tinyexr::HUF_DECSIZE;
        lut = reinterpret_cast<unsigned short*>(at);
        at += sizeof(unsigned short) * tinyexr::USHORT_RANGE;
        shortCodes = reinterpret_cast<uint32_t*>(at);
        at += sizeof(uint32_t) * tinyexr::HUF_DECSIZE;
        bitmap = at;
    }
};

}  // namespace

size_t ExrPizTablesBytes() {
    return sizeof(long long) * tinyexr::HUF_ENCSIZE + sizeof(tinyexr::HufDec) * tinyexr::HUF_DECSIZE +
           sizeof(unsigned short) * tinyexr::USHORT_RANGE + sizeof(uint32_t) * tinyexr::HUF_DECSIZE +
           tinyexr::BITMAP_SIZE;
}

namespace {

// The code lengths of symbols least..most as the library unpacks them (runs
// of zeros packed), then made canonical codes as the library makes them,
// but in codes[least..most] only: nothing reads the rest of the table, which
// the library clears and walks whole for every block. False when the table
// runs past its bytes.
bool UnpackCodes(const char*& at, const char* end, int least, int most, long long* codes) {
    uint64_t c = 0;
    int lc = 0;
    const auto bits = [&](int count, long long& value) {
        while (lc < count) {
            if (at >= end) return false;
            c = c << 8 | static_cast<unsigned char>(*at++);
            lc += 8;
        }
        lc -= count;
        value = static_cast<long long>((c >> lc) & ((uint64_t{1} << count) - 1));
        return true;
    };
    for (int symbol = least; symbol <= most; ++symbol) {
        long long length;
        if (!bits(6, length)) return false;
        long long zeros = 0;
        if (length == tinyexr::LONG_ZEROCODE_RUN) {
            if (!bits(8, zeros)) return false;
            zeros += tinyexr::SHORTEST_LONG_RUN;
        } else if (length >= tinyexr::SHORT_ZEROCODE_RUN) {
            zeros = length - tinyexr::SHORT_ZEROCODE_RUN + 2;
        } else {
            codes[symbol] = length;
            continue;
        }
        if (symbol + zeros > most + 1) return false;
        for (long long k = 0; k < zeros; ++k) codes[symbol + k] = 0;
        symbol += static_cast<int>(zeros) - 1;
    }
    // For each length, the lowest code of that length; then each symbol's code.
    long long first[59] = {};
    for (int symbol = least; symbol <= most; ++symbol) ++first[codes[symbol]];
    long long code = 0;
    for (int length = 58; length > 0; --length) {
        const long long next = (code + first[length]) >> 1;
        first[length] = code;
        code = next;
    }
    for (int symbol = least; symbol <= most; ++symbol) {
        const int length = static_cast<int>(codes[symbol]);
        if (length > 0) codes[symbol] = length | (first[length]++ << 6);
    }
    return true;
}

// The library's Huffman decoding with the same tables, taking its bits up
// to eight bytes at a time instead of one at a time. False where the
// library's would fail.
bool DecodeHuffman(const long long* codes, const tinyexr::HufDec* table, const uint32_t* shortCodes,
                   const char* compressed, int bits, int runCode, int count, unsigned short* out) {
    using tinyexr::HUF_DECBITS;
    using tinyexr::HUF_DECMASK;
    uint64_t c = 0;
    int lc = 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(compressed);
    const unsigned char* const inEnd = in + (static_cast<int64_t>(bits) + 7) / 8;
    unsigned short* const begin = out;
    unsigned short* const end = out + count;
    // A symbol, or the run code: the last value again, as often as the next 8 bits say.
    const auto put = [&](int symbol) {
        if (symbol != runCode) {
            if (out >= end) return false;
            *out++ = static_cast<unsigned short>(symbol);
            return true;
        }
        if (lc < 8) {
            if (in >= inEnd) return false;
            c = c << 8 | *in++;
            lc += 8;
        }
        lc -= 8;
        const unsigned run = static_cast<unsigned char>(c >> lc);
        if (run > static_cast<size_t>(end - out) || out == begin) return false;
        const unsigned short last = out[-1];
        for (unsigned k = 0; k < run; ++k) *out++ = last;
        return true;
    };
    while (in < inEnd) {
        while (lc <= 56 && in < inEnd) {
            c = c << 8 | *in++;
            lc += 8;
        }
        while (lc >= HUF_DECBITS) {
            const size_t index = (c >> (lc - HUF_DECBITS)) & HUF_DECMASK;
            const uint32_t shortCode = shortCodes[index];
            if (shortCode & 0xFF) {
                lc -= static_cast<int>(shortCode & 0xFF);
                if (!put(static_cast<int>(shortCode >> 8))) return false;
                continue;
            }
            const tinyexr::HufDec& entry = table[index];
            // A code longer than the table: one of the few it lists.
            if (!entry.p) return false;
            unsigned j = 0;
            for (; j < entry.lit; ++j) {
                const long long code = codes[entry.p[j]];
                const int length = static_cast<int>(tinyexr::hufLength(code));
                while (lc < length && in < inEnd) {
                    c = c << 8 | *in++;
                    lc += 8;
                }
                if (lc >= length && static_cast<uint64_t>(tinyexr::hufCode(code)) ==
                                        ((c >> (lc - length)) & ((uint64_t{1} << length) - 1))) {
                    lc -= length;
                    if (!put(static_cast<int>(entry.p[j]))) return false;
                    break;
                }
            }
            if (j == entry.lit) return false;
        }
    }
    // The last codes, shorter than the table's bits, end the stream.
    const int padding = (8 - bits) & 7;
    c >>= padding;
    lc -= padding;
    while (lc > 0) {
        const tinyexr::HufDec entry = table[(c << (HUF_DECBITS - lc)) & HUF_DECMASK];
        if (!entry.len) return false;
        lc -= static_cast<int>(entry.len);
        if (!put(static_cast<int>(entry.lit))) return false;
    }
    return out - begin == count;
}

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
    if (!UnpackCodes(at, compressed + size, least, most, tables.codes)) return false;
    const long long left = static_cast<long long>(size) - (at - compressed);
    if (left < 0 || bits > 8 * left) return false;
    bool decoded = tinyexr::hufBuildDecTable(tables.codes, least, most, tables.decoding);
    if (decoded) {
        for (int i = 0; i < tinyexr::HUF_DECSIZE; ++i)
            tables.shortCodes[i] = tables.decoding[i].len | static_cast<uint32_t>(tables.decoding[i].lit) << 8;
        decoded = DecodeHuffman(tables.codes, tables.decoding, tables.shortCodes, at, bits, most, count, values);
    }
    tinyexr::hufFreeDecTable(tables.decoding);
    return decoded;
}

}  // namespace

// The library's PIZ expansion step by step (bitmap, Huffman, wavelets,
// look-up table), on tables kept for the frame.
bool ExpandPizBlock(void* tableMemory, uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize,
                    const EXRHeader& header, int32_t width, int32_t lines) {
    auto* values = reinterpret_cast<unsigned short*>(dst);
    if (srcSize == dstSize) {
        // Stored as it is: each line, each channel's samples in turn.
        const uint8_t* line = src;
        uint8_t* channel = dst;
        for (int c = 0; c < header.num_channels; ++c) {
            const size_t sample = header.channels[c].pixel_type == TINYEXR_PIXELTYPE_HALF ? 2 : 4;
            const size_t bytes = static_cast<size_t>(width) * sample;
            for (int32_t y = 0; y < lines; ++y)
                std::memcpy(channel + static_cast<size_t>(y) * bytes,
                            line + static_cast<size_t>(y) * (dstSize / static_cast<size_t>(lines)), bytes);
            channel += bytes * static_cast<size_t>(lines);
            line += bytes;
        }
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
    // Each channel's samples of the whole block lie together, channel after
    // channel, and stay so: the reader takes its rows from there.
    unsigned short* next = values;
    for (int c = 0; c < header.num_channels; ++c) {
        const int shorts = header.channels[c].pixel_type == TINYEXR_PIXELTYPE_HALF ? 1 : 2;
        for (int part = 0; part < shorts; ++part)
            tinyexr::wav2Decode(next + part, width, shorts, lines, width * shorts, largest);
        next += static_cast<size_t>(width) * static_cast<size_t>(lines) * static_cast<size_t>(shorts);
    }
    tinyexr::applyLut(tables.lut, values, count);
    return true;
}
