#include "view/FrameScratch.h"

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// Two frames' worth of full-HD RGBA channels: what two decode workers hand
// back between two frames. Frames so large that this is more than one frame
// of 4K (66 MB in half floats) are kept one frame's worth at most.
constexpr size_t kMostBlocksKept = 8;
constexpr size_t kMostBytesKept = size_t{72} << 20;

struct Kept {
    void* block;
    size_t size;
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

// Never destroyed: blocks still kept when the program ends stay in it, and
// are not taken for lost.
std::vector<Kept>& Blocks() {
    static auto* blocks = new std::vector<Kept>;
    return *blocks;
}

}  // namespace

void* TakeScratch(size_t size) {
    if (size >= kSmallestScratchBlock) {
        std::lock_guard<std::mutex> guard(Lock());
        std::vector<Kept>& blocks = Blocks();
        for (size_t i = blocks.size(); i-- > 0;) {
            if (blocks[i].size != size) continue;
            void* block = blocks[i].block;
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(i));
            return block;
        }
    }
    return std::malloc(size == 0 ? 1 : size);
}

void KeepScratch(void* block, size_t size) {
    if (!block) return;
    if (size >= kSmallestScratchBlock) {
        std::lock_guard<std::mutex> guard(Lock());
        std::vector<Kept>& blocks = Blocks();
        size_t bytes = size;
        for (const Kept& kept : blocks) bytes += kept.size;
        if (blocks.size() < kMostBlocksKept && bytes <= kMostBytesKept) {
            blocks.push_back(Kept{block, size});
            return;
        }
    }
    std::free(block);
}

void ReleaseScratch() {
    std::vector<Kept> blocks;
    {
        std::lock_guard<std::mutex> guard(Lock());
        blocks.swap(Blocks());
    }
    for (const Kept& kept : blocks) std::free(kept.block);
}

size_t ScratchBytesKept() {
    std::lock_guard<std::mutex> guard(Lock());
    size_t bytes = 0;
    for (const Kept& kept : Blocks()) bytes += kept.size;
    return bytes;
}
