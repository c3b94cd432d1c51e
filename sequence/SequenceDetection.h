#pragma once
#include <string>
#include "sequence/SequenceRecord.h"

// The whole numbered sequence that the chosen frame belongs to, found by
// listing its folder; a single picture when the name carries no number.
// Paths of MAX_PATH characters or more are refused (loaded false), never cut.
SequenceRecord DetectSequence(const std::wstring& chosenPath);
