/*
 * Decides which files form a sequence without touching the disk. Detection begins a FamilyScan,
 * offers it each listed name and finishes it into a record. The scan keeps matching names, split
 * into frames and empty files, and tallies their paddings so that the finish can pick one width.
 * AssembleSelection instead takes the user's chosen files as they are and orders them by number or
 * by path.
 */
#include "sequence/SequenceDecision.h"

#include <algorithm>
#include <cstdint>
#include <utility>

FamilyScan BeginFamilyScan(const std::wstring& folder, const FrameName& chosen) {
    FamilyScan scan;
    scan.folder = folder;
    scan.chosen = chosen;
    return scan;
}

void OfferListedName(FamilyScan& scan, const std::wstring& name, bool isDirectory, bool isEmpty) {
    if (isDirectory) return;
    const FrameName parsed = ParseFrameName(name);
    if (!parsed.hasNumber) return;
    // Only prefix and extension are matched here. The digits are judged at the finish, once every
    // padding in the listing is known.
    if (!EqualsIgnoringAsciiCase(parsed.prefix, scan.chosen.prefix)) return;
    if (!EqualsIgnoringAsciiCase(parsed.extension, scan.chosen.extension)) return;
    const DigitRun digits = DigitRunOf(parsed.digits.c_str(), parsed.digitCount);
    // Empty files add their padding to the tally too, so they weigh on the width just as real
    // frames do.
    scan.paddings.Add(digits);
    (isEmpty ? scan.emptyEntries : scan.entries).push_back({parsed.number, digits, scan.folder + L"\\" + name});
}

SequenceRecord FinishFamilyScan(FamilyScan&& scan) {
    SequenceRecord record;
    record.folder = std::move(scan.folder);
    record.prefix = scan.chosen.prefix;
    record.extension = scan.chosen.extension;
    // For example, a chosen f_1000 (unpadded, 4 digits) among f_0001 ... f_0999 gets width 4, and
    // f_1000 still spells itself at that width.
    const int32_t width =
        scan.paddings.WidthFor(DigitRunOf(scan.chosen.digits.c_str(), scan.chosen.digitCount));
    const auto otherWidth = [width](const FrameEntry& entry) { return !SpelledAtWidth(entry.digits, width); };
    std::vector<FrameEntry>& entries = scan.entries;
    // With width 4, f_001 (three digits, padded) is dropped here and f_10000 (five digits,
    // unpadded) is kept.
    entries.erase(std::remove_if(entries.begin(), entries.end(), otherWidth), entries.end());
    // A numbered chosen name can still end here when no listed file matched. The record then keeps
    // folder, prefix and extension, but loaded stays false.
    if (entries.empty()) return record;

    std::sort(entries.begin(), entries.end(),
              [](const FrameEntry& a, const FrameEntry& b) { return a.number < b.number; });
    record.numberWidth = width;
    record.firstNumber = entries.front().number;
    record.lastNumber = entries.back().number;
    // Empty files of the sequence's width only widen the number range, so one past either end
    // leaves a hole there rather than shortening the sequence. They never become frames.
    for (const FrameEntry& empty : scan.emptyEntries) {
        if (otherWidth(empty)) continue;
        record.firstNumber = std::min(record.firstNumber, empty.number);
        record.lastNumber = std::max(record.lastNumber, empty.number);
    }
    record.frameCount = static_cast<int32_t>(entries.size());
    record.framePaths.reserve(entries.size());
    record.frameNumbers.reserve(entries.size());
    for (FrameEntry& entry : entries) {
        record.framePaths.push_back(std::move(entry.path));
        record.frameNumbers.push_back(entry.number);
    }
    record.loaded = true;
    return record;
}

SequenceRecord SinglePictureRecord(const std::wstring& folder, const FrameName& chosen,
                                   const std::wstring& path) {
    SequenceRecord record;
    record.folder = folder;
    record.prefix = chosen.prefix;
    record.extension = chosen.extension;
    record.frameCount = 1;
    // A picture without a number is the first and only frame of its sequence.
    record.firstNumber = 1;
    record.lastNumber = 1;
    // frameNumbers stays empty, so this one frame is counted by position from firstNumber.
    record.framePaths.push_back(path);
    record.loaded = true;
    return record;
}

namespace {

struct AcceptedFile {
    std::wstring path;
    int64_t number = 0;
    bool hasNumber = false;
};

}  // namespace

SequenceRecord AssembleSelection(const std::wstring& folder, const std::vector<SelectedFile>& files) {
    SequenceRecord record;
    record.folder = folder;

    std::vector<AcceptedFile> accepted;
    for (const SelectedFile& file : files) {
        const FrameName parsed = ParseFrameName(file.name);
        // Prefix, extension and numberWidth come from the first accepted file in the given order,
        // not from the first file after sorting.
        if (!IsImageExtension(parsed.extension) || file.empty) continue;
        if (accepted.empty()) {
            record.prefix = parsed.prefix;
            record.extension = parsed.extension;
            record.numberWidth = parsed.digitCount;
        }
        accepted.push_back({file.path, parsed.number, parsed.hasNumber});
    }
    if (accepted.empty()) return record;

    const bool allNumbered = std::all_of(accepted.begin(), accepted.end(),
                                         [](const AcceptedFile& f) { return f.hasNumber; });
    const int32_t count = static_cast<int32_t>(accepted.size());
    bool consecutive = allNumbered;
    if (allNumbered) {
        std::sort(accepted.begin(), accepted.end(),
                  [](const AcceptedFile& a, const AcceptedFile& b) { return a.number < b.number; });
        record.firstNumber = accepted.front().number;
        record.lastNumber = accepted.back().number;
        for (size_t i = 1; i < accepted.size() && consecutive; ++i) {
            // The INT64_MAX test keeps number + 1 from overflowing. Any gap or duplicate ends the
            // run: 3, 4, 6 sets consecutive to false, and so does f1 beside f01.
            consecutive = accepted[i - 1].number < INT64_MAX && accepted[i].number == accepted[i - 1].number + 1;
        }
    } else {
        // wchar_t comparison is ordinal code-unit order on Windows (UTF-16).
        std::sort(accepted.begin(), accepted.end(),
                  [](const AcceptedFile& a, const AcceptedFile& b) { return a.path < b.path; });
        // Once any name lacks a number, frames are counted by position, so four files give the
        // numbers 0 ... 3.
        record.firstNumber = 0;
        record.lastNumber = count - 1;
    }

    record.frameCount = count;
    record.framePaths.reserve(accepted.size());
    for (AcceptedFile& file : accepted) {
        record.framePaths.push_back(std::move(file.path));
        if (allNumbered) record.frameNumbers.push_back(file.number);
    }
    // Set for a gap, a duplicate or a list ordered by path: cases where no run of single steps
    // covers the frames.
    record.explicitList = !consecutive;
    record.loaded = true;
    return record;
}
