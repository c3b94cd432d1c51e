/*
 * Reads the sound offset field as a signed 32-bit frame count and writes one back as plain digits.
 */
#include "app/SoundOffset.h"

namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
}  // namespace

std::optional<int32_t> SoundOffsetFromText(const std::wstring& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    // An empty or all-blank field gives offset 0, not a refusal.
    if (begin == end) return 0;
    bool negative = false;
    if (text[begin] == L'+' || text[begin] == L'-') {
        negative = text[begin] == L'-';
        ++begin;
    }
    if (begin == end) return std::nullopt;
    // The magnitude may reach 2^31 only for a negative number.
    const int64_t limit = negative ? int64_t{INT32_MAX} + 1 : int64_t{INT32_MAX};
    int64_t magnitude = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - L'0');
        // Checked after each digit, so "2147483648" passes only after a minus.
        if (magnitude > limit) return std::nullopt;
    }
    // Negating in int64 turns magnitude 2^31 into exactly INT32_MIN without overflow.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::wstring SoundOffsetText(int32_t offsetFrames) { return std::to_wstring(offsetFrames); }
