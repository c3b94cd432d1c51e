/*
 * Parses the texts FFmpeg prints about itself (version line, encoder table, filter list, an
 * option's values), each split into CR-stripped lines and whitespace-separated words. The results
 * fill FfmpegFacts, whose lookups binary-search the sorted lists and treat a build that could not
 * be read as having everything.
 */
#include "export/FfmpegFacts.h"

#include <algorithm>
#include <sstream>

namespace {

// A final line without LF is still returned; empty text yields no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        // Windows builds end their lines with CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) words.push_back(word);
    return words;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at text[at]; false when there is no digit there.
bool ReadNumber(const std::string& text, size_t& at, int& value) {
    if (at >= text.size() || !IsDigit(text[at])) return false;
    value = 0;
    while (at < text.size() && IsDigit(text[at])) {
        // Digits are still consumed once value reaches 100000, but value stops growing, so it
        // cannot overflow. For example, "1234567" leaves value at 123456 with at past all seven
        // digits.
        if (value < 100000) value = value * 10 + (text[at] - '0');
        ++at;
    }
    return true;
}

// "4.1", "6.1.1", "5.1.2-essentials_build-www.gyan.dev", "5.1.9-0+deb12u1":
// at least major.minor, then the end of the word or something that is not a
// digit or a dot. "2023-03-05-git-..." has no dot after its first number and
// is a git build, not a release.
bool ReadRelease(const std::string& word, FfmpegVersion& version) {
    // A leading "n" is skipped only when a digit follows, as in "n6.1.1".
    size_t at = (word.size() > 1 && word[0] == 'n' && IsDigit(word[1])) ? 1 : 0;
    int major = 0, minor = 0, patch = 0;
    // Without a dot after the first number (e.g. "2023-03-05") this is no release, and version is
    // left untouched, with release still false.
    if (!ReadNumber(word, at, major) || at >= word.size() || word[at] != '.') return false;
    ++at;
    if (!ReadNumber(word, at, minor)) return false;
    if (at < word.size() && word[at] == '.') {
        ++at;
        if (!ReadNumber(word, at, patch)) return false;
    }
    if (at < word.size() && (IsDigit(word[at]) || word[at] == '.')) return false;
    version.release = true;
    version.major = major;
    version.minor = minor;
    version.patch = patch;
    return true;
}

// A flags column such as "V....D" or "VFS...": capability letters and dots.
bool IsFlagsWord(const std::string& word) {
    return !word.empty() && word.find_first_not_of("VASFXBD.") == std::string::npos;
}

}  // namespace

FfmpegVersion ParseFfmpegVersion(const std::string& output) {
    FfmpegVersion version;
    for (const std::string& line : Lines(output)) {
        const std::vector<std::string> words = Words(line);
        // The first "ffmpeg version X" line decides and the loop stops. known is set even when X
        // is no release.
        if (words.size() < 3 || words[0] != "ffmpeg" || words[1] != "version") continue;
        version.known = true;
        version.text = words[2];
        ReadRelease(words[2], version);
        break;
    }
    return version;
}

std::vector<std::string> ParseEncoderNames(const std::string& output) {
    std::vector<std::string> names;
    bool inTable = false;
    for (const std::string& line : Lines(output)) {
        const std::vector<std::string> words = Words(line);
        if (!inTable) {
            // The table begins after a line that is a single word of two or more dashes. The
            // legend lines before it have flag-like first words too, so they must be skipped.
            inTable = words.size() == 1 && words[0].size() >= 2 &&
                      words[0].find_first_not_of('-') == std::string::npos;
            continue;
        }
        if (words.size() >= 2 && IsFlagsWord(words[0])) names.push_back(words[1]);
    }
    // Sorting and removing repeats lets Has and HasFilter use binary_search.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> ParseFilterNames(const std::string& output) {
    std::vector<std::string> names;
    for (const std::string& line : Lines(output)) {
        const std::vector<std::string> words = Words(line);
        // Flags, name, "V->V" (or "|->A", "N->V"...), description.
        if (words.size() >= 3 && words[2].find("->") != std::string::npos) names.push_back(words[1]);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> ParseOptionValues(const std::string& help, const std::string& option) {
    std::vector<std::string> values;
    const std::string wanted = "-" + option;
    bool inOption = false;
    for (const std::string& line : Lines(help)) {
        const std::vector<std::string> words = Words(line);
        if (words.empty()) {
            // Within the option's block, a blank line ends it. Before the option is found, blank
            // lines are passed over.
            if (inOption) break;
            continue;
        }
        if (!inOption) {
            inOption = words[0] == wanted;
            continue;
        }
        // The next option, or the next encoder's heading, ends the values.
        if (words[0][0] == '-' || line[0] != ' ') break;
        values.push_back(words[0]);
    }
    return values;
}

NvencPresetNames NvencPresetNamesOf(const FfmpegVersion& version) {
    // Only a parsed release older than 4.3 is Legacy; git builds and unknown versions fall through
    // to Numbered.
    if (version.release && (version.major < 4 || (version.major == 4 && version.minor < 3)))
        return NvencPresetNames::Legacy;
    return NvencPresetNames::Numbered;
}

NvencPresetNames NvencPresetNamesOf(const std::vector<std::string>& presetValues) {
    return std::find(presetValues.begin(), presetValues.end(), "p1") != presetValues.end()
               ? NvencPresetNames::Numbered
               : NvencPresetNames::Legacy;
}

bool FfmpegFacts::Has(const std::wstring& encoder) const {
    // A build that could not be probed counts as having every encoder.
    if (!known) return true;
    // Encoder names are ASCII.
    std::string narrow;
    // Each wide character is narrowed by truncation, which matches exactly for ASCII names.
    for (wchar_t c : encoder) narrow += static_cast<char>(c);
    return std::binary_search(encoders.begin(), encoders.end(), narrow);
}

bool FfmpegFacts::HasFilter(const char* filter) const {
    // An empty filter list counts as having the filter, even when known is true.
    if (!known || filters.empty()) return true;
    return std::binary_search(filters.begin(), filters.end(), std::string(filter));
}
