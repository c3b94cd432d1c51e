#pragma once
#include <cstdint>
#include "sequence/SequenceRecord.h"

// The numbers the user sees and types: each frame's own file number (in a
// sequence with holes, the file _0010 is frame 10, not the sixth frame), or
// firstNumber + index where frames are counted by position.

int64_t NumberOfFrame(const SequenceRecord& sequence, int32_t index);

struct FrameIndexRange {
    int32_t first = 0;
    int32_t last = 0;
};

// The frames a typed range covers. A number in a hole moves to the next frame
// for the start and to the previous one for the end; numbers beyond the
// sequence go to its first or last frame. A start typed past the end swaps
// with it; a start that only moved past the end (From 7 To 8 on 1-5, 10-12)
// gives the one frame it moved to (10 to 10). Needs a frame.
FrameIndexRange TypedRangeIndexes(const SequenceRecord& sequence, int64_t from, int64_t to);
