#pragma once
#include <string>
#include "sequence/SequenceRecord.h"

// The whole numbered sequence that the chosen frame belongs to, found by
// listing its folder; a single picture when the name carries no number.
// A path of any length: the file functions get it in its extended form when
// it is over 259 characters. On Linux the frames are what the listing names,
// empty files among them, until LeaveOutEmptyFrames (posix/EmptyFiles.h)
// takes out those an export needs to know of; on Windows the listing gives
// sizes and they are never among the frames.
SequenceRecord DetectSequence(const std::wstring& chosenPath);
