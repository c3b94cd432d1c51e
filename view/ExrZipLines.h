#pragma once
#include <cstddef>
#include <cstdint>

#include <zlib.h>

// The program's own expansion of ZIP and ZIPS chunks of half-float
// scanlines, the way renderers most often write EXR frames. OpenEXR's core
// library does the same in three passes over the chunk (inflate, then undo
// the byte predictor one byte at a time, then put the bytes back in order,
// then a copy per channel); here the predictor is undone 16 bytes at a time
// and the bytes go straight from the inflated chunk to the planes, with one
// zlib stream kept for every chunk of a frame. Any bytes are safe: a chunk
// that does not inflate to exactly its size is refused.
class ExrZipLines {
public:
    ExrZipLines();
    ~ExrZipLines();
    ExrZipLines(const ExrZipLines&) = delete;
    ExrZipLines& operator=(const ExrZipLines&) = delete;

    // packed: one chunk as the file holds it, of `lines` lines of `channels`
    // half channels, width samples each. Line l of channel c lands at
    // rows[c] + l * stride (two bytes a sample); a null rows[c] is skipped.
    // False when the chunk is damaged.
    bool Expand(const uint8_t* packed, size_t packedSize, int32_t lines, int32_t width, int channels,
                uint8_t* const rows[], size_t stride);

private:
    z_stream zip_{};
    bool ready_ = false;
    uint8_t* inflated_ = nullptr;
    size_t capacity_ = 0;
};
