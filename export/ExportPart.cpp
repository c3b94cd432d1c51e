/*
 * Splits one export into numbered parts and checks the parts before they are joined. CutToPart
 * narrows the export's span and frame times to the positions PositionsOfPart gives one part. It
 * also fills a PartRecord that describes the whole export, and WithPartRecord puts that record
 * into the encoder's words as the video's comment, using PartRecordText. At join time,
 * ReadPartRecord gets each record back from FFmpeg's ffmetadata dump and refuses any whose check
 * hash does not match. JoinProblems then decides whether the parts found make one complete export
 * and sorts them into order, and SoundWordsForJoin builds the sound words from a record.
 */
#include "export/ExportPart.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <map>

#include "export/HeldFrames.h"
#include "export/SoundTrack.h"
#include "view/PlaybackClock.h"
#include "sequence/FrameNumbers.h"

namespace {

// Every record text starts with this mark; ReadPartRecord refuses a comment that does not begin
// with it.
const wchar_t kRecordMark[] = L"kadrix-part/1";

// n * k / count without overflow for any n a sequence can have.
int64_t Cut(int64_t n, int32_t k, int32_t count) {
    // The product is taken in 128 bits, so n * k cannot overflow before the division; with n >= 0
    // the result is floored and never above n. Example: n = 10, count = 3 gives 0, 3, 6 and 10 for
    // k = 0 to 3.
    return static_cast<int64_t>((static_cast<__int128>(n) * k) / count);
}

// Folds all eight bytes of value into hash, lowest byte first; callers widen each character or
// number to 64 bits before passing it in.
void Mix(uint64_t& hash, uint64_t value) {
    // FNV-1a over the value's bytes: cheap, and enough to tell two renders apart.
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xff;
        hash *= 1099511628211ull;
    }
}

uint64_t FingerprintOf(const SequenceRecord& sequence, const ExportSpan& span) {
    // The 64-bit FNV-1a offset basis; CheckOf starts from the same value.
    uint64_t hash = 14695981039346656037ull;
    // Hashes only indices that lie inside both the span and framePaths; each frame adds its path's
    // code units and then its number.
    for (int32_t i = span.firstIndex; i <= span.lastIndex && static_cast<size_t>(i) < sequence.framePaths.size();
         ++i) {
        for (wchar_t c : sequence.framePaths[static_cast<size_t>(i)]) Mix(hash, static_cast<uint64_t>(c));
        Mix(hash, static_cast<uint64_t>(NumberOfFrame(sequence, i)));
    }
    return hash;
}

// Gives the picture choices as one comparable text: the sanitized indices and sizes, then holdGaps
// as 0 or 1, each followed by a comma, then the EXR layer's bytes widened one to one. JoinProblems
// compares this text whole.
std::wstring ChoicesOf(const ExportOptions& options, bool holdGaps) {
    // Sanitizing first means two option sets that sanitize to the same values give the same text.
    const ExportOptions clean = SanitizedOptions(options);
    std::wstring text;
    for (int64_t value : {int64_t{clean.fpsIndex}, int64_t{clean.qualityIndex}, int64_t{clean.codecIndex},
                          int64_t{clean.presetIndex}, int64_t{clean.formatIndex}, int64_t{clean.gpuIndex},
                          int64_t{clean.alphaIndex}, int64_t{clean.sizeIndex}, int64_t{clean.fitWidth},
                          int64_t{clean.fitHeight}, int64_t{clean.burnInIndex}, int64_t{holdGaps ? 1 : 0}}) {
        text += std::to_wstring(value) + L",";
    }
    for (unsigned char c : clean.exrLayer) text += static_cast<wchar_t>(c);
    return text;
}

const wchar_t kCheckField[] = L" check=";

// Hashes text with the same FNV-1a as the fingerprint and writes the result as 16 lowercase hex
// digits; hex has room for those and the terminator.
std::wstring CheckOf(const std::wstring& text) {
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : text) Mix(hash, static_cast<uint64_t>(c));
    wchar_t hex[20];
    swprintf(hex, 20, L"%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// These characters stay as they are in the record. Space, '=' and '%' are not among them, so
// escaped values never split a word, never hold an '=' that ReadPartRecord would split on, and
// every '%' starts an escape.
bool Plain(wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'/' ||
           c == L'.' || c == L'_' || c == L'-' || c == L',';
}

std::wstring Escaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (Plain(c)) {
            out += c;
            continue;
        }
        wchar_t hex[12];
        // Every other code unit becomes '%' and six uppercase hex digits; for example, a space
        // (0x20) becomes %000020.
        swprintf(hex, 12, L"%%%06X", static_cast<unsigned>(c));
        out += hex;
    }
    return out;
}

// Reverses Escaped. Each '%' must be followed by exactly six characters from 0-9 or A-F, and
// lowercase is refused; a short or malformed escape fails the whole text and leaves out partly
// filled.
bool Unescaped(const std::wstring& text, std::wstring& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') {
            out += text[i];
            continue;
        }
        if (i + 7 > text.size()) return false;
        unsigned value = 0;
        for (size_t j = i + 1; j < i + 7; ++j) {
            const wchar_t c = text[j];
            const int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
            if (digit < 0) return false;
            value = value * 16 + static_cast<unsigned>(digit);
        }
        out += static_cast<wchar_t>(value);
        // Skips the six digits; the loop's own increment then steps past the last one.
        i += 6;
    }
    return true;
}

// Accepts an optional '-' followed by at least one decimal digit and nothing else: no '+', no
// spaces, no empty text and no text over 20 characters.
bool ReadNumber(const std::wstring& text, int64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    size_t i = text[0] == L'-' ? 1 : 0;
    if (i == text.size()) return false;
    int64_t result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        result = result * 10 + (text[i] - L'0');
    }
    value = text[0] == L'-' ? -result : result;
    return true;
}

// The comment's value from FFmpeg's ffmetadata dump, its escapes taken off;
// empty when the dump has none.
std::wstring CommentOf(const std::wstring& dump) {
    // Goes through the dump line by line; only a line that starts with the key can match.
    size_t at = 0;
    while (at < dump.size()) {
        size_t lineEnd = dump.find(L'\n', at);
        if (lineEnd == std::wstring::npos) lineEnd = dump.size();
        // Matroska names its tags in capitals.
        std::wstring key = dump.substr(at, std::min<size_t>(8, lineEnd - at));
        for (wchar_t& c : key) c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        // The key was lowercased, so the capital COMMENT= matches too; a line shorter than eight
        // characters gives a shorter key and never matches.
        if (key == L"comment=") {
            std::wstring value;
            for (size_t i = at + 8; i < dump.size(); ++i) {
                // A backslash takes the next character as it is, so an escaped newline stays in
                // the value while a bare newline ends it; a backslash at the very end of the dump
                // is kept as itself.
                if (dump[i] == L'\\' && i + 1 < dump.size()) {
                    value += dump[++i];
                } else if (dump[i] == L'\n') {
                    break;
                } else {
                    value += dump[i];
                }
            }
            // Only the first comment line counts.
            return value;
        }
        at = lineEnd + 1;
    }
    return L"";
}

}  // namespace

PartPositions PositionsOfPart(int64_t n, int32_t k, int32_t count) {
    // Input out of range gives the empty part {0, 0}, which CutToPart treats as a part with no
    // frames.
    if (count <= 0 || k < 1 || k > count || n < 0) return {};
    // Neighbouring parts share their cut, so the parts cover 0 to n with no gap or overlap: n = 10
    // and count = 3 give 0..3, 3..6 and 6..10.
    return {Cut(n, k - 1, count), Cut(n, k, count)};
}

// The record is filled from the whole export before span and frameTimes are narrowed. Its numbers,
// start and fingerprint therefore describe the export rather than the part, so every part of one
// export carries the same values for JoinProblems to compare.
ExportPartCut CutToPart(const SequenceRecord& sequence, const ExportOptions& options, bool holdGaps,
                        ExportSpan& span, std::vector<int64_t>& frameTimes) {
    ExportPartCut cut;
    if (span.frameTotal <= 0) return cut;
    // With held frames, n is the sum of the frame times; otherwise each frame counts as one time.
    const int64_t n = frameTimes.empty() ? span.frameTotal : TotalFrameTimes(frameTimes);
    cut.frameTotal = n;
    const PartPositions place = PositionsOfPart(n, options.partNumber, options.partCount);
    PartRecord& record = cut.record;
    record.number = options.partNumber;
    record.count = options.partCount;
    record.first = place.first;
    record.end = place.end;
    record.total = n;
    record.sequence = sequence.folder + L"/" + sequence.prefix + L"#" + sequence.extension;
    record.fingerprint = FingerprintOf(sequence, span);
    record.fromNumber = span.fromNumber;
    record.toNumber = span.toNumber;
    record.choices = ChoicesOf(options, holdGaps);
    record.fpsIndex = SanitizedOptions(options).fpsIndex;
    record.formatIndex = SanitizedOptions(options).formatIndex;
    record.alphaIndex = SanitizedOptions(options).alphaIndex;
    // Taken from the span before it is narrowed: the range's first number when gaps are held,
    // otherwise the span's start number.
    record.videoStartNumber = holdGaps ? span.fromNumber : span.startNumber;
    record.sequenceFirstNumber = sequence.firstNumber;
    // An empty part still returns its record but is not usable; for example, n = 2 and count = 3
    // give part 1 the positions 0..0.
    if (place.end <= place.first) return cut;

    // Walk the frames to the ones that cover the part's positions; a frame
    // held across a cut is shown on both sides of it.
    std::vector<int64_t> partTimes;
    int32_t firstIndex = -1;
    int32_t lastIndex = -1;
    int64_t position = 0;
    // Frame i covers the positions from position up to position + times, and its overlap with the
    // part becomes that frame's time in the part. Example: times {3, 2}, n = 5, count 2, so part 2
    // is 2..5. Frame 0 overlaps 2..3 (time 1) and frame 1 overlaps 3..5 (time 2), so part 2 gets
    // the times {1, 2}.
    for (int32_t i = span.firstIndex; i <= span.lastIndex && position < place.end; ++i) {
        // frameTimes is indexed from the original span.firstIndex, which is why it is read before
        // span changes.
        const int64_t times = frameTimes.empty() ? 1 : frameTimes[static_cast<size_t>(i - span.firstIndex)];
        const int64_t from = std::max(position, place.first);
        const int64_t to = std::min(position + times, place.end);
        if (to > from) {
            if (firstIndex < 0) firstIndex = i;
            lastIndex = i;
            partTimes.push_back(to - from);
        }
        position += times;
    }
    if (firstIndex < 0) return cut;
    span.firstIndex = firstIndex;
    span.lastIndex = lastIndex;
    // From here on, frameTotal counts frames (indices), not frame times.
    span.frameTotal = lastIndex - firstIndex + 1;
    span.startNumber = NumberOfFrame(sequence, firstIndex);
    span.fromNumber = span.startNumber;
    span.toNumber = NumberOfFrame(sequence, lastIndex);
    // When every overlap is 1, frameTimes comes back empty, meaning each frame is shown once.
    const bool held = std::any_of(partTimes.begin(), partTimes.end(), [](int64_t t) { return t != 1; });
    frameTimes = held ? partTimes : std::vector<int64_t>();
    cut.usable = true;
    return cut;
}

// Writes the mark, then space-separated key=value words with names passed through Escaped, then "
// check=" and the hash of everything before it.
std::wstring PartRecordText(const PartRecord& record) {
    wchar_t fingerprint[20];
    swprintf(fingerprint, 20, L"%016llx", static_cast<unsigned long long>(record.fingerprint));
    const std::wstring body = std::wstring(kRecordMark) + L" part=" + std::to_wstring(record.number) + L" of=" +
           std::to_wstring(record.count) + L" first=" + std::to_wstring(record.first) + L" end=" +
           std::to_wstring(record.end) + L" total=" + std::to_wstring(record.total) + L" from=" +
           std::to_wstring(record.fromNumber) + L" to=" + std::to_wstring(record.toNumber) + L" fps=" +
           std::to_wstring(record.fpsIndex) + L" format=" + std::to_wstring(record.formatIndex) + L" alpha=" +
           std::to_wstring(record.alphaIndex) + L" start=" + std::to_wstring(record.videoStartNumber) +
           L" seqfirst=" + std::to_wstring(record.sequenceFirstNumber) + L" print=" +
           fingerprint + L" choices=" + Escaped(record.choices) + L" sequence=" + Escaped(record.sequence);
    return body + kCheckField + CheckOf(body);
}

bool ReadPartRecord(const std::wstring& ffmetadata, PartRecord& record) {
    std::wstring comment = CommentOf(ffmetadata);
    // A comment cut short or changed by hand is no record.
    const size_t check = comment.rfind(kCheckField);
    if (check == std::wstring::npos) return false;
    // Escaped values hold no space, so the last " check=" is the one PartRecordText appended, and
    // the check covers all the text before it.
    if (comment.substr(check + wcslen(kCheckField)) != CheckOf(comment.substr(0, check))) return false;
    comment.resize(check);
    // The mark's length, not counting its terminator.
    const size_t markLength = sizeof(kRecordMark) / sizeof(wchar_t) - 1;
    if (comment.compare(0, markLength, kRecordMark) != 0) return false;
    std::map<std::wstring, std::wstring> fields;
    size_t at = markLength;
    // Each word must start after exactly one space and hold a '='; two spaces in a row give an
    // empty word and fail. A repeated key keeps its last value, and unknown keys are ignored.
    while (at < comment.size()) {
        if (comment[at] != L' ') return false;
        const size_t wordEnd = std::min(comment.find(L' ', at + 1), comment.size());
        const std::wstring word = comment.substr(at + 1, wordEnd - at - 1);
        const size_t equals = word.find(L'=');
        if (equals == std::wstring::npos) return false;
        fields[word.substr(0, equals)] = word.substr(equals + 1);
        at = wordEnd;
    }
    PartRecord read;
    int64_t number = 0, count = 0, fps = 0, format = 0, alpha = 0;
    const auto has = [&fields](const wchar_t* key) { return fields.count(key) != 0; };
    // Every one of the fifteen keys PartRecordText writes must be present.
    for (const wchar_t* key : {L"part", L"of", L"first", L"end", L"total", L"from", L"to", L"fps", L"format", L"alpha", L"start", L"seqfirst", L"print",
                               L"choices", L"sequence"}) {
        if (!has(key)) return false;
    }
    if (!ReadNumber(fields[L"part"], number) || !ReadNumber(fields[L"of"], count) ||
        !ReadNumber(fields[L"first"], read.first) || !ReadNumber(fields[L"end"], read.end) ||
        !ReadNumber(fields[L"total"], read.total) || !ReadNumber(fields[L"from"], read.fromNumber) ||
        !ReadNumber(fields[L"to"], read.toNumber) || !ReadNumber(fields[L"fps"], fps) ||
        !ReadNumber(fields[L"format"], format) || !ReadNumber(fields[L"alpha"], alpha) ||
        !ReadNumber(fields[L"start"], read.videoStartNumber) ||
        !ReadNumber(fields[L"seqfirst"], read.sequenceFirstNumber)) {
        return false;
    }
    // count must fit in int32, number must lie in 1..count, and the indices must fall within their
    // tables. first, end and total are not checked here; JoinProblems compares them with
    // PositionsOfPart.
    if (count < 1 || count > INT32_MAX || number < 1 || number > count || fps < 0 || fps >= kFpsCount ||
        format < 0 || format >= kFormatCount || alpha < 0 || alpha >= kAlphaCount) {
        return false;
    }
    const std::wstring& print = fields[L"print"];
    // Exactly 16 lowercase hex digits, as PartRecordText writes them, which stoull reads as one
    // 64-bit value.
    if (print.size() != 16 || print.find_first_not_of(L"0123456789abcdef") != std::wstring::npos) return false;
    read.fingerprint = std::stoull(print, nullptr, 16);
    if (!Unescaped(fields[L"choices"], read.choices) || !Unescaped(fields[L"sequence"], read.sequence)) return false;
    read.number = static_cast<int32_t>(number);
    read.count = static_cast<int32_t>(count);
    read.fpsIndex = static_cast<int32_t>(fps);
    read.formatIndex = static_cast<int32_t>(format);
    read.alphaIndex = static_cast<int32_t>(alpha);
    // record is written only on success; whenever the function returns false, record is left as it
    // was.
    record = read;
    return true;
}

// Checks in stages, and the first two stop the checking when they find a problem: parts with no
// record, then parts from another export than the first. After those, the format, duplicate
// numbers, missing numbers and frame counts are all reported together, one line each.
std::wstring JoinProblems(std::vector<FoundPart>& parts, int32_t formatIndex) {
    std::wstring problems;
    const auto say = [&problems](const std::wstring& text) { problems += text + L"\n"; };
    if (parts.empty()) return L"no parts to join\n";
    for (const FoundPart& part : parts) {
        if (!part.hasRecord) say(part.path + L": not a part of a kadrix export (no part record in it)");
    }
    if (!problems.empty()) return problems;

    const PartRecord& lead = parts.front().record;
    // Everything except the part's own number and positions must equal the first part's; the fps,
    // format and alpha indices are also inside choices.
    const auto sameExport = [&lead](const PartRecord& r) {
        return r.count == lead.count && r.total == lead.total && r.sequence == lead.sequence &&
               r.fingerprint == lead.fingerprint && r.fromNumber == lead.fromNumber && r.toNumber == lead.toNumber &&
               r.choices == lead.choices &&
               r.videoStartNumber == lead.videoStartNumber && r.sequenceFirstNumber == lead.sequenceFirstNumber;
    };
    for (const FoundPart& part : parts) {
        if (!sameExport(part.record)) {
            say(part.path + L": part of another export than " + parts.front().path +
                L" (sequence, range, options or part count differ)");
        }
    }
    if (!problems.empty()) return problems;
    // A wrong format is reported, but the checks after it still run.
    if (lead.formatIndex != formatIndex) {
        say(std::wstring(L"the parts are ") + (FormatExtension(lead.formatIndex) + 1) +
            L" videos; the joined video must be one too");
    }

    // A stable sort, so duplicates keep their given order in the message.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const FoundPart& a, const FoundPart& b) { return a.record.number < b.record.number; });
    std::vector<int32_t> missing;
    size_t next = 0;
    // Every number is in 1..lead.count, because ReadPartRecord bounded it by its own count and all
    // counts are equal, so this walk consumes every part. A number given three times is still
    // reported once.
    for (int32_t k = 1; k <= lead.count; ++k) {
        size_t seen = 0;
        while (next < parts.size() && parts[next].record.number == k) {
            if (++seen == 2) {
                say(L"part " + std::to_wstring(k) + L" of " + std::to_wstring(lead.count) + L" given twice: " +
                    parts[next - 1].path + L" and " + parts[next].path);
            }
            ++next;
        }
        if (seen == 0) missing.push_back(k);
    }
    if (!missing.empty()) {
        std::wstring list;
        for (int32_t k : missing) list += (list.empty() ? L"" : L", ") + std::to_wstring(k);
        say(L"missing part" + std::wstring(missing.size() > 1 ? L"s " : L" ") + list + L" of " +
            std::to_wstring(lead.count));
    }
    for (const FoundPart& part : parts) {
        // A framesCounted left at its default of -1 never matches a part's frame count.
        const PartPositions should = PositionsOfPart(part.record.total, part.record.number, part.record.count);
        const int64_t frames = should.end - should.first;
        // A record whose positions differ from what its number, count and total give is reported
        // instead of a frame count, since comparing frames would check against the wrong part.
        if (part.record.first != should.first || part.record.end != should.end) {
            say(part.path + L": its record does not hold the positions of part " + std::to_wstring(part.record.number));
        } else if (part.framesCounted != frames) {
            say(part.path + L": holds " + std::to_wstring(part.framesCounted) + L" frames, part " +
                std::to_wstring(part.record.number) + L" should hold " + std::to_wstring(frames));
        }
    }
    return problems;
}

std::vector<std::wstring> WithPartRecord(const std::vector<std::wstring>& words, const PartRecord& record) {
    std::vector<std::wstring> out = words;
    // A part's index goes where FFmpeg puts it: up front would cost a second
    // pass over the part, and join reads the part whole anyway.
    for (std::wstring& word : out) {
        if (word == L"+faststart+write_colr") word = L"+write_colr";
    }
    // Inserts the comment before the last three words when they begin with -f, as in {..., -f,
    // mp4, out.mp4}; otherwise it goes at the end.
    const size_t at = out.size() >= 3 && out[out.size() - 3] == L"-f" ? out.size() - 3 : out.size();
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {L"-metadata", L"comment=" + PartRecordText(record)});
    return out;
}

std::wstring PartWithoutFramesText(int64_t frameTotal, int32_t partCount) {
    return L"The range has " + std::to_wstring(frameTotal) + (frameTotal == 1 ? L" frame" : L" frames") +
           L", too few for " + std::to_wstring(partCount) + L" parts: every part needs at least one.";
}

JoinSoundWords SoundWordsForJoin(const PartRecord& record, const std::wstring& soundPath, int32_t offsetFrames) {
    // The rate comes from the record's fps index, so the sound's timing follows the export that
    // made the parts.
    const FrameRate rate = ParseFrameRate(FrameRateArgument(record.fpsIndex));
    const int64_t start =
        SoundMicrosecondsAt(record.videoStartNumber, record.sequenceFirstNumber, offsetFrames, rate);
    JoinSoundWords words;
    // -ss placed before -i makes FFmpeg seek in the sound input; when start <= 0 no seek is added.
    if (start > 0) words.input = {L"-ss", SecondsText(start)};
    words.input.push_back(L"-i");
    words.input.push_back(soundPath);
    // Input 0 is the parts' video and input 1 the sound; the filter gets the start and the sample
    // count for the whole export's frame times.
    words.output = {L"-map", L"0:v:0", L"-map", L"1:a:0", L"-af", SoundFilter(start, SoundSamplesFor(record.total, rate))};
    // The codec words are one text of plain words, as the export writes them.
    const std::wstring codec = SoundCodecWords(record.formatIndex, record.alphaIndex);
    size_t at = 0;
    while (at < codec.size()) {
        // Splits on single spaces and drops the empty words that doubled spaces leave.
        const size_t end = std::min(codec.find(L' ', at), codec.size());
        if (end > at) words.output.push_back(codec.substr(at, end - at));
        at = end + 1;
    }
    return words;
}
