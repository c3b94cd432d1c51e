/*
 * Works out which frames to decode, most wanted first. Playback follows the loop over the range,
 * and browsing looks ahead in the last direction and then behind.
 */
#include "view/ReadAhead.h"

#include <algorithm>

namespace {

// Adds a frame only if it is inside the sequence, not planned already and the limit is not yet
// reached.
void AddOnce(std::vector<int32_t>& plan, int32_t frame, int32_t frameCount, size_t limit) {
    if (plan.size() >= limit || frame < 0 || frame >= frameCount) return;
    if (std::find(plan.begin(), plan.end(), frame) == plan.end()) plan.push_back(frame);
}

}  // namespace

std::vector<int32_t> PlanReadAhead(const ReadAheadInput& input) {
    std::vector<int32_t> plan;
    if (input.frameCount <= 0) return plan;
    const int32_t current = std::clamp(input.current, 0, input.frameCount - 1);
    // A maxFrames below 1 still lets the current frame in.
    const size_t limit = static_cast<size_t>(std::max(1, input.maxFrames));
    plan.push_back(current);
    if (input.playing) {
        const int32_t in = std::clamp(input.rangeIn, 0, input.frameCount - 1);
        const int32_t out = std::clamp(input.rangeOut, in, input.frameCount - 1);
        const int32_t length = out - in + 1;
        int32_t frame = current;
        for (int32_t k = 0; k < length; ++k) {
            // Frames outside the range, and rangeOut itself, wrap to rangeIn. With range 10..12
            // and current 11 this gives 12, 10, then 11, which is skipped as a repeat.
            frame = (frame < in || frame >= out) ? in : frame + 1;
            AddOnce(plan, frame, input.frameCount, limit);
        }
        return plan;
    }
    // Only the sign of step matters; 0 counts as forward.
    const int32_t step = input.step < 0 ? -1 : 1;
    for (int32_t k = 1; k <= input.ahead; ++k) AddOnce(plan, current + step * k, input.frameCount, limit);
    for (int32_t k = 1; k <= kBrowseBehind; ++k) AddOnce(plan, current - step * k, input.frameCount, limit);
    return plan;
}
