// The preview's frame cache and what it decodes ahead.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "view/FrameCache.h"
#include "view/ReadAhead.h"

namespace {

FrameCache::Frame FrameOfBytes(size_t bytes) {
    auto frame = std::make_shared<PreviewPixels>();
    frame->argb.resize(bytes / 4);
    return frame;
}

TEST(FrameCache, DropsTheFramesUsedLongestAgoToStayWithinBudget) {
    FrameCache cache(400);
    for (int32_t i = 0; i < 4; ++i) EXPECT_TRUE(cache.Insert(i, FrameOfBytes(100)));
    EXPECT_EQ(cache.Bytes(), 400u);
    // Using frame 0 makes frame 1 the oldest.
    EXPECT_NE(cache.Find(0), nullptr);
    EXPECT_TRUE(cache.Insert(4, FrameOfBytes(100)));
    EXPECT_TRUE(cache.Contains(0));
    EXPECT_FALSE(cache.Contains(1));
    EXPECT_EQ(cache.Bytes(), 400u);
    EXPECT_EQ(cache.Count(), 4u);
    // Contains does not count as a use: 2 is still the oldest after it.
    EXPECT_TRUE(cache.Contains(2));
    EXPECT_TRUE(cache.Insert(5, FrameOfBytes(200)));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_FALSE(cache.Contains(3));
    EXPECT_EQ(cache.Bytes(), 400u);
    EXPECT_EQ(cache.Find(3), nullptr);
}

TEST(FrameCache, ReplacingAFrameCountsItsBytesOnceAndOversizeIsRefused) {
    FrameCache cache(1000);
    cache.Insert(7, FrameOfBytes(300));
    cache.Insert(7, FrameOfBytes(500));
    EXPECT_EQ(cache.Bytes(), 500u);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Find(7)->Bytes(), 500u);
    // Larger than the whole budget: not held, and nothing else is pushed out for it.
    EXPECT_FALSE(cache.Insert(8, FrameOfBytes(1004)));
    EXPECT_FALSE(cache.Contains(8));
    EXPECT_EQ(cache.Bytes(), 500u);
    EXPECT_TRUE(cache.Contains(7));
    EXPECT_FALSE(cache.Insert(9, nullptr));
    // A smaller budget lets the oldest frames go at once.
    cache.Insert(1, FrameOfBytes(200));
    cache.Insert(2, FrameOfBytes(200));
    cache.Find(7);
    cache.SetBudget(700);
    EXPECT_TRUE(cache.Contains(7));
    EXPECT_FALSE(cache.Contains(1));
    EXPECT_TRUE(cache.Contains(2));
    EXPECT_EQ(cache.Bytes(), 700u);
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(cache.Contains(7));
}

TEST(ReadAhead, BrowsingLooksAheadTheWayTheUserMovesAndStaysInTheSequence) {
    const struct {
        int32_t current, frameCount, step, maxFrames, ahead;
        std::vector<int32_t> plan;
        const char* what;
    } cases[] = {
        {10, 100, 1, 70, 8, {10, 11, 12, 13, 14, 15, 16, 17, 18, 9}, "forward"},
        {10, 100, -1, 70, 8, {10, 9, 8, 7, 6, 5, 4, 3, 2, 11}, "backward"},
        {10, 100, 1, 70, 2, {10, 11, 12, 9}, "a user who looks rather than moves"},
        {97, 100, 1, 70, 8, {97, 98, 99, 96}, "end of the sequence"},
        {1, 100, -1, 70, 8, {1, 0, 2}, "start of the sequence"},
        {10, 100, 1, 3, 8, {10, 11, 12}, "as many as the cache holds"},
        {10, 100, 1, 0, 8, {10}, "the current frame at least"},
        {500, 100, 1, 3, 8, {99, 98}, "beyond the end: the last frame"},
        {0, 1, 1, 70, 8, {0}, "a single frame"},
    };
    for (const auto& c : cases) {
        ReadAheadInput input;
        input.current = c.current;
        input.frameCount = c.frameCount;
        input.step = c.step;
        input.maxFrames = c.maxFrames;
        input.ahead = c.ahead;
        EXPECT_EQ(PlanReadAhead(input), c.plan) << c.what;
    }
    ReadAheadInput none;
    none.frameCount = 0;
    EXPECT_TRUE(PlanReadAhead(none).empty());
}

TEST(ReadAhead, PlayingLooksAheadInPlaybackOrderWrappingOverTheRange) {
    ReadAheadInput input;
    input.playing = true;
    input.frameCount = 300;
    input.rangeIn = 20;
    input.rangeOut = 24;
    input.current = 23;
    input.maxFrames = 70;
    EXPECT_EQ(PlanReadAhead(input), (std::vector<int32_t>{23, 24, 20, 21, 22}));
    input.maxFrames = 3;
    EXPECT_EQ(PlanReadAhead(input), (std::vector<int32_t>{23, 24, 20}));
    input.rangeIn = 0;
    input.rangeOut = 299;
    input.current = 298;
    input.maxFrames = 5;
    EXPECT_EQ(PlanReadAhead(input), (std::vector<int32_t>{298, 299, 0, 1, 2}));
}

}  // namespace
