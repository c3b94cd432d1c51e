#pragma once
#include <cstdint>
#include <vector>
#include "sequence/SequenceRecord.h"

// A run of frame numbers that no file of the sequence carries, between two of
// its frames: a render that failed on a few frames leaves these behind. At
// the sequence's ends (empty frame files there) the hole has a frame on one
// side only: beforeIndex is -1 before the first frame, the last frame's
// index after it.
struct FrameHole {
    int32_t beforeIndex = 0;   // the frame just before the hole; the one after it is beforeIndex + 1
    int64_t firstMissing = 0;  // the first number no file carries
    int64_t lastMissing = 0;   // the last one, at least firstMissing
};

bool operator==(const FrameHole& a, const FrameHole& b);

// How many numbers the hole leaves out. Frame numbers are never negative, so
// even a hole from 1 to 2^63 - 2 has a count.
int64_t HoleLength(const FrameHole& hole);
int64_t MissingCount(const std::vector<FrameHole>& holes);

// The holes between consecutive frame numbers, in frame order. Equal numbers
// (f1.png beside f01.png) leave no hole; numbers that fall anywhere do not
// say which frames are missing, so they give none at all.
std::vector<FrameHole> HolesBetween(const std::vector<int64_t>& numbers);

// The holes of a loaded sequence, read from the number each frame's file
// name carries (the path's last component, after '\' or '/'), and the
// numbers between its firstNumber and lastNumber that lie beyond its first
// and last frame. A sequence in
// which some name carries no number is ordered by path and has no holes.
// Reads every path once: meant to run once per load, not per paint.
std::vector<FrameHole> FindMissingFrames(const SequenceRecord& sequence);

// The holes that lie between two frames of firstIndex ... lastIndex (an
// export's span); holes must be in frame order, as the functions above give
// them.
std::vector<FrameHole> HolesWithin(const std::vector<FrameHole>& holes, int32_t firstIndex, int32_t lastIndex);
