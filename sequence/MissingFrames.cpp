/*
 * Finds the gaps in a loaded sequence's frame numbers. Each frame path's file name is parsed for
 * its number, HolesBetween turns neighbouring numbers into holes, and FindMissingFrames adds a
 * hole before the first frame and after the last one when the sequence's firstNumber and
 * lastNumber reach beyond them. A frame without a number, or negative or descending numbers, gives
 * no holes at all. HolesWithin then picks the holes between two frame indexes, relying on holes
 * being ordered by beforeIndex.
 */
#include "sequence/MissingFrames.h"

#include <algorithm>
#include <string>

#include "sequence/FrameName.h"

bool operator==(const FrameHole& a, const FrameHole& b) {
    return a.beforeIndex == b.beforeIndex && a.firstMissing == b.firstMissing && a.lastMissing == b.lastMissing;
}

// Both ends count: missing 4 to 6 gives 3.
int64_t HoleLength(const FrameHole& hole) { return hole.lastMissing - hole.firstMissing + 1; }

int64_t MissingCount(const std::vector<FrameHole>& holes) {
    int64_t count = 0;
    for (const FrameHole& hole : holes) count += HoleLength(hole);
    return count;
}

std::vector<FrameHole> HolesBetween(const std::vector<int64_t>& numbers) {
    std::vector<FrameHole> holes;
    for (size_t i = 1; i < numbers.size(); ++i) {
        const int64_t before = numbers[i - 1];
        const int64_t after = numbers[i];
        if (after < before || before < 0) return {};
        // Both at least 0, so the step cannot wrap.
        if (after - before > 1) holes.push_back({static_cast<int32_t>(i - 1), before + 1, after - 1});
    }
    return holes;
}

std::vector<FrameHole> FindMissingFrames(const SequenceRecord& sequence) {
    if (!sequence.loaded || sequence.framePaths.empty()) return {};
    std::vector<int64_t> numbers;
    numbers.reserve(sequence.framePaths.size());
    for (const std::wstring& path : sequence.framePaths) {
        const size_t slash = path.find_last_of(L"\\/");
        const FrameName name = ParseFrameName(slash == std::wstring::npos ? path : path.substr(slash + 1));
        if (!name.hasNumber) return {};
        numbers.push_back(name.number);
    }
    std::vector<FrameHole> holes = HolesBetween(numbers);
    if (holes.empty() && !std::is_sorted(numbers.begin(), numbers.end())) return {};
    if (numbers.front() < 0) return {};
    if (sequence.firstNumber >= 0 && sequence.firstNumber < numbers.front()) {
        // beforeIndex -1 marks a hole before frame 0: firstNumber 1 with frames from 5 gives {-1,
        // 1, 4}.
        holes.insert(holes.begin(), {-1, sequence.firstNumber, numbers.front() - 1});
    }
    if (sequence.lastNumber > numbers.back()) {
        holes.push_back({static_cast<int32_t>(numbers.size() - 1), numbers.back() + 1, sequence.lastNumber});
    }
    return holes;
}

// Keeps holes with firstIndex <= beforeIndex < lastIndex, so first 2 and last 5 keep beforeIndex
// 2, 3 and 4.
std::vector<FrameHole> HolesWithin(const std::vector<FrameHole>& holes, int32_t firstIndex, int32_t lastIndex) {
    // A hole lies inside when both frames around it do.
    const auto begin = std::lower_bound(holes.begin(), holes.end(), firstIndex,
                                        [](const FrameHole& hole, int32_t index) { return hole.beforeIndex < index; });
    const auto end = std::lower_bound(begin, holes.end(), lastIndex,
                                      [](const FrameHole& hole, int32_t index) { return hole.beforeIndex < index; });
    return std::vector<FrameHole>(begin, end);
}
