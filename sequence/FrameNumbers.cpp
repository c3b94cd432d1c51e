#include "sequence/FrameNumbers.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

int32_t LastIndex(const SequenceRecord& sequence) { return std::max(sequence.frameCount - 1, 0); }

bool ByOwnNumber(const SequenceRecord& sequence) {
    return !sequence.frameNumbers.empty() &&
           sequence.frameNumbers.size() == static_cast<size_t>(sequence.frameCount);
}

int32_t Clamped(int64_t index, int32_t last) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(index, 0), last));
}

// number - firstNumber without overflow: typed numbers run to either end of
// 64 bits, and a time-stamp sequence starts near the top.
int32_t PositionOf(const SequenceRecord& sequence, int64_t number, int32_t last) {
    if (number <= sequence.firstNumber) return 0;
    const uint64_t offset = static_cast<uint64_t>(number) - static_cast<uint64_t>(sequence.firstNumber);
    return offset >= static_cast<uint64_t>(last) ? last : static_cast<int32_t>(offset);
}

// The first frame whose number is at least number (the last frame when none is).
int32_t IndexAtOrAfter(const SequenceRecord& sequence, int64_t number) {
    const int32_t last = LastIndex(sequence);
    if (!ByOwnNumber(sequence)) return PositionOf(sequence, number, last);
    const auto& numbers = sequence.frameNumbers;
    const auto found = std::lower_bound(numbers.begin(), numbers.end(), number);
    return Clamped(found - numbers.begin(), last);
}

// The last frame whose number is at most number (the first frame when none is).
int32_t IndexAtOrBefore(const SequenceRecord& sequence, int64_t number) {
    const int32_t last = LastIndex(sequence);
    if (!ByOwnNumber(sequence)) return PositionOf(sequence, number, last);
    const auto& numbers = sequence.frameNumbers;
    const auto found = std::upper_bound(numbers.begin(), numbers.end(), number);
    return Clamped((found - numbers.begin()) - 1, last);
}

}  // namespace

int64_t NumberOfFrame(const SequenceRecord& sequence, int32_t index) {
    if (ByOwnNumber(sequence) && index >= 0 && index < sequence.frameCount) {
        return sequence.frameNumbers[static_cast<size_t>(index)];
    }
    return sequence.firstNumber + index;
}

FrameIndexRange TypedRangeIndexes(const SequenceRecord& sequence, int64_t from, int64_t to) {
    // Typed the wrong way round, the two numbers still say which frames: the
    // fields are rewritten once left, so typing From 7 and then To 8 on
    // 1-5, 10-12 meets a From that already reads 10.
    if (from > to) std::swap(from, to);
    FrameIndexRange range;
    range.last = IndexAtOrBefore(sequence, to);
    range.first = IndexAtOrAfter(sequence, from);
    if (range.first > range.last) range.last = range.first;
    return range;
}
