/*
 * Turns a span's holes into how many frame times each of its frames is shown for, one entry per
 * index.
 */
#include "export/HeldFrames.h"

#include <algorithm>

std::vector<int64_t> HeldFrameTimes(const std::vector<FrameHole>& holes, int32_t firstIndex, int32_t lastIndex) {
    if (lastIndex < firstIndex) return {};
    std::vector<int64_t> times(static_cast<size_t>(int64_t{lastIndex} - firstIndex + 1), 1);
    for (const FrameHole& hole : holes) {
        // Example: for span 10..14, a hole of length 3 after 12 gives 1, 1, 4, 1, 1, and a hole
        // with beforeIndex 9 is held by frame 10.
        if (hole.beforeIndex < firstIndex - 1 || hole.beforeIndex > lastIndex) continue;
        const int32_t shownBy = std::max(hole.beforeIndex, firstIndex);
        times[static_cast<size_t>(shownBy - firstIndex)] += HoleLength(hole);
    }
    return times;
}

std::vector<int64_t> HeldFrameTimesOf(const SequenceRecord& sequence, const ExportSpan& span) {
    if (sequence.framePaths.empty()) return {};
    const std::vector<FrameHole> holes = HolesOfSpan(FindMissingFrames(sequence), span);
    if (holes.empty()) return {};
    return HeldFrameTimes(holes, span.firstIndex, span.lastIndex);
}

int64_t TotalFrameTimes(const std::vector<int64_t>& frameTimes) {
    int64_t total = 0;
    for (int64_t times : frameTimes) total += times;
    return total;
}
