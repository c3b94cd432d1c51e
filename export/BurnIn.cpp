#include "export/BurnIn.h"

#include <algorithm>
#include <cstdio>

#include "export/FrameListText.h"
#include "export/VideoSize.h"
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

// Frame numbers are 64-bit, and drawtext's eif converts to a 32-bit int (past
// it FFmpeg logs an error, draws nothing and still ends well). A number of ten
// digits or more is drawn as its leading digits, fixed for the run, and its
// last nine, counted.
constexpr int64_t kCountedPart = 1000000000;
constexpr int32_t kCountedDigits = 9;

std::wstring Term(int64_t value) {
    if (value > 0) return L"+" + std::to_wstring(value);
    if (value < 0) return std::to_wstring(value);
    return L"";
}

std::wstring Eif(const std::wstring& expression, int32_t width) {
    std::wstring text = L"%{eif:" + expression + L":d";
    if (width > 0) text += L":" + std::to_wstring(width);
    return text + L"}";
}

// The frame's time in frame times, whole. Its place (n) would not do: a frame
// FFmpeg cannot decode is left out of the places, and every later number
// would be one too low.
std::wstring FrameTimeExpression(const std::wstring& rate) { return L"trunc(t*" + rate + L"+0.5)"; }

// The number of the frame at each time of a run: time + offset, drawn as
// the pattern names frames (width, 0 for none). Every number of one run has
// the same leading part (number / kCountedPart).
std::wstring CountedNumber(int64_t offset, int64_t leading, int32_t width, const std::wstring& rate) {
    const std::wstring time = FrameTimeExpression(rate);
    if (leading == 0) return Eif(time + Term(offset), width);
    if (leading > 0) {
        return Counter(leading, std::max(width - kCountedDigits, 0)) +
               Eif(time + Term(offset - leading * kCountedPart), kCountedDigits);
    }
    // Negative: the last nine digits count down as the time goes on.
    return L"-" + Counter(-leading, std::max(width - 1 - kCountedDigits, 0)) +
           Eif(std::to_wstring(leading * kCountedPart - offset) + L"-" + time, kCountedDigits);
}

bool IsHighSurrogate(wchar_t c) { return static_cast<uint32_t>(c) >= 0xD800 && static_cast<uint32_t>(c) <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return static_cast<uint32_t>(c) >= 0xDC00 && static_cast<uint32_t>(c) <= 0xDFFF; }

std::wstring SecondsText(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", seconds < 0 ? 0.0 : seconds);
    std::wstring wide;
    // Whatever the locale's decimal mark, sendcmd reads a point.
    for (const char* c = text; *c; ++c) wide += (*c >= '0' && *c <= '9') ? static_cast<wchar_t>(*c) : L'.';
    return wide;
}

}  // namespace

std::wstring DrawableName(const std::wstring& name) {
    const bool wide32 = sizeof(wchar_t) == 4;
    std::wstring drawable;
    drawable.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        const uint32_t code = static_cast<uint32_t>(c);
        if (wide32 && code >= 0xDC80 && code <= 0xDCFF) {
            // A byte of a name that is not UTF-8: such names are most often Latin-1.
            const uint32_t byte = code - 0xDC00;
            drawable += byte >= 0xA0 ? static_cast<wchar_t>(byte) : L'\uFFFD';
        } else if (!wide32 && IsHighSurrogate(c) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
            drawable += c;
            drawable += name[++i];
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c) || code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            drawable += L'\uFFFD';
        } else {
            drawable += c;
        }
    }
    return drawable;
}

std::wstring MiddleShortened(const std::wstring& name, size_t limit) {
    if (name.size() <= limit) return name;
    if (limit <= 1) return L"\u2026";
    const size_t kept = limit - 1;
    size_t head = kept / 2;
    size_t tail = kept - head;
    // Never half of a UTF-16 pair.
    if (head > 0 && IsHighSurrogate(name[head - 1])) --head;
    if (tail > 0 && IsLowSurrogate(name[name.size() - tail])) --tail;
    return name.substr(0, head) + L"\u2026" + name.substr(name.size() - tail);
}

std::vector<BurnInRun> BurnInRuns(const SequenceRecord& sequence, const ExportSpan& span,
                                  const std::vector<int64_t>& frameTimes, int32_t burnInIndex,
                                  const std::wstring& rate, size_t nameLimit) {
    std::vector<BurnInRun> runs;
    if (burnInIndex != kBurnInFrame && burnInIndex != kBurnInFrameAndName) return runs;
    if (span.frameTotal <= 0) return runs;
    const bool withName = burnInIndex == kBurnInFrameAndName;
    const std::wstring prefix = DrawableName(sequence.prefix);
    const std::wstring extension = DrawableName(sequence.extension);
    bool counting = false;
    int64_t countingOffset = 0;
    int64_t countingLeading = 0;
    std::wstring countingPrefix;
    int64_t time = 0;
    for (int32_t index = span.firstIndex; index <= span.lastIndex; ++index) {
        const size_t place = static_cast<size_t>(index - span.firstIndex);
        const int64_t times = place < frameTimes.size() ? std::max<int64_t>(frameTimes[place], 1) : 1;
        const int64_t number = NumberOfFrame(sequence, index);
        const std::wstring counter = Counter(number, sequence.numberWidth);
        const std::wstring name = static_cast<size_t>(index) < sequence.framePaths.size()
                                      ? NameOfPath(sequence.framePaths[static_cast<size_t>(index)], sequence.folder)
                                      : sequence.prefix + counter + sequence.extension;
        // A name the pattern spells can be counted along with its number;
        // shortened, it loses characters of its prefix only.
        const bool countable = !withName || name == sequence.prefix + counter + sequence.extension;
        const size_t aroundPrefix = counter.size() + extension.size();
        const std::wstring shownPrefix =
            prefix.size() + aroundPrefix <= nameLimit
                ? prefix
                : MiddleShortened(prefix, nameLimit > aroundPrefix ? nameLimit - aroundPrefix : 1);
        const std::wstring shownName = countable ? shownPrefix + counter + extension
                                                 : MiddleShortened(DrawableName(name), nameLimit);
        const std::wstring shown = withName ? std::to_wstring(number) + kNameGap + shownName : std::to_wstring(number);
        const int64_t offset = number - time;
        const int64_t leading = number / kCountedPart;
        if (times == 1 && countable) {
            if (!counting || offset != countingOffset || leading != countingLeading || shownPrefix != countingPrefix) {
                std::wstring text = CountedNumber(offset, leading, 0, rate);
                if (withName)
                    text += kNameGap + ExpansionLiteral(shownPrefix) +
                            CountedNumber(offset, leading, sequence.numberWidth, rate) + ExpansionLiteral(extension);
                runs.push_back(BurnInRun{time, text, shown, shown});
                counting = true;
                countingOffset = offset;
                countingLeading = leading;
                countingPrefix = shownPrefix;
            } else {
                runs.back().shownLast = shown;
            }
        } else {
            // Held over a hole, or a name of its own: the text as it is.
            std::wstring text = std::to_wstring(number);
            if (withName) text += kNameGap + ExpansionLiteral(shownName);
            runs.push_back(BurnInRun{time, text, shown, shown});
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

namespace {

// Pixels, rounded up, with half a pixel a character for drawtext's whole-pixel
// steps. A character the font lacks is taken as one em (its box).
double TextWidth(const std::wstring& text, int fontSize, const FontAdvances& font) {
    double units = 0;
    size_t count = 0;
    for (char32_t c : CodePoints(text)) {
        const auto width = font.widths.find(c);
        units += width != font.widths.end() ? width->second : font.unitsPerEm;
        ++count;
    }
    return units * fontSize / font.unitsPerEm + 0.5 * static_cast<double>(count);
}

bool LabelsFit(const std::vector<BurnInRun>& runs, int fontSize, const FontAdvances& font, uint32_t videoWidth) {
    const double room = static_cast<double>(videoWidth) - 2.0 * BurnInMargin(fontSize);
    for (const BurnInRun& run : runs) {
        if (TextWidth(run.shownFirst, fontSize, font) > room || TextWidth(run.shownLast, fontSize, font) > room)
            return false;
    }
    return true;
}

// The longest name a label can hold.
constexpr size_t kLongestName = 1024;

}  // namespace

BurnInPlan PlanBurnIn(const SequenceRecord& sequence, const ExportSpan& span, const std::vector<int64_t>& frameTimes,
                      const ExportOptions& options, const FontAdvances& font) {
    BurnInPlan plan;
    const std::wstring rate = FrameRateArgument(options.fpsIndex);
    std::vector<BurnInRun> runs = BurnInRuns(sequence, span, frameTimes, options.burnInIndex, rate);
    if (runs.empty()) return plan;
    const FrameSize video = ResizedFrame(sequence.imageWidth, sequence.imageHeight, options);
    if (font.unitsPerEm > 0 && video.width > 0 && video.height > 0) {
        const int usual = BurnInFontSize(video.height);
        // Smaller, but not so small that it cannot be read; past that the
        // names give way.
        const int smallest = std::min(usual, std::max(8, usual * 2 / 3));
        int size = usual;
        while (size > smallest && !LabelsFit(runs, size, font, video.width)) --size;
        if (!LabelsFit(runs, size, font, video.width) && options.burnInIndex == kBurnInFrameAndName) {
            size_t fits = 1, tooLong = kLongestName + 1;
            while (tooLong - fits > 1) {
                const size_t limit = fits + (tooLong - fits) / 2;
                if (LabelsFit(BurnInRuns(sequence, span, frameTimes, options.burnInIndex, rate, limit), size, font,
                              video.width)) {
                    fits = limit;
                } else {
                    tooLong = limit;
                }
            }
            runs = BurnInRuns(sequence, span, frameTimes, options.burnInIndex, rate, fits);
        }
        plan.fontSize = size;
    }
    plan.firstText = runs.front().text;
    if (runs.size() > 1) plan.script = BurnInScriptText(runs, FrameDuration(rate));
    return plan;
}

std::wstring BurnInCharacters(const SequenceRecord& sequence, const ExportSpan& span,
                              const std::vector<int64_t>& frameTimes, const ExportOptions& options) {
    std::wstring characters;
    const std::vector<BurnInRun> runs =
        BurnInRuns(sequence, span, frameTimes, options.burnInIndex, FrameRateArgument(options.fpsIndex));
    if (runs.empty()) return characters;
    // Every digit and the sign, for the numbers between a run's ends, and
    // the ellipsis of a shortened name.
    std::u32string all = U"0123456789- \u2026";
    for (const BurnInRun& run : runs) all += CodePoints(run.shownFirst) + CodePoints(run.shownLast);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    for (char32_t c : all) {
        if (sizeof(wchar_t) == 2 && c > 0xFFFF) {
            characters += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            characters += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            characters += static_cast<wchar_t>(c);
        }
    }
    return characters;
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

namespace {
int BoxBorder(int fontSize) { return std::max(2, fontSize / 4); }
}  // namespace

int BurnInMargin(int fontSize) { return BoxBorder(fontSize) + std::max(2, fontSize / 2); }

std::wstring BurnInFilters(const BurnInFiles& files, uint32_t videoHeight) {
    const int size = files.fontSize > 0 ? files.fontSize : BurnInFontSize(videoHeight);
    const int border = BoxBorder(size);
    const int margin = BurnInMargin(size);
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

std::wstring BurnInNotDrawnText(const std::vector<std::string>& ffmpegLines) {
    // drawtext is quiet while it draws; any line of its own is trouble.
    const std::string tag = "[Parsed_drawtext_";
    for (const std::string& line : ffmpegLines) {
        const size_t at = line.find(tag);
        if (at == std::string::npos) continue;
        std::string said = line.substr(at);
        // Its object's address says nothing to the reader.
        const size_t address = said.find(" @ ");
        const size_t close = said.find(']');
        if (address != std::string::npos && close != std::string::npos && address < close) said.erase(address, close - address);
        std::wstring text;
        for (char c : said) text += (c >= 0x20 && c < 0x7F) ? static_cast<wchar_t>(c) : L'?';
        return L"FFmpeg did not draw the frame numbers: " + text + L" Nothing was exported.";
    }
    return L"";
}
