#include "export/HeldFrames.h"

std::vector<int64_t> HeldFrameTimes(const std::vector<FrameHole>& holes, int32_t firstIndex, int32_t lastIndex) {
    if (lastIndex < firstIndex) return {};
    std::vector<int64_t> times(static_cast<size_t>(int64_t{lastIndex} - firstIndex + 1), 1);
    for (const FrameHole& hole : HolesWithin(holes, firstIndex, lastIndex)) {
        times[static_cast<size_t>(hole.beforeIndex - firstIndex)] += HoleLength(hole);
    }
    return times;
}

std::vector<int64_t> HeldFrameTimesOf(const SequenceRecord& sequence, int32_t firstIndex, int32_t lastIndex) {
    if (sequence.framePaths.empty()) return {};
    const std::vector<FrameHole> holes = HolesWithin(FindMissingFrames(sequence), firstIndex, lastIndex);
    if (holes.empty()) return {};
    return HeldFrameTimes(holes, firstIndex, lastIndex);
}

int64_t TotalFrameTimes(const std::vector<int64_t>& frameTimes) {
    int64_t total = 0;
    for (int64_t times : frameTimes) total += times;
    return total;
}
