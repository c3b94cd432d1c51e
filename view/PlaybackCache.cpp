/*
 * Turns an Options row into a byte budget and a label, then plans how many frames of the played
 * range that budget keeps. It also decides which offsets are kept so that they spread evenly over
 * the range. PlanRangeCache's kept count is what KeptInRange takes. CachedPercent and RunsOfFrames
 * report what is held.
 */
#include "view/PlaybackCache.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint64_t kMegabyte = uint64_t{1} << 20;
// The fixed rows, in megabytes; row 0 is the machine's own figure.
constexpr uint64_t kRowMegabytes[kPlaybackCacheRowCount] = {0, 128, 256, 512, 1024, 2048, 4096};
// Room for frames decoded just in time when the range does not fit: enough
// for the workers to get a little ahead, never more than half of what fits.
constexpr int32_t kJustInTimeFrames = 8;

std::wstring SizeText(uint64_t bytes) {
    wchar_t text[32];
    // Below 1 GiB the size shows in whole megabytes, rounded down. Whole gigabytes print with no
    // decimal and the rest with one, as in "3.9 GB".
    if (bytes < (uint64_t{1} << 30)) {
        std::swprintf(text, 32, L"%llu MB", static_cast<unsigned long long>(bytes / kMegabyte));
    } else if (bytes % (uint64_t{1} << 30) == 0) {
        std::swprintf(text, 32, L"%llu GB", static_cast<unsigned long long>(bytes >> 30));
    } else {
        std::swprintf(text, 32, L"%.1f GB", static_cast<double>(bytes) / static_cast<double>(uint64_t{1} << 30));
    }
    return text;
}

}  // namespace

uint64_t AutomaticPlaybackCacheBytes(uint64_t physicalBytes) {
    // 8 GB of memory gives 2 GB; 32 GB reaches the 4 GB cap.
    return std::min(physicalBytes / 4, kLargestPlaybackCacheBytes);
}

uint64_t PlaybackCacheBytes(int32_t row, uint64_t physicalBytes) {
    // Row 0 and any row outside the table take the automatic figure, so kRowMegabytes[0] is never
    // read.
    if (row <= 0 || row >= kPlaybackCacheRowCount) return AutomaticPlaybackCacheBytes(physicalBytes);
    return kRowMegabytes[row] * kMegabyte;
}

std::wstring PlaybackCacheRowLabel(int32_t row, uint64_t physicalBytes) {
    if (row <= 0 || row >= kPlaybackCacheRowCount)
        return L"Automatic (" + SizeText(AutomaticPlaybackCacheBytes(physicalBytes)) + L")";
    return SizeText(PlaybackCacheBytes(row, physicalBytes));
}

RangeCachePlan PlanRangeCache(int32_t rangeLength, uint64_t budgetBytes, uint64_t frameBytes) {
    RangeCachePlan plan;
    if (rangeLength <= 0 || frameBytes == 0) return plan;
    // The clamp stops a tiny frame with a large budget from overflowing int32.
    plan.fits = static_cast<int32_t>(std::min<uint64_t>(budgetBytes / frameBytes, INT32_MAX));
    if (rangeLength <= plan.fits) {
        plan.kept = rangeLength;
        return plan;
    }
    // This holds back up to eight frames, never more than half of what fits (rounded up): fits 100
    // keeps 92, fits 10 keeps 5, and fits 1 keeps 0.
    plan.kept = plan.fits - std::min(kJustInTimeFrames, (plan.fits + 1) / 2);
    return plan;
}

bool KeptInRange(int32_t offset, int32_t rangeLength, int32_t kept) {
    if (offset < 0 || offset >= rangeLength || kept <= 0) return false;
    if (kept >= rangeLength) return true;
    // A frame is kept where the running share of kept frames steps up.
    const int64_t before = int64_t{offset} * kept / rangeLength;
    const int64_t after = (int64_t{offset} + 1) * kept / rangeLength;
    return after > before;
}

int32_t CachedPercent(int32_t cachedFrames, int32_t rangeLength) {
    if (rangeLength <= 0) return 0;
    // The clamp keeps the result within 0 to 100 even when more frames are counted than the range
    // has.
    const int64_t cached = std::clamp<int64_t>(cachedFrames, 0, rangeLength);
    return static_cast<int32_t>(cached * 100 / rangeLength);
}

std::vector<FrameRun> RunsOfFrames(const std::vector<int32_t>& sortedFrames) {
    std::vector<FrameRun> runs;
    for (int32_t frame : sortedFrames) {
        // A run grows only on the next consecutive index: {3,4,5,9} gives 3–5 and 9–9, and a
        // repeated index starts a new run.
        if (!runs.empty() && frame == runs.back().last + 1) {
            runs.back().last = frame;
        } else {
            runs.push_back(FrameRun{frame, frame});
        }
    }
    return runs;
}
