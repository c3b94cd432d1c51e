#include "export/ExportFrames.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include "sequence/FrameName.h"
#include "sequence/FrameNumbers.h"

namespace {

// FFmpeg's pattern reader spells the counter into a 20-byte buffer: a
// %020d (or wider) pattern finds no file at all, so such names go through a
// frame list.
const int32_t kPatternWidthLimit = 19;

// FFmpeg's pattern reader spells each file's path into a buffer of 1,024
// bytes: a longer path is "no such file" to it, so such frames go through a
// frame list, whose reader takes paths of any length. The room kept is for
// the extended-length prefix the Windows program puts before a long path.
const size_t kPatternPathBytes = 1023;
const size_t kExtendedPrefixBytes = 8;

size_t Utf8Bytes(const std::wstring& text) {
    size_t bytes = 0;
    for (wchar_t c : text) {
        const uint32_t unit = static_cast<uint32_t>(c);
        // A surrogate pair (Windows) is 4 bytes, 2 for each half.
        bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : (unit >= 0xD800 && unit <= 0xDFFF) ? 2 : unit < 0x10000 ? 3 : 4;
    }
    return bytes;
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
    if (sequence.frameCount <= 0) return span;

    const bool exact = options.rangeExact;
    const int64_t start = exact || options.rangeStart > 0 ? options.rangeStart : sequence.firstNumber;
    const int64_t end = exact || options.rangeEnd > 0 ? options.rangeEnd : sequence.lastNumber;
    // Exactly as the timeline's markers take the same two numbers.
    const FrameIndexRange indexes = TypedRangeIndexes(sequence, start, end);

    span.firstIndex = indexes.first;
    span.lastIndex = indexes.last;
    span.startNumber = NumberOfFrame(sequence, indexes.first);
    span.frameTotal = indexes.last - indexes.first + 1;
    span.fromNumber = span.startNumber;
    span.toNumber = NumberOfFrame(sequence, indexes.last);
    // Only the sequence's ends can lie beyond its frames: numbers typed in a
    // hole between frames move onto a frame, as the timeline moves them.
    const int64_t low = std::min(start, end);
    const int64_t high = std::max(start, end);
    if (indexes.first == 0 && low < span.fromNumber) span.fromNumber = std::max(low, sequence.firstNumber);
    if (indexes.last == sequence.frameCount - 1 && high > span.toNumber) {
        span.toNumber = std::min(high, sequence.lastNumber);
    }
    return span;
}

std::vector<FrameHole> HolesOfSpan(const std::vector<FrameHole>& sequenceHoles, const ExportSpan& span) {
    std::vector<FrameHole> holes;
    if (span.frameTotal <= 0) return holes;
    if (span.fromNumber < span.startNumber) holes.push_back({span.firstIndex - 1, span.fromNumber, span.startNumber - 1});
    const std::vector<FrameHole> inside = HolesWithin(sequenceHoles, span.firstIndex, span.lastIndex);
    holes.insert(holes.end(), inside.begin(), inside.end());
    // A hole after the span's last frame lies inside only where toNumber
    // reaches past that frame: at the sequence's end.
    for (const FrameHole& hole : sequenceHoles) {
        if (hole.beforeIndex != span.lastIndex || hole.firstMissing > span.toNumber) continue;
        holes.push_back({span.lastIndex, hole.firstMissing, std::min(hole.lastMissing, span.toNumber)});
    }
    return holes;
}

bool PatternCoversSpan(const SequenceRecord& sequence, const ExportSpan& span, FramePathRule rule) {
    if (span.frameTotal <= 0 || span.firstIndex < 0 || span.lastIndex < span.firstIndex) return false;
    if (static_cast<size_t>(span.lastIndex) >= sequence.framePaths.size()) return false;
    if (sequence.numberWidth > kPatternWidthLimit) return false;

    // FFmpeg reads folder, separator, prefix<counter>extension for
    // consecutive numbers and stops at the first name that is not there, so
    // each frame of the span has to be exactly the name it will ask for.
    const std::wstring head = sequence.folder + rule.separator + sequence.prefix;
    std::wstring expected;
    for (int64_t index = span.firstIndex; index <= span.lastIndex; ++index) {
        // FFmpeg's start number and counter are C ints: a time stamp in
        // milliseconds (or anything past 2^31 - 1) goes through a list.
        if (span.startNumber > INT32_MAX - (index - span.firstIndex)) return false;
        const int64_t number = span.startNumber + (index - span.firstIndex);
        const std::wstring& path = sequence.framePaths[static_cast<size_t>(index)];
        // A width longer than the path itself cannot match; don't build it.
        if (sequence.numberWidth > 0 && static_cast<size_t>(sequence.numberWidth) > path.size()) return false;
        expected = head;
        expected += CounterText(number, sequence.numberWidth);
        expected += sequence.extension;
        if (rule.ignoresCase ? !EqualsIgnoringAsciiCase(path, expected) : path != expected) return false;
        if (Utf8Bytes(path) + kExtendedPrefixBytes > kPatternPathBytes) return false;
    }
    return true;
}

bool NeedsFrameList(const SequenceRecord& sequence, const ExportOptions& options, FramePathRule rule) {
    if (sequence.framePaths.empty()) return false;  // nothing a list could name
    if (sequence.explicitList) return true;
    // A single picture is opened by its own name.
    if (sequence.frameCount <= 1) return false;
    const ExportSpan span = ExportSpanOf(sequence, options);
    // A pattern stops short of the sequence's end with -vframes, and FFmpeg
    // closes the whole file when that count is reached, cutting off the
    // sound it still holds; a list ends the frames instead.
    if (options.sound.Attached() && span.frameTotal < sequence.frameCount) return true;
    return !PatternCoversSpan(sequence, span, rule);
}
