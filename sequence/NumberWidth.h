#pragma once
#include <cstdint>
#include <map>

// Which numbered names belong to one sequence when several paddings of one
// name share a folder (f_0001 ... beside f_001 ...): a file belongs when its
// number, written at the sequence's width as FFmpeg's "%0Nd" writes it, gives
// its digits back exactly. So f_0001 and f_001 are two sequences, f_1 ...
// f_12 is one (width 0, unpadded), and a padded sequence that runs past its
// width (f_9999, f_10000) stays one.

// A frame number's digits as the name spells them: how many, and whether the
// first is a zero that pads ("0001"; a lone "0" pads nothing).
struct DigitRun {
    int32_t count = 0;
    bool padded = false;
};

DigitRun DigitRunOf(const wchar_t* digits, int32_t count);
DigitRun DigitRunOf(const char* digits, int32_t count);

// True when "%0<width>d" (width 0: "%d") of the run's number spells the run.
bool SpelledAtWidth(const DigitRun& run, int32_t width);

// The paddings met in a family, to find the width of a chosen name that
// carries no padding of its own (f_1000 may belong to f_0001 ... f_1000).
class PaddingTally {
public:
    void Add(const DigitRun& run);
    // The chosen run's own count when it is padded. Otherwise the count of
    // the padded names that could share its width (no longer than the chosen
    // run, so the chosen file always belongs), the most common of them (the
    // longer on a tie); 0 (unpadded) when there are none.
    int32_t WidthFor(const DigitRun& chosen) const;

private:
    std::map<int32_t, int64_t> paddedCounts_;
};
