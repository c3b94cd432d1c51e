#pragma once
#include <cstddef>
#include <cstdint>

#include <tinyexr.h>

// The library's own decoders of one block of a scanline file, for a reader
// that expands a frame a block at a time instead of loading it whole. dst
// takes exactly dstSize bytes: for each line of the block, each channel's
// samples in turn, little-endian. False when src does not expand to that.
bool ExpandRleBlock(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize);

// PIZ stores each sample as an index into the block's own table of the
// values the block holds. A reader that looks the values up as it reads
// the samples saves a pass over the block.
struct PizIndexes {
    const uint16_t* values = nullptr;  // values[k] for index k; null: the samples are the values
    uint16_t largest = 0;              // an index above it stands for 0
};

// What a PIZ block's expansion works in besides the block: about 1 MB of
// tables, which the caller provides (aligned for 8-byte values) once for
// all the blocks of a frame. Made for each block, as the library does, they
// cost more than the decoding itself. Unlike the others, a PIZ block comes
// out channel after channel: each channel's samples of every line of the
// block, line after line (as PIZ keeps them, saving a pass to reorder them).
// With indexes, a block whose channels all hold halves is left as indexes,
// and *indexes says into what (valid until the tables are used again).
size_t ExrPizTablesBytes();
bool ExpandPizBlock(void* tables, uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize,
                    const EXRHeader& header, int32_t width, int32_t lines, PizIndexes* indexes = nullptr);
