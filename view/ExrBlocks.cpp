/*
 * Decodes an OpenEXR file's scanline image one block at a time, straight from bytes held in
 * memory, and hands out pointers to one channel's samples for one row of the data window. Reads()
 * says whether a header is one this reader handles; Open() must succeed before any Samples() call,
 * and records the layout and checks that the block offset table fits in the file. Samples()
 * expands the block holding the requested row into scratch memory only when it differs from the
 * block last expanded, so rows read in order cost one expansion per block; after the first failure
 * every later call returns null.
 */
#include "view/ExrBlocks.h"

#include <algorithm>
#include <cstring>

#include "view/TinyExr.h"

namespace {

// Little-endian, as every number in an EXR file is, whatever the machine's own order.
uint32_t Little32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

uint64_t Little64(const uint8_t* at) { return Little32(at) | static_cast<uint64_t>(Little32(at + 4)) << 32; }

// Lines each compressed block holds: 16 for ZIP, 32 for PIZ, and one for every other accepted
// compression.
int32_t LinesPerBlockOf(int compression) {
    switch (compression) {
        case TINYEXR_COMPRESSIONTYPE_ZIP: return 16;
        case TINYEXR_COMPRESSIONTYPE_PIZ: return 32;
        default: return 1;
    }
}

// Half floats take two bytes; the other pixel types take four.
size_t SampleBytes(int pixelType) { return pixelType == TINYEXR_PIXELTYPE_HALF ? 2 : 4; }

}  // namespace

ExrScanlineBlocks::~ExrScanlineBlocks() {
    if (zipReady_) inflateEnd(&zip_);
}

// Tiled files, compressions past PIZ and subsampled channels are declined, since the layout
// arithmetic below assumes one sample per pixel in every channel.
bool ExrScanlineBlocks::Reads(const EXRHeader& header) {
    if (header.tiled || header.compression_type < TINYEXR_COMPRESSIONTYPE_NONE ||
        header.compression_type > TINYEXR_COMPRESSIONTYPE_PIZ || header.num_channels <= 0)
        return false;
    for (int c = 0; c < header.num_channels; ++c)
        if (header.channels[c].x_sampling != 1 || header.channels[c].y_sampling != 1) return false;
    return true;
}

bool ExrScanlineBlocks::Open(const uint8_t* bytes, size_t size, const EXRHeader& header) {
    bytes_ = bytes;
    size_ = size;
    header_ = &header;
    linesPerBlock_ = LinesPerBlockOf(header.compression_type);
    dataWidth_ = header.data_window.max_x - header.data_window.min_x + 1;
    dataHeight_ = header.data_window.max_y - header.data_window.min_y + 1;
    dataTop_ = header.data_window.min_y;
    if (dataWidth_ <= 0 || dataHeight_ <= 0) return false;
    size_t pixelBytes = 0;
    channelStarts_.clear();
    channelBytes_.clear();
    // Example: width 100 with three half channels gives channel starts 0, 200 and 400, 200 bytes
    // per channel line and 600 bytes per line.
    for (int c = 0; c < header.num_channels; ++c) {
        channelStarts_.push_back(pixelBytes * static_cast<size_t>(dataWidth_));
        channelBytes_.push_back(SampleBytes(header.pixel_types[c]) * static_cast<size_t>(dataWidth_));
        pixelBytes += SampleBytes(header.pixel_types[c]);
    }
    lineBytes_ = pixelBytes * static_cast<size_t>(dataWidth_);
    // Rounded up: 50 lines in ZIP blocks of 16 make 4 blocks, the last one holding 2 lines.
    blocks_ = (dataHeight_ + linesPerBlock_ - 1) / linesPerBlock_;
    // The offsets follow the header: the magic number, the version and the attributes.
    table_ = size_t{header.header_len} + 8;
    // Divided rather than multiplied so that a huge block count cannot overflow: each block's
    // 8-byte offset must lie inside the file.
    return header.header_len > 0 && table_ <= size && (size - table_) / 8 >= static_cast<size_t>(blocks_);
}

const uint8_t* ExrScanlineBlocks::Samples(int32_t row, int c) {
    if (failed_ || row < 0 || row >= dataHeight_ || c < 0 || c >= header_->num_channels) return nullptr;
    const int32_t block = row / linesPerBlock_;
    if (block != expanded_) {
        // Marked empty before expanding, so a failed expansion never leaves a half-written block
        // taken for a good one.
        expanded_ = -1;
        indexes_ = PizIndexes{};
        if (!Expand(block)) {
            failed_ = true;
            return nullptr;
        }
        expanded_ = block;
        // The last block may be short: 50 lines in blocks of 16 leave 2 lines in block 3.
        expandedLines_ = std::min(linesPerBlock_, dataHeight_ - block * linesPerBlock_);
    }
    const size_t line = static_cast<size_t>(row % linesPerBlock_);
    const size_t channel = static_cast<size_t>(c);
    // PIZ leaves each channel's lines together; the others, each line's channels.
    if (header_->compression_type == TINYEXR_COMPRESSIONTYPE_PIZ)
        return block_ + channelStarts_[channel] * static_cast<size_t>(expandedLines_) + line * channelBytes_[channel];
    return block_ + line * lineBytes_ + channelStarts_[channel];
}

// A block starts with its first line's number and its length; it must be
// the block the table promises, whole inside the file.
bool ExrScanlineBlocks::Expand(int32_t block) {
    const uint64_t at = Little64(bytes_ + table_ + static_cast<size_t>(block) * 8);
    // Open keeps size_ at least as large as the table, so size_ - 8 does not wrap; the block's
    // 8-byte head must fit inside the file.
    if (at < table_ || at > size_ - 8) return false;
    const int32_t firstLine = static_cast<int32_t>(Little32(bytes_ + at));
    const uint32_t length = Little32(bytes_ + at + 4);
    // length is compared with what remains after the head, so at + 8 + length is never computed
    // and cannot overflow.
    if (int64_t{firstLine} != int64_t{dataTop_} + int64_t{block} * linesPerBlock_ || length == 0 ||
        length > size_ - at - 8)
        return false;
    const uint8_t* src = bytes_ + at + 8;
    const int32_t lines = std::min(linesPerBlock_, dataHeight_ - block * linesPerBlock_);
    // Expanded bytes for this block; fewer than a full block's for a short last block.
    const size_t size = static_cast<size_t>(lines) * lineBytes_;
    if (!MakeRoom()) return false;
    switch (header_->compression_type) {
        case TINYEXR_COMPRESSIONTYPE_NONE:
            // Uncompressed data must be exactly the expanded size.
            if (length != size) return false;
            std::memcpy(block_, src, size);
            return true;
        case TINYEXR_COMPRESSIONTYPE_RLE: return ExpandRleBlock(block_, size, src, length);
        case TINYEXR_COMPRESSIONTYPE_PIZ:
            return ExpandPizBlock(pizTables_, block_, size, src, length, *header_, dataWidth_, lines, &indexes_);
        default: return ExpandZip(src, length, size);
    }
}

bool ExrScanlineBlocks::MakeRoom() {
    // Memory is laid out once, sized for a full block, and reused for every block after.
    if (memory_) return memory_->Data() != nullptr;
    // Each part starts on a multiple of 16 bytes.
    const auto rounded = [](size_t bytes) { return (bytes + 15) / 16 * 16; };
    const size_t tables = header_->compression_type == TINYEXR_COMPRESSIONTYPE_PIZ ? rounded(ExrPizTablesBytes()) : 0;
    const size_t block = rounded(static_cast<size_t>(linesPerBlock_) * lineBytes_);
    // Whole megabytes, so that every frame of a sequence takes the same one.
    const size_t total =
        (tables + 2 * block + kSmallestScratchBlock - 1) / kSmallestScratchBlock * kSmallestScratchBlock;
    memory_ = std::make_unique<ScratchBlock>(total);
    uint8_t* at = memory_->Data();
    if (!at) return false;
    pizTables_ = at;
    block_ = at + tables;
    work_ = block_ + block;
    return true;
}

// zlib's stream, then OpenEXR's two steps undone: each byte was stored as
// its difference to the one before, and the bytes were split into the
// first and the second of each pair. A block stored at its full size was
// not compressed at all.
bool ExrScanlineBlocks::ExpandZip(const uint8_t* src, size_t srcSize, size_t size) {
    if (srcSize == size) {
        std::memcpy(block_, src, size);
        return true;
    }
    // zlib counts in 32-bit uInt, so larger sizes cannot be passed to it.
    if (srcSize > 0xFFFFFFFFu || size > 0xFFFFFFFFu) return false;
    if (!zipReady_) {
        // The stream is set up once and only reset for later blocks; the destructor ends it.
        if (inflateInit(&zip_) != Z_OK) return false;
        zipReady_ = true;
    } else if (inflateReset(&zip_) != Z_OK) {
        return false;
    }
    zip_.next_in = const_cast<Bytef*>(src);
    zip_.avail_in = static_cast<uInt>(srcSize);
    zip_.next_out = work_;
    zip_.avail_out = static_cast<uInt>(size);
    // The output must be exactly the block's size; a stream that ends short or runs long fails the
    // block.
    if (inflate(&zip_, Z_FINISH) != Z_STREAM_END || zip_.total_out != size) return false;
    uint8_t* t = work_;
    // Each byte plus the one before, less 128: stored 10, 130, 127 become 10, 12, 11.
    for (size_t i = 1; i < size; ++i) t[i] = static_cast<uint8_t>(t[i - 1] + t[i] - 128);
    // The first half holds the even bytes, the second half the odd ones: for 5 bytes half is 3,
    // and out becomes t0, t3, t1, t4, t2.
    const size_t half = (size + 1) / 2;
    uint8_t* out = block_;
    for (size_t i = 0; i < size / 2; ++i) {
        out[2 * i] = t[i];
        out[2 * i + 1] = t[half + i];
    }
    // An odd size leaves one byte over, the last of the first half.
    if (size % 2) out[size - 1] = t[half - 1];
    return true;
}
