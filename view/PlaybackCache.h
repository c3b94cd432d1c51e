#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How the preview holds the frames of the range being played: panel-sized
// frames within a bound the user sets in Options. Free of any window.

// The largest bound: a 64-bit process could hold more, but a flipbook that
// takes more than this of a workstation starves the renderer next to it.
constexpr uint64_t kLargestPlaybackCacheBytes = uint64_t{4} << 30;

// The rows of the Options list: 0 lets the machine decide, the others are
// fixed sizes. Their bytes, by row; an unknown row counts as 0.
constexpr int32_t kPlaybackCacheRowCount = 7;
// A quarter of the machine's memory, at most kLargestPlaybackCacheBytes.
uint64_t AutomaticPlaybackCacheBytes(uint64_t physicalBytes);
uint64_t PlaybackCacheBytes(int32_t row, uint64_t physicalBytes);
// "Automatic (3.9 GB)", "128 MB", "1 GB": the list's rows as the user reads them.
std::wstring PlaybackCacheRowLabel(int32_t row, uint64_t physicalBytes);

// What a range of rangeLength frames, each frameBytes, gets of budgetBytes.
struct RangeCachePlan {
    int32_t fits = 0;  // frames the budget holds at all
    // Frames of the range kept for the next loops. All of it when it fits;
    // otherwise fewer than fit, so that a few frames decoded just in time
    // for the ones not kept still find room without pushing a kept one out.
    int32_t kept = 0;
};
RangeCachePlan PlanRangeCache(int32_t rangeLength, uint64_t budgetBytes, uint64_t frameBytes);

// Whether the frame offset frames into the range is one of the kept ones.
// The kept frames are spread evenly over the range rather than bunched at
// its start: a range that does not fit then plays at a steady lower rate
// instead of running smoothly and then freezing.
bool KeptInRange(int32_t offset, int32_t rangeLength, int32_t kept);

// Whole percent of the range held, rounded down: 100 only when every frame is.
int32_t CachedPercent(int32_t cachedFrames, int32_t rangeLength);

// The timeline's cached frames, as runs: first and last index of each.
struct FrameRun {
    int32_t first = 0;
    int32_t last = 0;
};
// Sorted, distinct indexes into runs of consecutive frames.
std::vector<FrameRun> RunsOfFrames(const std::vector<int32_t>& sortedFrames);
