/*
 * Builds SequenceRecords for tests without reading the disk. Numbered fills the fields a scan
 * would set, for .png files in a fixed folder, padding each number with zeros up to width.
 * NumbersFromTo gives an inclusive run to feed it.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sequence/SequenceRecord.h"

// A detected sequence: folder\prefix<number>extension for each given number,
// the numbers written with width digits as a renderer would name them.
inline SequenceRecord Numbered(const std::vector<int64_t>& numbers, int width = 4,
                               const std::wstring& prefix = L"shot_") {
    SequenceRecord sequence;
    sequence.folder = L"C:\\Renders\\shot";
    sequence.prefix = prefix;
    sequence.extension = L".png";
    sequence.numberWidth = width;
    // An empty list gives 0 for both ends and a frameCount of 0; frameNumbers is never filled
    // here, so callers that need it set it themselves.
    sequence.firstNumber = numbers.empty() ? 0 : numbers.front();
    sequence.lastNumber = numbers.empty() ? 0 : numbers.back();
    sequence.frameCount = static_cast<int32_t>(numbers.size());
    for (int64_t number : numbers) {
        std::wstring digits = std::to_wstring(number);
        // Numbers already width digits long or longer stay as they are: 12 at width 4 becomes
        // 0012, while 12345 stays 12345.
        if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), L'0');
        sequence.framePaths.push_back(sequence.folder + L"\\" + prefix + digits + L".png");
    }
    sequence.loaded = true;
    return sequence;
}

inline std::vector<int64_t> NumbersFromTo(int64_t first, int64_t last) {
    std::vector<int64_t> numbers;
    // Returns an empty list when first is greater than last.
    for (int64_t n = first; n <= last; ++n) numbers.push_back(n);
    return numbers;
}
