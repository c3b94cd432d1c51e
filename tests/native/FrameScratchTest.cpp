// The large blocks kept between two frames' decodes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "view/FrameScratch.h"

namespace {

constexpr size_t kMegabyte = size_t{1} << 20;

TEST(FrameScratch, BlocksComeBackBySizeWithinLimitsAndAllGoOnRelease) {
    ReleaseScratch();
    // A block given back is the one taken next for the same size, and only for it.
    void* channel = TakeScratch(4 * kMegabyte);
    ASSERT_NE(channel, nullptr);
    KeepScratch(channel, 4 * kMegabyte);
    EXPECT_EQ(ScratchBytesKept(), 4 * kMegabyte);
    void* other = TakeScratch(2 * kMegabyte);
    EXPECT_NE(other, channel);
    EXPECT_EQ(TakeScratch(4 * kMegabyte), channel);
    EXPECT_EQ(ScratchBytesKept(), 0u);
    // Every block is malloc's: whoever ends up with one may free it.
    std::free(channel);
    std::free(other);

    // Small blocks are never kept.
    KeepScratch(TakeScratch(kSmallestScratchBlock - 1), kSmallestScratchBlock - 1);
    EXPECT_EQ(ScratchBytesKept(), 0u);

    // Never more than two full-HD frames' channels (8 blocks), nor more
    // than one 4K frame's bytes.
    std::vector<void*> many;
    for (int i = 0; i < 10; ++i) many.push_back(TakeScratch(kMegabyte));
    for (void* block : many) KeepScratch(block, kMegabyte);
    EXPECT_EQ(ScratchBytesKept(), 8 * kMegabyte);
    ReleaseScratch();
    EXPECT_EQ(ScratchBytesKept(), 0u);
    const size_t fourK = size_t{3840} * 2160 * 2;
    many.clear();
    for (int i = 0; i < 8; ++i) many.push_back(TakeScratch(fourK));
    for (void* block : many) KeepScratch(block, fourK);
    EXPECT_EQ(ScratchBytesKept(), 4 * fourK);
    ReleaseScratch();
    EXPECT_EQ(ScratchBytesKept(), 0u);
}

}  // namespace
