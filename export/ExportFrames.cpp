#include "export/ExportFrames.h"

#include <cstdint>
#include <string>
#include "sequence/FrameName.h"

namespace {

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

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

ExportSpan ExportSpanOf(const SequenceRecord& sequence, const ExportOptions& options) {
    ExportSpan span;
    const int64_t count = sequence.frameCount;
    if (count <= 0) return span;

    // 64-bit throughout: a typed INT_MIN or INT_MAX must not wrap.
    const int64_t first = sequence.firstNumber;
    const int64_t start = options.rangeStart > 0 ? options.rangeStart : first;
    const int64_t end = options.rangeEnd > 0 ? options.rangeEnd : int64_t{sequence.lastNumber};
    const int64_t firstIndex = Clamp(start - first, 0, count - 1);
    int64_t lastIndex = Clamp(end - first, 0, count - 1);
    if (lastIndex < firstIndex) lastIndex = firstIndex;

    span.firstIndex = static_cast<int32_t>(firstIndex);
    span.lastIndex = static_cast<int32_t>(lastIndex);
    // Never above max(start, first), so it stays within 32 bits.
    span.startNumber = static_cast<int32_t>(first + firstIndex);
    span.frameTotal = static_cast<int32_t>(lastIndex - firstIndex + 1);
    return span;
}

bool PatternCoversSpan(const SequenceRecord& sequence, const ExportSpan& span, FramePathRule rule) {
    if (span.frameTotal <= 0 || span.firstIndex < 0 || span.lastIndex < span.firstIndex) return false;
    if (static_cast<size_t>(span.lastIndex) >= sequence.framePaths.size()) return false;

    // FFmpeg reads folder, separator, prefix<counter>extension for
    // consecutive numbers and stops at the first name that is not there, so
    // each frame of the span has to be exactly the name it will ask for.
    const std::wstring head = sequence.folder + rule.separator + sequence.prefix;
    std::wstring expected;
    for (int64_t index = span.firstIndex; index <= span.lastIndex; ++index) {
        const int64_t number = int64_t{span.startNumber} + (index - span.firstIndex);
        if (number > INT32_MAX) return false;  // past what FFmpeg's counter can hold
        const std::wstring& path = sequence.framePaths[static_cast<size_t>(index)];
        // A width longer than the path itself cannot match; don't build it.
        if (sequence.numberWidth > 0 && static_cast<size_t>(sequence.numberWidth) > path.size()) return false;
        expected = head;
        expected += CounterText(number, sequence.numberWidth);
        expected += sequence.extension;
        if (rule.ignoresCase ? !EqualsIgnoringAsciiCase(path, expected) : path != expected) return false;
    }
    return true;
}

bool NeedsFrameList(const SequenceRecord& sequence, const ExportOptions& options, FramePathRule rule) {
    if (sequence.framePaths.empty()) return false;  // nothing a list could name
    if (sequence.explicitList) return true;
    // A single picture is opened by its own name.
    if (sequence.frameCount <= 1) return false;
    return !PatternCoversSpan(sequence, ExportSpanOf(sequence, options), rule);
}
