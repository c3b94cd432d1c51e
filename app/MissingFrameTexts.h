#pragma once
#include <string>
#include <vector>
#include "sequence/MissingFrames.h"

// The words the window uses for the holes of a sequence. Every text names the
// first two holes and ends in "…" when there are more: enough to find them,
// short enough for one line.

// "12", "56–59", "12, 56–59, …"; empty for no hole.
std::wstring MissingRangesText(const std::vector<FrameHole>& holes);
// The summary line's part: "4 missing (56–59)"; empty for no hole.
std::wstring MissingSummaryText(const std::vector<FrameHole>& holes);
// The question before an export of a range with holes:
// "4 frames are missing (56–59). Hold the frame before each gap so the video
// keeps the shot's length?"
// With a sound, the question adds that skipping puts the picture out of step
// with it.
std::wstring HoldGapsQuestion(const std::vector<FrameHole>& holes, bool withSound = false);
