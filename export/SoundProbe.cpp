/*
 * Reads what FFmpeg prints when run with only an input, to learn whether a sound file holds an
 * audio stream and how long it lasts. ReadSoundProbe splits the merged output into trimmed lines
 * and scans each one once. An "Input #" line marks the file as opened, a "Duration:" line gives
 * the length, and a "Stream #" line naming ": Audio: " makes the probe usable. The last non-empty
 * line that is not FFmpeg's complaint about the missing output is kept as the reason when no audio
 * stream turns up.
 */
#include "export/SoundProbe.h"

namespace {

// How FFmpeg's complaint about the missing output, added after every
// input-only run, begins; never the reason.
const char kNoOutputStart[] = "At least one output file must be";

// Splits on CR and LF alike and skips the empty pieces between them, so "a\r\nb" gives just "a"
// and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// "  Duration: 00:01:02.50, start: ..." -> 62500; -1 for "N/A" or anything else.
int64_t DurationOf(const std::string& line) {
    // Callers pass only lines that start with "Duration:" once trimmed; its nine characters are
    // dropped and the rest is trimmed again.
    const std::string value = Trimmed(line).substr(sizeof("Duration:") - 1);
    const std::string text = Trimmed(value);
    // Only the fixed HH:MM:SS.cc shape is accepted; "N/A" is too short and gives -1.
    if (text.size() < 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return -1;
    const auto two = [&text](size_t at) -> int64_t {
        const char a = text[at], b = text[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
        return (a - '0') * 10 + (b - '0');
    };
    const int64_t hours = two(0), minutes = two(3), seconds = two(6), hundredths = two(9);
    if (hours < 0 || minutes < 0 || seconds < 0 || hundredths < 0) return -1;
    // "00:01:02.50" gives ((0 * 60 + 1) * 60 + 2) * 1000 + 50 * 10 = 62500.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + hundredths * 10;
}

}  // namespace

std::vector<std::wstring> SoundProbeArguments(const std::wstring& encoderPath, const std::wstring& soundPath) {
    return {encoderPath, L"-hide_banner", L"-nostdin", L"-i", soundPath};
}

SoundProbe ReadSoundProbe(const std::string& ffmpegOutput, const std::string& soundPathUtf8) {
    SoundProbe probe;
    bool opened = false;
    std::string lastWord;
    for (const std::string& line : Lines(ffmpegOutput)) {
        const std::string trimmed = Trimmed(line);
        if (StartsWith(trimmed, "Input #")) opened = true;
        // Set by the first Duration line that parses; a line that gives -1 leaves room for a later
        // one.
        if (StartsWith(trimmed, "Duration:") && probe.durationMilliseconds < 0) {
            probe.durationMilliseconds = DurationOf(trimmed);
        }
        if (StartsWith(trimmed, "Stream #") && trimmed.find(": Audio: ") != std::string::npos) probe.usable = true;
        // The no-output complaint follows every input-only run, so skipping it leaves FFmpeg's own
        // last line about the file.
        if (!trimmed.empty() && !StartsWith(trimmed, kNoOutputStart)) lastWord = trimmed;
    }
    if (probe.usable) return probe;
    // A file without audio reports no length, whatever its Duration line said.
    probe.durationMilliseconds = -1;
    if (opened) {
        probe.reason = "it holds no audio stream";
        return probe;
    }
    // FFmpeg names the file as it was given, then its reason.
    const std::string named = soundPathUtf8 + ": ";
    // "D:\a.wav: No such file or directory" becomes "No such file or directory".
    if (StartsWith(lastWord, named)) lastWord = lastWord.substr(named.size());
    probe.reason = lastWord.empty() ? "FFmpeg could not read it" : lastWord;
    return probe;
}

SoundProbe SoundProbeNotRun() {
    SoundProbe probe;
    probe.reason = "FFmpeg could not be run to read it";
    return probe;
}

std::wstring SoundRefusedText(const std::wstring& soundPath, const std::wstring& reason) {
    std::wstring text = L"Cannot use the sound file " + soundPath + L": " + reason;
    // A reason that already ends with a full stop does not get a second one.
    if (!text.empty() && text.back() != L'.') text += L'.';
    return text;
}
