#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <tinyexr.h>
#include <zlib.h>

#include "view/FrameScratch.h"
#include "view/TinyExr.h"

// A scanline OpenEXR file's pixel blocks, expanded one at a time as the
// picture's rows are made: the frame never exists whole in memory, only the
// file's bytes and one block, which stays in the processor's cache while
// its rows are turned into pixels. Compressions NONE, RLE, ZIPS, ZIP and
// PIZ; channels sampled on every pixel. Any bytes at all are safe: a block
// that does not expand to its size is refused.
class ExrScanlineBlocks {
public:
    ExrScanlineBlocks() = default;
    ExrScanlineBlocks(const ExrScanlineBlocks&) = delete;
    ExrScanlineBlocks& operator=(const ExrScanlineBlocks&) = delete;
    ~ExrScanlineBlocks();

    // Whether a file of this header is read here.
    static bool Reads(const EXRHeader& header);
    // header was parsed from bytes; false when the table of block offsets
    // does not fit in the file.
    bool Open(const uint8_t* bytes, size_t size, const EXRHeader& header);

    // Channel c's samples of data-window row `row` (counted from the data
    // window's top), from its block expanded; null when the file is damaged
    // there. Rows are best asked for in order: a block is expanded once.
    const uint8_t* Samples(int32_t row, int c);
    // The samples of the block the last row asked for lies in are indexes
    // into this table (a PIZ block of halves); null when they are the
    // values themselves. Valid until a row of another block is asked for.
    const PizIndexes* Indexes() const { return indexes_.values ? &indexes_ : nullptr; }
    // The block the last row asked for lies in; -1 before any.
    int32_t Block() const { return expanded_; }

private:
    bool Expand(int32_t block);
    bool ExpandZip(const uint8_t* src, size_t srcSize, size_t size);

    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    const EXRHeader* header_ = nullptr;
    size_t table_ = 0;  // where the block offsets start
    int32_t blocks_ = 0;
    int32_t linesPerBlock_ = 1;
    int32_t dataWidth_ = 0, dataHeight_ = 0, dataTop_ = 0;
    size_t lineBytes_ = 0;
    std::vector<size_t> channelStarts_;  // where each channel starts within a line
    std::vector<size_t> channelBytes_;   // each channel's bytes in a line
    bool MakeRoom();

    // One block of memory, kept between frames (see FrameScratch) rather
    // than taken from the heap, which would hold on to it once the window
    // is idle: PIZ's tables, the expanded block, and the block as the
    // compression leaves it (ZIP's before its bytes are put back in order,
    // what PIZ's Huffman stage leaves).
    std::unique_ptr<ScratchBlock> memory_;
    void* pizTables_ = nullptr;
    uint8_t* block_ = nullptr;
    uint8_t* work_ = nullptr;
    int32_t expanded_ = -1;  // the block in block_
    int32_t expandedLines_ = 0;
    PizIndexes indexes_;
    bool failed_ = false;
    z_stream zip_{};
    bool zipReady_ = false;
};
