#include "sequence/NumberWidth.h"

namespace {

template <typename Char>
DigitRun RunOf(const Char* digits, int32_t count) {
    DigitRun run;
    run.count = count;
    run.padded = count > 1 && digits[0] == Char('0');
    return run;
}

}  // namespace

DigitRun DigitRunOf(const wchar_t* digits, int32_t count) { return RunOf(digits, count); }
DigitRun DigitRunOf(const char* digits, int32_t count) { return RunOf(digits, count); }

bool SpelledAtWidth(const DigitRun& run, int32_t width) {
    // Written at a width it fills exactly, any number comes back as it was;
    // past the width only a number without leading zeros does; short of it,
    // the width would add zeros the name does not have.
    if (run.count == width) return true;
    return run.count > width && !run.padded;
}

void PaddingTally::Add(const DigitRun& run) {
    if (run.padded) ++paddedCounts_[run.count];
}

int32_t PaddingTally::WidthFor(const DigitRun& chosen) const {
    if (chosen.padded) return chosen.count;
    int32_t width = 0;
    int64_t most = 0;
    for (const auto& entry : paddedCounts_) {
        if (entry.first > chosen.count) break;
        if (entry.second >= most) {
            most = entry.second;
            width = entry.first;
        }
    }
    return width;
}
