/*
 * Builds the texts the main window shows from sequence records, frame counts, progress figures and
 * format indices, without touching any window. Parts of a line are joined by kSeparator, counts
 * get their singular or plural word through Counted, and names come from the sequence prefix
 * through NameOr with a fallback word when the prefix leaves none.
 */
#include "app/WindowTexts.h"

#include <algorithm>

#include "app/MissingFrameTexts.h"
#include "export/ExportOptions.h"
#include "sequence/FrameName.h"

namespace {

// Two spaces, the "│" the header's examples show, and two spaces.
const std::wstring kSeparator = L"  \u2502  ";
// The title bar's text buffer is 256 characters; a longer name is cut to fit.
const size_t kTitleLimit = 255;

// "1 frame", "2 frames".
std::wstring Counted(int64_t count, const wchar_t* one, const wchar_t* many) {
    // Only exactly 1 takes the singular word: 0 gives "0 frames".
    return std::to_wstring(count) + L" " + (count == 1 ? one : many);
}

std::wstring NameOr(const std::wstring& prefix, const wchar_t* fallback) {
    // DisplayStem may leave nothing of the prefix; the caller's fallback word then stands in its
    // place.
    const std::wstring stem = DisplayStem(prefix);
    return stem.empty() ? fallback : stem;
}

}  // namespace

std::wstring SummaryLine(const SequenceRecord& sequence, const std::vector<FrameHole>& holes) {
    std::wstring count = sequence.explicitList ? Counted(sequence.frameCount, L"file (selected)", L"files (selected)")
                                               : Counted(sequence.frameCount, L"frame", L"frames");
    if (!holes.empty()) count += kSeparator + MissingSummaryText(holes);
    // Drops the first character, so ".png" shows as "png"; an empty extension leaves the last
    // field empty after its separator.
    const std::wstring extension = sequence.extension.empty() ? L"" : sequence.extension.substr(1);
    return NameOr(sequence.prefix, L"(unnamed)") + kSeparator + count + kSeparator +
           std::to_wstring(sequence.imageWidth) + L"x" + std::to_wstring(sequence.imageHeight) + kSeparator +
           extension;
}

std::wstring SummaryWithSound(const std::wstring& summary, const std::wstring& soundPart) {
    // With no summary the sound part stands alone, with no leading separator.
    return summary.empty() ? soundPart : summary + kSeparator + soundPart;
}

std::wstring WindowTitle(const SequenceRecord& sequence) {
    const std::wstring tail = L" (" + Counted(sequence.frameCount, L"frame", L"frames") + L")";
    const std::wstring head = L"Kadrix v2 \u2014 ";
    std::wstring name = NameOr(sequence.prefix, L"sequence");
    // Example: head is 12 characters and " (240 frames)" is 13, so room is 255 - 12 - 13 = 230,
    // and a 300-character name becomes 229 characters plus the ellipsis.
    const size_t room = kTitleLimit - head.size() - tail.size();
    if (name.size() > room) name = name.substr(0, room - 1) + L"\u2026";
    return head + name + tail;
}

std::wstring SelectedFilesPathText(const std::wstring& folder, int32_t frameCount) {
    return folder + L"  (" + std::to_wstring(frameCount) + L" files selected)";
}

std::wstring SelectedFilesStatus(int32_t frameCount) {
    return L"Loaded " + Counted(frameCount, L"selected file", L"selected files") + L" as sequence.";
}

int32_t ProgressPercent(int32_t framesDone, int32_t frameTotal) {
    // A total of 0 or less gives -1 rather than dividing by it.
    if (frameTotal <= 0) return -1;
    // Multiplied in 64 bits so that large frame counts times 100 cannot overflow; truncates, so
    // 199 of 200 gives 99, and the cap keeps 250 of 200 at 100.
    const int64_t percent = static_cast<int64_t>(framesDone) * 100 / frameTotal;
    return static_cast<int32_t>(std::min<int64_t>(percent, 100));
}

std::wstring ProgressText(int32_t framesDone, int32_t frameTotal, const ProgressEstimate& estimate) {
    std::wstring text = L"Encoding... " + std::to_wstring(ProgressPercent(framesDone, frameTotal)) + L"%  (frame " +
                        std::to_wstring(framesDone) + L" / " + std::to_wstring(frameTotal) + L")";
    if (estimate.known) {
        text += L"  " + FramesPerSecondText(estimate.framesPerSecond) + L" fps, " + ClockText(estimate.secondsLeft) +
                L" left";
    }
    return text;
}

int32_t SaveFormat(int32_t formatIndex) {
    // Negative indices and indices from kFormatCount up fall back to MP4.
    return formatIndex >= 0 && formatIndex < kFormatCount ? formatIndex : kFormatMp4;
}

std::wstring ProposedOutputName(const std::wstring& prefix, int32_t formatIndex) {
    return NameOr(prefix, L"output") + FormatExtension(SaveFormat(formatIndex));
}

std::vector<std::wstring> SortedUniquePaths(std::vector<std::wstring> paths) {
    std::sort(paths.begin(), paths.end());
    // std::unique drops only neighbouring equals, hence the sort first; paths that differ only in
    // case stay apart.
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

