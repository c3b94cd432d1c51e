// The OpenEXR reader's implementation, compiled once, with zlib for ZIP and
// ZIPS. Its whole-frame load, which the tiled files take, spreads a frame's
// chunks over every core; scanline files are expanded a block at a time
// (view/ExrBlocks) with its block decoders, below, PIZ's Huffman stage and
// look-ups being this program's own. The library's own warnings are not
// this program's.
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

bool ExpandRleBlock(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize) {
    if (dstSize > 0x7FFFFFFF || srcSize > 0x7FFFFFFF) return false;
    return tinyexr::DecompressRle(dst, static_cast<unsigned long>(dstSize), src, static_cast<unsigned long>(srcSize));
}

namespace {

// Codes up to this long are decoded with one look-up; the few longer ones
// by their length (the format's codes are at most 58 bits long).
constexpr int kShortBits = 14;
constexpr int kLongestCode = 58;
constexpr size_t kShortEntries = size_t{1} << kShortBits;

// Where each table lies in the memory a caller provides for them.
struct PizTables {
    // Each symbol's code length, then its length | code << 6 (the library's layout).
    long long* codes;
    // The symbols that have a code, in increasing order.
    uint32_t* present;
    // By the next kShortBits bits of the stream: the code's length | its
    // symbol << 8; 0 where a longer code starts. Four bytes an entry, so
    // that the look-up made for every value mostly finds it in the
    // processor's nearest cache.
    uint32_t* shortCodes;
    // The symbols of the longer codes, by length, then by code.
    uint32_t* longSymbols;
    unsigned short* lut;
    unsigned char* bitmap;

    explicit PizTables(void* memory) {
        auto* at = static_cast<unsigned char*>(memory);
        codes = reinterpret_cast<long long*>(at);
        at += sizeof(long long) * tinyexr::HUF_ENCSIZE;
        present = reinterpret_cast<uint32_t*>(at);
        at += sizeof(uint32_t) * tinyexr::HUF_ENCSIZE;
        shortCodes = reinterpret_cast<uint32_t*>(at);
        at += sizeof(uint32_t) * kShortEntries;
        longSymbols = reinterpret_cast<uint32_t*>(at);
        at += sizeof(uint32_t) * tinyexr::HUF_ENCSIZE;
        lut = reinterpret_cast<unsigned short*>(at);
        at += sizeof(unsigned short) * tinyexr::USHORT_RANGE;
        bitmap = at;
    }
};

// The codes longer than kShortBits. The codes are canonical: those of one
// length are consecutive numbers, given to their symbols in increasing order.
struct LongCodes {
    uint64_t first[kLongestCode + 1] = {};  // the lowest code of each length
    uint32_t count[kLongestCode + 1] = {};
    uint32_t start[kLongestCode + 1] = {};  // where their symbols start in longSymbols
    int longest = 0;
};

}  // namespace

size_t ExrPizTablesBytes() {
    return sizeof(long long) * tinyexr::HUF_ENCSIZE + sizeof(uint32_t) * tinyexr::HUF_ENCSIZE +
           sizeof(uint32_t) * kShortEntries + sizeof(uint32_t) * tinyexr::HUF_ENCSIZE +
           sizeof(unsigned short) * tinyexr::USHORT_RANGE + tinyexr::BITMAP_SIZE;
}

namespace {

// The code lengths of symbols least..most as the library unpacks them (runs
// of zeros packed), then made canonical codes as the library makes them,
// for the symbols that have one (listed in present, *count of them). False
// when the table runs past its bytes, or a code does not fit its length.
bool UnpackCodes(const char*& at, const char* end, int least, int most, const PizTables& tables, int& count) {
    uint64_t c = 0;
    int lc = 0;
    const auto bits = [&](int wanted, long long& value) {
        while (lc < wanted) {
            if (at >= end) return false;
            c = c << 8 | static_cast<unsigned char>(*at++);
            lc += 8;
        }
        lc -= wanted;
        value = static_cast<long long>((c >> lc) & ((uint64_t{1} << wanted) - 1));
        return true;
    };
    count = 0;
    long long first[kLongestCode + 1] = {};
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
            tables.codes[symbol] = length;
            if (length > 0) {
                tables.present[count++] = static_cast<uint32_t>(symbol);
                ++first[length];
            }
            continue;
        }
        if (symbol + zeros > most + 1) return false;
        symbol += static_cast<int>(zeros) - 1;
    }
    // For each length, the lowest code of that length; then each symbol's code.
    long long code = 0;
    for (int length = kLongestCode; length > 0; --length) {
        const long long next = (code + first[length]) >> 1;
        first[length] = code;
        code = next;
    }
    for (int i = 0; i < count; ++i) {
        long long& entry = tables.codes[tables.present[i]];
        const int length = static_cast<int>(entry);
        const long long value = first[length]++;
        if (value >> length) return false;  // more codes of this length than it has room for
        entry = length | (value << 6);
    }
    return true;
}

// The look-up of the short codes and the list of the long ones.
void BuildDecoding(const PizTables& tables, int count, LongCodes& longCodes) {
    std::memset(tables.shortCodes, 0, sizeof(uint32_t) * kShortEntries);
    for (int i = 0; i < count; ++i) {
        const uint32_t symbol = tables.present[i];
        const int length = static_cast<int>(tinyexr::hufLength(tables.codes[symbol]));
        const uint64_t value = static_cast<uint64_t>(tinyexr::hufCode(tables.codes[symbol]));
        if (length <= kShortBits) {
            const size_t from = static_cast<size_t>(value << (kShortBits - length));
            const size_t span = size_t{1} << (kShortBits - length);
            const uint32_t entry = static_cast<uint32_t>(length) | symbol << 8;
            for (size_t k = 0; k < span; ++k) tables.shortCodes[from + k] = entry;
        } else {
            if (longCodes.count[length]++ == 0) longCodes.first[length] = value;
            longCodes.longest = std::max(longCodes.longest, length);
        }
    }
    uint32_t start = 0;
    for (int length = kShortBits + 1; length <= longCodes.longest; ++length) {
        longCodes.start[length] = start;
        start += longCodes.count[length];
    }
    if (longCodes.longest == 0) return;
    for (int i = 0; i < count; ++i) {
        const uint32_t symbol = tables.present[i];
        const int length = static_cast<int>(tinyexr::hufLength(tables.codes[symbol]));
        if (length <= kShortBits) continue;
        const uint64_t value = static_cast<uint64_t>(tinyexr::hufCode(tables.codes[symbol]));
        tables.longSymbols[longCodes.start[length] + (value - longCodes.first[length])] = symbol;
    }
}

// The library's Huffman decoding, taking its bits up to eight bytes at a
// time instead of one at a time, and finding a long code by its length.
// False where the library's would fail.
bool DecodeHuffman(const PizTables& tables, const LongCodes& longCodes, const char* compressed, int bits,
                   int runCode, int count, unsigned short* out) {
    constexpr uint64_t kShortMask = kShortEntries - 1;
    uint64_t c = 0;
    int lc = 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(compressed);
    const unsigned char* const inEnd = in + (static_cast<int64_t>(bits) + 7) / 8;
    unsigned short* const begin = out;
    unsigned short* const end = out + count;
    const auto refill = [&] {
        while (lc <= 56 && in < inEnd) {
            c = c << 8 | *in++;
            lc += 8;
        }
    };
    // A symbol, or the run code: the last value again, as often as the next 8 bits say.
    const auto put = [&](uint32_t symbol) {
        if (symbol != static_cast<uint32_t>(runCode)) {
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
        refill();
        while (lc >= kShortBits) {
            const uint32_t shortCode = tables.shortCodes[(c >> (lc - kShortBits)) & kShortMask];
            if (shortCode & 0xFF) {
                lc -= static_cast<int>(shortCode & 0xFF);
                if (!put(shortCode >> 8)) return false;
                continue;
            }
            // A longer code: the one length at which the next bits are a code.
            refill();
            uint32_t symbol = 0;
            int length = kShortBits + 1;
            for (; length <= longCodes.longest && length <= lc; ++length) {
                const uint64_t offset =
                    ((c >> (lc - length)) & ((uint64_t{1} << length) - 1)) - longCodes.first[length];
                if (offset < longCodes.count[length]) {
                    symbol = tables.longSymbols[longCodes.start[length] + offset];
                    break;
                }
            }
            if (length > longCodes.longest || length > lc) return false;
            lc -= length;
            if (!put(symbol)) return false;
        }
    }
    // The last codes, shorter than the table's bits, end the stream.
    const int padding = (8 - bits) & 7;
    c >>= padding;
    lc -= padding;
    while (lc > 0) {
        const uint32_t shortCode = tables.shortCodes[(c << (kShortBits - lc)) & kShortMask];
        if (!(shortCode & 0xFF)) return false;
        lc -= static_cast<int>(shortCode & 0xFF);
        if (!put(shortCode >> 8)) return false;
    }
    return out - begin == count;
}

// The library's Huffman stage, on the kept tables, and refusing a block
// whose codes do not decode to exactly its values (the library would go on
// with what it had).
bool ExpandHuffman(const PizTables& tables, const char* compressed, size_t size, unsigned short* values, int count) {
    if (size < 20 || size > 0x7FFFFFFF) return false;
    const int least = static_cast<int>(tinyexr::readUInt(compressed));
    const int most = static_cast<int>(tinyexr::readUInt(compressed + 4));
    const int bits = static_cast<int>(tinyexr::readUInt(compressed + 12));
    if (least < 0 || least >= tinyexr::HUF_ENCSIZE || most < 0 || most >= tinyexr::HUF_ENCSIZE || bits < 0)
        return false;
    const char* at = compressed + 20;
    int present = 0;
    if (!UnpackCodes(at, compressed + size, least, most, tables, present)) return false;
    const long long left = static_cast<long long>(size) - (at - compressed);
    if (left < 0 || bits > 8 * left) return false;
    LongCodes longCodes;
    BuildDecoding(tables, present, longCodes);
    return DecodeHuffman(tables, longCodes, at, bits, most, count, values);
}

// The values the bitmap marks (and 0), in increasing order: index k of a
// sample stands for lut[k]. Returns the largest index.
unsigned short ReverseLut(const unsigned char* bitmap, unsigned short* lut) {
    int k = 0;
    lut[k++] = 0;
    for (int byte = 0; byte < tinyexr::BITMAP_SIZE; ++byte) {
        const unsigned bits = bitmap[byte] & (byte == 0 ? 0xFEu : 0xFFu);
        if (!bits) continue;
        for (int bit = 0; bit < 8; ++bit)
            if (bits >> bit & 1u) lut[k++] = static_cast<unsigned short>(byte * 8 + bit);
    }
    return static_cast<unsigned short>(k - 1);
}

}  // namespace

// The library's PIZ expansion step by step (bitmap, Huffman, wavelets,
// look-up table), on tables kept for the frame.
bool ExpandPizBlock(void* tableMemory, uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize,
                    const EXRHeader& header, int32_t width, int32_t lines, PizIndexes* indexes) {
    if (indexes) *indexes = PizIndexes{};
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
    const PizTables tables(tableMemory);
    std::memset(tables.bitmap, 0, tinyexr::BITMAP_SIZE);
    if (least <= most) {
        const size_t length = size_t{most} - least + 1;
        if (length > static_cast<size_t>(end - at)) return false;
        std::memcpy(&tables.bitmap[least], at, length);
        at += length;
    }
    const unsigned short largest = ReverseLut(tables.bitmap, tables.lut);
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
    bool halves = true;
    for (int c = 0; c < header.num_channels; ++c) {
        const int shorts = header.channels[c].pixel_type == TINYEXR_PIXELTYPE_HALF ? 1 : 2;
        halves = halves && shorts == 1;
        for (int part = 0; part < shorts; ++part)
            tinyexr::wav2Decode(next + part, width, shorts, lines, width * shorts, largest);
        next += static_cast<size_t>(width) * static_cast<size_t>(lines) * static_cast<size_t>(shorts);
    }
    if (indexes && halves) {
        indexes->values = tables.lut;
        indexes->largest = largest;
        return true;
    }
    // An index past the table's end (a damaged block) stands for 0, as in the library.
    for (int i = 0; i < count; ++i) values[i] = values[i] > largest ? 0 : tables.lut[values[i]];
    return true;
}
