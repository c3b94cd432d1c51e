#pragma once
#include <cstdint>
#include <vector>
#include "export/ExportFrames.h"
#include "sequence/MissingFrames.h"
#include "sequence/SequenceRecord.h"

// Holding the frame before each hole for the length of the hole keeps a shot
// with missing frames at its full length (and in sync with its sound).

// How many frame times each frame of firstIndex ... lastIndex is shown for
// when the given holes (those of the span, as HolesOfSpan gives them) are
// held: 1 + the hole's length for the frame before a hole, 1 for every other
// frame. Missing frames before the first frame have no frame before them:
// the first frame fills them.
std::vector<int64_t> HeldFrameTimes(const std::vector<FrameHole>& holes, int32_t firstIndex, int32_t lastIndex);

// The same for the span of a loaded sequence, its holes read from the names
// and its ends; empty when no hole lies inside the span.
std::vector<int64_t> HeldFrameTimesOf(const SequenceRecord& sequence, const ExportSpan& span);

// The frame times of the whole held span: as many as its numbers, the
// progress total of a held export.
int64_t TotalFrameTimes(const std::vector<int64_t>& frameTimes);
