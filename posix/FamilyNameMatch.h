#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "sequence/NumberWidth.h"

// The family test of detection (ParseFrameName, then prefix and extension
// equal but for the case of A-Z) done on the listing's bytes, so that a folder
// of 100,000 frames costs no wide string per name that is not a frame. Bytes
// compare as the decoded names would: '.' and '0'-'9' never occur inside a
// UTF-8 multi-byte character, and the decoding is one-to-one.
struct NativeFamily {
    std::string prefix;     // the chosen name's prefix, native bytes
    std::string extension;  // with its full stop
};

// True when name (no folder part) carries a frame number between a prefix
// and an extension equal to the family's; number is then its value, limited
// to INT64_MAX as ParseFrameName limits it.
// digits then tells how the number is spelled (see NumberWidth.h).
bool MatchesFamily(const NativeFamily& family, const char* name, size_t length, int64_t& number,
                   DigitRun& digits);
