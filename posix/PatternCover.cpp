#include "posix/PatternCover.h"

#include <cstdint>
#include <string>

namespace {

// The name FFmpeg's counter field spells for one number: printf's "%0Nd"
// (the width counts a minus sign), or "%d" when the width is 0 or less.
std::wstring CounterText(int64_t number, int32_t width) {
    const bool negative = number < 0;
    std::wstring digits = std::to_wstring(negative ? -number : number);
    const size_t signWidth = negative ? 1 : 0;
    if (width > 0 && digits.size() + signWidth < static_cast<size_t>(width)) {
        digits.insert(0, static_cast<size_t>(width) - digits.size() - signWidth, L'0');
    }
    return negative ? L"-" + digits : digits;
}

}  // namespace

bool PosixPatternCoversSpan(const SequenceRecord& sequence, const ExportSpan& span) {
    if (span.frameTotal <= 0 || span.firstIndex < 0 || span.lastIndex < span.firstIndex) return false;
    if (static_cast<size_t>(span.lastIndex) >= sequence.framePaths.size()) return false;

    // FFmpeg opens folder/prefix<counter>extension for consecutive numbers and
    // stops at the first name that is not there, so each frame of the span has
    // to be exactly the name it will ask for.
    const std::wstring head = sequence.folder + L"/" + sequence.prefix;
    std::wstring expected;
    for (int64_t index = span.firstIndex; index <= span.lastIndex; ++index) {
        const int64_t number = int64_t{span.startNumber} + (index - span.firstIndex);
        if (number > INT32_MAX) return false;  // past what FFmpeg's counter can hold
        const std::wstring& path = sequence.framePaths[static_cast<size_t>(index)];
        if (sequence.numberWidth > 0 && static_cast<size_t>(sequence.numberWidth) > path.size()) return false;
        expected = head;
        expected += CounterText(number, sequence.numberWidth);
        expected += sequence.extension;
        if (path != expected) return false;
    }
    return true;
}

bool PosixNeedsFrameList(const SequenceRecord& sequence, const ExportOptions& options) {
    if (sequence.framePaths.empty()) return false;  // nothing a list could name
    if (sequence.explicitList) return true;
    if (sequence.frameCount <= 1) return false;     // a single picture is opened by its own name
    return !PosixPatternCoversSpan(sequence, ExportSpanOf(sequence, options));
}
