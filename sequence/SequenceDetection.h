#pragma once
#include <string>
#include "sequence/SequenceRecord.h"

// The whole numbered sequence that the chosen frame belongs to, found by
// listing its folder; a single picture when the name carries no number.
// A path of any length: the file functions get it in its extended form when
// it is over 259 characters.
SequenceRecord DetectSequence(const std::wstring& chosenPath);
