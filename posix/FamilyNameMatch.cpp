/*
 * Decides whether a raw entry name belongs to a frame family by working back from its last full
 * stop. The tail from that stop must equal the family's extension, and the bytes before the digit
 * run must equal its prefix, both ignoring A-Z case. The digits just before the stop give the
 * frame number and its spelling, which are written only when the result is true.
 */
#include "posix/FamilyNameMatch.h"

#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFolded(const char* a, const std::string& b, size_t length) {
    if (length != b.size()) return false;
    for (size_t i = 0; i < length; ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

}  // namespace

bool MatchesFamily(const NativeFamily& family, const char* name, size_t length, int64_t& number,
                   DigitRun& digits) {
    const void* lastDot = length == 0 ? nullptr : memrchr(name, '.', length);
    if (!lastDot) return false;
    const size_t dot = static_cast<size_t>(static_cast<const char*>(lastDot) - name);
    if (dot == 0) return false;  // a leading full stop starts no extension
    // The compared tail keeps its stop, so "a01.EXR" matches the extension ".exr".
    if (!EqualFolded(name + dot, family.extension, length - dot)) return false;

    size_t runStart = dot;
    while (runStart > 0 && IsDigit(name[runStart - 1])) --runStart;
    // No digit right before the stop, as in "shot.exr", means no frame.
    if (runStart == dot) return false;
    if (!EqualFolded(name, family.prefix, runStart)) return false;

    int64_t value = 0;
    for (size_t i = runStart; i < dot; ++i) {
        const int digit = name[i] - '0';
        // Checked before multiplying so that value * 10 + digit can never pass INT64_MAX; a longer
        // run simply stays at INT64_MAX.
        if (value > (INT64_MAX - digit) / 10) {
            value = INT64_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    number = value;
    digits = DigitRunOf(name + runStart, static_cast<int32_t>(dot - runStart));
    return true;
}
