#pragma once
#include <cstddef>

// Large blocks that decoding one frame needs and the next frame needs again
// (the EXR reader's channels, a frame file's bytes). Taking fresh memory
// from the system for every frame costs a page fault for every page first
// touched, which under Wine and in virtual machines is a good part of a
// frame's decode; the blocks are therefore kept between frames while frames
// are being decoded, and given back once decoding stops. Every block is one
// of malloc's, so whoever ends up with it may also free() it. Safe on any
// thread.

// Blocks smaller than this come from malloc and go back to it as usual.
constexpr size_t kSmallestScratchBlock = size_t{1} << 20;

// A block of exactly size bytes (contents undefined): one kept of that
// size, or a new one from malloc. Null when there is no memory.
void* TakeScratch(size_t size);
// Done with block (of size bytes, from TakeScratch or malloc): kept for the
// next frame, or freed when enough are kept already or it is small.
void KeepScratch(void* block, size_t size);
// Frees every block kept.
void ReleaseScratch();
// Bytes kept now.
size_t ScratchBytesKept();

// A block taken for the life of a scope and kept when it ends.
class ScratchBlock {
public:
    explicit ScratchBlock(size_t size) : size_(size), data_(TakeScratch(size)) {}
    ~ScratchBlock() { KeepScratch(data_, size_); }
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    unsigned char* Data() const { return static_cast<unsigned char*>(data_); }
    size_t Size() const { return size_; }

private:
    size_t size_;
    void* data_;
};
