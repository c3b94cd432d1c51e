#pragma once
#include <cstdint>
#include <string>

// A typed frame number read the way wcstol reads base 10: leading blanks and a
// sign accepted, stops at the first non-digit, no digits gives 0, values past
// the 64-bit range saturate at its limits (frame numbers may be time stamps
// in milliseconds).
int64_t ParseRangeNumber(const std::wstring& text);
