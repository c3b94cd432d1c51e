#include "export/BurnIn.h"

#include <algorithm>
#include <cstdio>

#include "export/FrameListText.h"
#include "sequence/FrameNumbers.h"

const wchar_t* const burnInLabels[kBurnInCount] = {L"None", L"Frame number", L"Frame number and file name"};

namespace {

// Between the number and the file name.
const wchar_t kNameGap[] = L"   ";

// drawtext's expansion takes '%' as the start of a function and '\' as an
// escape; everything else of a name is drawn as it is.
std::wstring ExpansionLiteral(const std::wstring& text) {
    std::wstring literal;
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'%') literal += L'\\';
        literal += c;
    }
    return literal;
}

// The file's own name: after the sequence's folder when the path is in it
// (a '\\' is part of a name on Linux), else after the last separator.
std::wstring NameOfPath(const std::wstring& path, const std::wstring& folder) {
    if (!folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
        (path[folder.size()] == L'/' || path[folder.size()] == L'\\'))
        return path.substr(folder.size() + 1);
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The number FFmpeg's own counter spells, as the pattern names frames.
std::wstring Counter(int64_t number, int32_t width) {
    const bool negative = number < 0;
    std::wstring digits = std::to_wstring(negative ? -number : number);
    const size_t sign = negative ? 1 : 0;
    if (width > 0 && digits.size() + sign < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size() - sign, L'0');
    return negative ? L"-" + digits : digits;
}

// drawtext's n is the frame's place in the video; offset turns it into the
// file's number.
std::wstring CountedNumber(int64_t offset, int32_t width) {
    std::wstring expression = L"n";
    if (offset > 0) expression += L"+" + std::to_wstring(offset);
    if (offset < 0) expression += std::to_wstring(offset);
    std::wstring text = L"%{eif:" + expression + L":d";
    if (width > 0) text += L":" + std::to_wstring(width);
    return text + L"}";
}

std::wstring SecondsText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", seconds < 0 ? 0.0 : seconds);
    std::wstring wide;
    // Whatever the locale's decimal mark, sendcmd reads a point.
    for (const char* c = text; *c; ++c) wide += (*c >= '0' && *c <= '9') ? static_cast<wchar_t>(*c) : L'.';
    return wide;
}

}  // namespace

std::vector<BurnInRun> BurnInRuns(const SequenceRecord& sequence, const ExportSpan& span,
                                  const std::vector<int64_t>& frameTimes, int32_t burnInIndex) {
    std::vector<BurnInRun> runs;
    if (burnInIndex != kBurnInFrame && burnInIndex != kBurnInFrameAndName) return runs;
    if (span.frameTotal <= 0) return runs;
    const bool withName = burnInIndex == kBurnInFrameAndName;
    bool counting = false;
    int64_t countingOffset = 0;
    int64_t time = 0;
    for (int32_t index = span.firstIndex; index <= span.lastIndex; ++index) {
        const size_t place = static_cast<size_t>(index - span.firstIndex);
        const int64_t times = place < frameTimes.size() ? std::max<int64_t>(frameTimes[place], 1) : 1;
        const int64_t number = NumberOfFrame(sequence, index);
        const std::wstring counter = Counter(number, sequence.numberWidth);
        const std::wstring name = static_cast<size_t>(index) < sequence.framePaths.size()
                                      ? NameOfPath(sequence.framePaths[static_cast<size_t>(index)], sequence.folder)
                                      : sequence.prefix + counter + sequence.extension;
        // A name the pattern spells can be counted along with its number.
        const bool countable = !withName || name == sequence.prefix + counter + sequence.extension;
        const int64_t offset = number - time;
        if (times == 1 && countable) {
            if (!counting || offset != countingOffset) {
                std::wstring text = CountedNumber(offset, 0);
                if (withName)
                    text += kNameGap + ExpansionLiteral(sequence.prefix) + CountedNumber(offset, sequence.numberWidth) +
                            ExpansionLiteral(sequence.extension);
                runs.push_back(BurnInRun{time, text});
                counting = true;
                countingOffset = offset;
            }
        } else {
            // Held over a hole, or a name of its own: the text as it is.
            std::wstring text = std::to_wstring(number);
            if (withName) text += kNameGap + ExpansionLiteral(name);
            runs.push_back(BurnInRun{time, text});
            counting = false;
        }
        time += times;
    }
    return runs;
}

std::wstring BurnInScriptText(const std::vector<BurnInRun>& runs, double frameDuration) {
    std::wstring script;
    for (size_t i = 0; i < runs.size(); ++i) {
        // Each change waits half a frame before its frame, so a timestamp a
        // hair early or late still falls inside its own interval.
        const double start = i == 0 ? 0.0 : (static_cast<double>(runs[i].firstFrameTime) - 0.5) * frameDuration;
        const std::wstring end =
            i + 1 < runs.size() ? SecondsText((static_cast<double>(runs[i + 1].firstFrameTime) - 0.5) * frameDuration)
                                : L"2147483647";
        script += SecondsText(start) + L"-" + end + L" [enter] drawtext reinit " +
                  QuotedForFfmpeg(L"text=" + QuotedForFfmpeg(runs[i].text)) + L";\n";
    }
    return script;
}

BurnInPlan PlanBurnIn(const SequenceRecord& sequence, const ExportSpan& span, const std::vector<int64_t>& frameTimes,
                      const ExportOptions& options) {
    BurnInPlan plan;
    const std::vector<BurnInRun> runs = BurnInRuns(sequence, span, frameTimes, options.burnInIndex);
    if (runs.empty()) return plan;
    plan.firstText = runs.front().text;
    if (runs.size() > 1) plan.script = BurnInScriptText(runs, FrameDuration(FrameRateArgument(options.fpsIndex)));
    return plan;
}

std::wstring QuotedForFfmpeg(const std::wstring& text) {
    std::wstring quoted = L"'";
    for (wchar_t c : text) {
        if (c == L'\'') {
            quoted += L"'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + L"'";
}

int BurnInFontSize(uint32_t videoHeight) {
    if (videoHeight == 0) return 16;
    return std::max(10, static_cast<int>((videoHeight + 20) / 40));
}

std::wstring BurnInFilters(const BurnInFiles& files, uint32_t videoHeight) {
    const int size = BurnInFontSize(videoHeight);
    const int border = std::max(2, size / 4);
    const int margin = border + std::max(2, size / 2);
    // The options of one filter are quoted once as a whole for the graph, so
    // each value inside is quoted once for the option parser.
    std::wstring options = L"fontfile=" + QuotedForFfmpeg(files.fontPath) + L":text=" + QuotedForFfmpeg(files.firstText) +
                           L":fontsize=" + std::to_wstring(size) +
                           L":fontcolor=white:box=1:boxcolor=black@0.6:boxborderw=" + std::to_wstring(border) +
                           L":x=" + std::to_wstring(margin) + L":y=" + std::to_wstring(margin);
    std::wstring filters;
    if (!files.scriptPath.empty()) filters = L"sendcmd=" + QuotedForFfmpeg(L"f=" + QuotedForFfmpeg(files.scriptPath)) + L",";
    return filters + L"drawtext=" + QuotedForFfmpeg(options);
}
