#include "view/RangeText.h"

#include <limits>

namespace {

// The blanks wcstol skips in the "C" locale.
bool IsBlank(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

}  // namespace

int32_t ParseRangeNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    // Accumulated as a magnitude in 64 bits and capped just past the int32
    // range, so any number of digits saturates instead of wrapping.
    constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > kCap) magnitude = kCap;
    }
    if (negative) return static_cast<int32_t>(-magnitude);  // -2^31 fits exactly
    return static_cast<int32_t>(magnitude < kCap ? magnitude : kCap - 1);
}
