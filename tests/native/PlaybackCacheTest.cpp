// What playback keeps of its range, within the size chosen in Options.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "view/FrameCache.h"
#include "view/PlaybackCache.h"
#include "view/TimelineGeometry.h"

namespace {

constexpr uint64_t kMB = uint64_t{1} << 20, kGB = uint64_t{1} << 30;

FrameCache::Frame FrameOfBytes(size_t bytes) {
    auto frame = std::make_shared<PreviewPixels>();
    frame->argb.resize(bytes / 4);
    return frame;
}

TEST(PlaybackCacheSize, AQuarterOfTheMachineAtMostFourGigabytesUnlessARowIsChosen) {
    const struct {
        int32_t row;
        uint64_t memory, bytes;
        const wchar_t* label;
    } cases[] = {
        {0, 8 * kGB, 2 * kGB, L"Automatic (2 GB)"},
        {0, 6 * kGB, 1536 * kMB, L"Automatic (1.5 GB)"},
        {0, 2 * kGB, 512 * kMB, L"Automatic (512 MB)"},
        {0, 64 * kGB, 4 * kGB, L"Automatic (4 GB)"},
        {1, 64 * kGB, 128 * kMB, L"128 MB"},
        {4, 2 * kGB, 1 * kGB, L"1 GB"},
        {6, 2 * kGB, 4 * kGB, L"4 GB"},
        {7, 8 * kGB, 2 * kGB, L"Automatic (2 GB)"},   // a row the list does not have
        {-1, 8 * kGB, 2 * kGB, L"Automatic (2 GB)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaybackCacheBytes(c.row, c.memory), c.bytes) << c.row << " " << c.memory;
        EXPECT_EQ(PlaybackCacheRowLabel(c.row, c.memory), c.label) << c.row << " " << c.memory;
    }
}

TEST(PlaybackCachePlan, AWholeRangeWhenItFitsOtherwiseRoomLeftForFramesDecodedJustInTime) {
    const struct {
        int32_t length;
        uint64_t budget, frameBytes;
        int32_t fits, kept;
        const char* what;
    } cases[] = {
        {48, 100 * kMB, 1 * kMB, 100, 48, "fits with room to spare"},
        {100, 100 * kMB, 1 * kMB, 100, 100, "fits exactly"},
        {240, 100 * kMB, 1 * kMB, 100, 92, "too long: eight frames of room beside the kept ones"},
        {240, 100 * kMB - 1, 1 * kMB, 99, 91, "a frame that does not fit whole does not count"},
        {240, 6 * kMB, 1 * kMB, 6, 3, "little room: half for each"},
        {240, 1 * kMB, 1 * kMB, 1, 0, "room for one frame: none kept"},
        {240, 1 * kMB, 2 * kMB, 0, 0, "not even one frame"},
        {240, 100 * kMB, 0, 0, 0, "no frame size known"},
        {0, 100 * kMB, 1 * kMB, 0, 0, "no range"},
    };
    for (const auto& c : cases) {
        const RangeCachePlan plan = PlanRangeCache(c.length, c.budget, c.frameBytes);
        EXPECT_EQ(plan.fits, c.fits) << c.what;
        EXPECT_EQ(plan.kept, c.kept) << c.what;
    }
}

TEST(PlaybackCachePlan, KeptFramesAreSpreadEvenlyOverTheRange) {
    const struct {
        int32_t length, kept;
    } cases[] = {{10, 10}, {10, 5}, {240, 92}, {240, 1}, {7, 3}, {1000, 999}, {5, 0}};
    for (const auto& c : cases) {
        int32_t count = 0, gap = 0, widest = 0;
        for (int32_t offset = -3; offset < c.length + 3; ++offset) {
            const bool kept = KeptInRange(offset, c.length, c.kept);
            if (offset < 0 || offset >= c.length) {
                EXPECT_FALSE(kept) << "outside the range: " << offset;
                continue;
            }
            count += kept ? 1 : 0;
            gap = kept ? 0 : gap + 1;
            widest = std::max(widest, gap);
        }
        EXPECT_EQ(count, c.kept) << c.length << " frames, " << c.kept << " kept";
        // Never a run of frames not kept longer than the share of one kept frame.
        if (c.kept > 0) {
            EXPECT_LE(widest, (c.length + c.kept - 1) / c.kept) << c.length << ", " << c.kept;
        }
    }
}

// Playback inserts the frames of its range loop after loop. A cache that
// only drops the frame used longest ago drops exactly the frame the next
// loop needs first, and holds none of them when they are due.
TEST(PlaybackCachePlan, LoopingOverARangeTooLongForTheCacheHitsTheKeptFramesWithinTheBound) {
    const int32_t in = 50, length = 40, frameBytes = 1000;
    const size_t budget = 25 * frameBytes;
    const RangeCachePlan plan = PlanRangeCache(length, budget, frameBytes);
    FrameCache cache(budget);
    cache.Keep(in, length, plan.kept);
    std::vector<int32_t> hitsPerLoop;
    for (int loop = 0; loop < 3; ++loop) {
        int32_t hits = 0;
        for (int32_t frame = in; frame < in + length; ++frame) {
            if (cache.Find(frame)) {
                ++hits;
            } else {
                cache.Insert(frame, FrameOfBytes(frameBytes));
            }
            ASSERT_LE(cache.Bytes(), budget) << "loop " << loop << ", frame " << frame;
        }
        hitsPerLoop.push_back(hits);
    }
    EXPECT_EQ(hitsPerLoop, (std::vector<int32_t>{0, plan.kept, plan.kept}));
    for (int32_t frame = in; frame < in + length; ++frame) {
        if (KeptInRange(frame - in, length, plan.kept)) {
            EXPECT_TRUE(cache.Contains(frame)) << frame;
        }
    }
}

TEST(PlaybackCachePlan, KeptFramesGoLastAndOnlyForAnotherKeptFrame) {
    FrameCache cache(400);
    cache.Keep(10, 4, 2);  // of 10..13, 11 and 13 are kept
    ASSERT_TRUE(cache.IsKept(11) && cache.IsKept(13) && !cache.IsKept(10) && !cache.IsKept(12));
    EXPECT_TRUE(cache.Insert(11, FrameOfBytes(100)));
    EXPECT_TRUE(cache.Insert(13, FrameOfBytes(100)));
    EXPECT_TRUE(cache.Insert(1, FrameOfBytes(100)));
    EXPECT_TRUE(cache.Insert(2, FrameOfBytes(100)));
    // Full: a frame not kept pushes out the oldest frame not kept, never 11.
    EXPECT_TRUE(cache.Insert(3, FrameOfBytes(100)));
    EXPECT_TRUE(cache.Contains(11));
    EXPECT_FALSE(cache.Contains(1));
    // One that needs the room of three is refused rather than taking a kept frame.
    EXPECT_FALSE(cache.Insert(4, FrameOfBytes(300)));
    EXPECT_TRUE(cache.Contains(11) && cache.Contains(13) && cache.Contains(2) && cache.Contains(3));
    // A kept frame takes the room of those not kept, then of the oldest kept one.
    cache.Keep(10, 4, 4);
    EXPECT_TRUE(cache.Insert(10, FrameOfBytes(300)));
    EXPECT_TRUE(cache.Contains(10));
    EXPECT_FALSE(cache.Contains(2) || cache.Contains(3) || cache.Contains(11));
    EXPECT_EQ(cache.Bytes(), 400u);
    // A smaller size lets frames go at once, kept ones too once nothing else is left.
    cache.SetBudget(300);
    EXPECT_LE(cache.Bytes(), 300u);
    EXPECT_EQ(cache.Indexes(), std::vector<int32_t>{10});
}

TEST(PlaybackCacheShown, WholePercentRoundedDownAndRunsOfCachedFrames) {
    const struct {
        int32_t cached, length, percent;
    } cases[] = {{0, 240, 0}, {1, 240, 0}, {89, 240, 37}, {239, 240, 99}, {240, 240, 100}, {1, 3, 33},
                 {5, 0, 0},   {-2, 10, 0}, {12, 10, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(CachedPercent(c.cached, c.length), c.percent) << c.cached << " of " << c.length;

    const auto runs = RunsOfFrames({0, 1, 2, 5, 7, 8, 20});
    ASSERT_EQ(runs.size(), 4u);
    const int32_t expected[][2] = {{0, 2}, {5, 5}, {7, 8}, {20, 20}};
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].first, expected[i][0]);
        EXPECT_EQ(runs[i].last, expected[i][1]);
    }
    EXPECT_TRUE(RunsOfFrames({}).empty());
}

TEST(PlaybackCacheShown, TimelineBandsCoverTheCachedFramesJustUnderTheTrack) {
    // A track of 400 pixels (10..410) for 101 frames: four pixels a frame.
    const int32_t width = 420, height = 30, frames = 101;
    const TimelineShapes shapes = LayOutTimeline(width, height, TimelineState{0, 0, 100}, frames, true);
    const auto bands = CachedFrameBands(width, height, frames, {{0, 100}, {50, 50}, {-5, 200}, {60, 59}});
    ASSERT_EQ(bands.size(), 3u);
    // The whole sequence: the whole track.
    EXPECT_EQ(bands[0].left, shapes.track.left);
    EXPECT_EQ(bands[0].right, shapes.track.right);
    EXPECT_EQ(bands[0].top, shapes.track.bottom);
    EXPECT_EQ(bands[0].bottom - bands[0].top, 2);
    // One frame: its own four pixels, centred on where it sits.
    const int32_t x50 = kTrackMargin + TrackOffset(50, frames, 400);
    EXPECT_EQ(bands[1].left, x50 - 2);
    EXPECT_EQ(bands[1].right, x50 + 2);
    // Indexes outside the sequence are clipped to it; an empty run draws nothing.
    EXPECT_EQ(bands[2].left, bands[0].left);
    EXPECT_EQ(bands[2].right, bands[0].right);
    // One frame of thousands still shows.
    const auto thin = CachedFrameBands(width, height, 100000, {{5000, 5000}});
    ASSERT_EQ(thin.size(), 1u);
    EXPECT_GE(thin[0].right - thin[0].left, 1);
    // Twice the DPI, twice as thick.
    const auto large = CachedFrameBands(width, height, frames, {{0, 100}}, 192);
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].bottom - large[0].top, 4);
}

}  // namespace
