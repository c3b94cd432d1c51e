#include "export/FfmpegTranscript.h"

#include <algorithm>
#include <cctype>

namespace {

const size_t kHeadLines = 200;   // the banner, inputs, outputs and early errors
const size_t kTailLines = 800;   // the newest lines, where a failure ends
// Longer lines lose their middle: FFmpeg puts a path first and its reason
// last ("/renders/...: No such file or directory"), and a path may hold
// thousands of bytes.
const size_t kLineBytes = 1000;
const size_t kLineEndBytes = 500;
const size_t kLastWordLines = 3;  // of one library's message, joined

bool IsProgressLine(const std::string& line) { return line.compare(0, 6, "frame=") == 0; }

// FFmpeg's description of its inputs and outputs: indented lines and the
// "Input #0, image2, from '...':" headers, which quote paths that may hold
// any word.
bool IsDescription(const std::string& line) {
    return line.empty() || line[0] == ' ' || line[0] == '\t' || line.compare(0, 7, "Input #") == 0 ||
           line.compare(0, 8, "Output #") == 0;
}

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Words FFmpeg and its libraries use when something went wrong. Warnings that
// do not stop an encode ("Past duration 0.99 too large", "deprecated pixel
// format used") carry none of them.
bool LooksLikeError(const std::string& lowered) {
    static const char* const markers[] = {
        "error",         "unable",         "could not",  "could find no",     "cannot",
        "can't",         "no such",        "invalid",    "not found",         "unknown",
        "failed",        "not supported",  "unsupported", "permission denied", "not divisible",
        "incorrect",     "impossible",     "not allowed", "out of memory",     "not within",
        "mismatch",      "corrupt",
    };
    for (const char* marker : markers) {
        if (lowered.find(marker) != std::string::npos) return true;
    }
    return false;
}

// Lines FFmpeg prints after the real reason, naming only the step that gave up.
bool IsConsequence(const std::string& lowered) {
    static const char* const starts[] = {
        "error initializing output stream", "error while opening encoder", "error opening filters",
        "error reinitializing filters",     "failed to inject frame",      "error while processing the decoded data",
        "error while filtering",            "error configuring",                "could not write header",
    };
    for (const char* start : starts) {
        if (lowered.compare(0, std::char_traits<char>::length(start), start) == 0) return true;
    }
    return false;
}

// "[h264_nvenc @ 0000000000cc0680] [Eval @ 000000000021e110] x" -> "[h264_nvenc] [Eval] x":
// the addresses differ on every run and say nothing to a user.
std::string WithoutAddresses(const std::string& line) {
    std::string cleaned;
    cleaned.reserve(line.size());
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t at = line.find(" @ ", pos);
        const size_t open = line.rfind('[', at);
        const size_t close = at == std::string::npos ? std::string::npos : line.find(']', at);
        const bool inTag = at != std::string::npos && close != std::string::npos && open != std::string::npos &&
                           open >= pos && line.find(']', open) == close;
        if (!inTag) {
            cleaned.append(line, pos, std::string::npos);
            break;
        }
        cleaned.append(line, pos, at - pos);
        cleaned += ']';
        pos = close + 1;
    }
    return cleaned;
}

// The line FFmpeg prints for each packet its decoder rejects: "Error while
// decoding stream #0:0: ..." up to FFmpeg 6.0, "[vist#0:0/png] Decoding
// error: ..." and "Error submitting packet to decoder: ..." after.
bool IsDecodeFailure(const std::string& lowered) {
    return lowered.find("error while decoding stream") != std::string::npos ||
           lowered.find("decoding error:") != std::string::npos ||
           lowered.find("error submitting packet to decoder") != std::string::npos;
}

}  // namespace

bool SaysFrameUndecoded(const std::string& lowered) { return IsDecodeFailure(lowered); }

bool SaysFramePartlyDecoded(const std::string& lowered) {
    // FFmpeg's JPEG decoder pads a cut-short file and says so; libjpeg-style
    // wording and the overread that goes with it are the same fault.
    return lowered.find("eoi missing") != std::string::npos ||
           lowered.find("premature end of jpeg") != std::string::npos ||
           (lowered.compare(0, 1, "[") == 0 && lowered.find("] overread ") != std::string::npos);
}

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Lines FFmpeg prints on every run, which never say why it stopped.
bool IsRoutine(const std::string& line) {
    if (IsProgressLine(line) || IsDescription(line)) return true;
    const std::string lowered = Lowered(Trimmed(line));
    return lowered.empty() || lowered.compare(0, 17, "conversion failed") == 0 || lowered == "stream mapping:" ||
           lowered.compare(0, 17, "press [q] to stop") == 0;
}

// "[vorbis @ 0x5600]" of "[vorbis @ 0x5600] text": one instance's tag, the
// same on each of its lines. Empty for an untagged line.
std::string LeadingTag(const std::string& line) {
    if (line.empty() || line[0] != '[') return std::string();
    const size_t close = line.find(']');
    return close == std::string::npos ? std::string() : line.substr(0, close + 1);
}

// A line that reads like an error, "Conversion failed!" (FFmpeg's sign-off
// on every failure), the quoted paths of stream descriptions and the warning
// FFmpeg prints on every frame-list export ("Using -vsync passthrough and
// -r/-fpsmax can produce invalid output files") aside.
bool IsErrorLine(const std::string& line) {
    if (IsProgressLine(line) || IsDescription(line)) return false;
    const std::string lowered = Lowered(line);
    return LooksLikeError(lowered) && lowered.compare(0, 17, "conversion failed") != 0 &&
           lowered.find("can produce invalid output files") == std::string::npos;
}

// The last line before lines[end] that is not routine; a library that said
// it over several lines of its own (same tag) is quoted with up to three of
// them joined: "[vorbis] The encoder 'vorbis' is experimental ... Alternatively
// use the non experimental encoder 'libvorbis'."
std::string LastWordBefore(const std::vector<const std::string*>& lines, size_t end) {
    while (end > 0 && IsRoutine(*lines[end - 1])) --end;
    if (end == 0) return std::string();
    const std::string tag = LeadingTag(*lines[end - 1]);
    size_t begin = end - 1;
    while (!tag.empty() && begin > 0 && end - begin < kLastWordLines && LeadingTag(*lines[begin - 1]) == tag &&
           !IsRoutine(*lines[begin - 1]))
        --begin;
    std::string word = Trimmed(WithoutAddresses(*lines[begin]));
    for (size_t i = begin + 1; i < end; ++i) word += " " + Trimmed(lines[i]->substr(tag.size()));
    return word;
}

}  // namespace

void FfmpegTranscript::Feed(const char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            Finish();
        } else if (c == '\0') {
            continue;
        } else if (partial_.size() < kLineBytes) {
            partial_ += c;
        } else {
            partialCut_ = true;
            partialEnd_ += c;
            if (partialEnd_.size() >= 2 * kLineEndBytes) partialEnd_.erase(0, partialEnd_.size() - kLineEndBytes);
        }
    }
}

void FfmpegTranscript::Finish() {
    if (partialCut_) {
        if (partialEnd_.size() > kLineEndBytes) partialEnd_.erase(0, partialEnd_.size() - kLineEndBytes);
        // Not from inside a UTF-8 character.
        while (!partialEnd_.empty() && (static_cast<unsigned char>(partialEnd_[0]) & 0xC0) == 0x80) {
            partialEnd_.erase(0, 1);
        }
        partial_ += "..." + partialEnd_;
    }
    if (!partial_.empty()) {
        const std::string lowered = Lowered(partial_);
        if (IsDecodeFailure(lowered)) {
            // A frame cut short that then failed outright is one frame, undecoded.
            if (lastWasDamage_) --damaged_;
            ++undecoded_;
            lastWasDamage_ = false;
        } else if (SaysFramePartlyDecoded(lowered)) {
            if (!lastWasDamage_) ++damaged_;
            lastWasDamage_ = true;
        } else if (!IsProgressLine(partial_)) {
            lastWasDamage_ = false;
        }
    }
    // CRLF line ends (and blank lines) would otherwise leave empty lines.
    if (!partial_.empty()) AddLine(std::move(partial_));
    partial_.clear();
    partialEnd_.clear();
    partialCut_ = false;
}

std::string& FfmpegTranscript::LastLine() { return tail_.empty() ? head_.back() : tail_.back(); }

void FfmpegTranscript::AddLine(std::string line) {
    const bool hasLines = !head_.empty();
    if (IsProgressLine(line) && hasLines && IsProgressLine(LastLine())) {
        LastLine() = std::move(line);
        return;
    }
    if (head_.size() < kHeadLines) {
        head_.push_back(std::move(line));
        return;
    }
    tail_.push_back(std::move(line));
    if (tail_.size() > kTailLines) {
        tail_.pop_front();
        ++leftOut_;
    }
}

std::vector<std::string> FfmpegTranscript::Lines() const {
    std::vector<std::string> lines(head_.begin(), head_.end());
    if (leftOut_ > 0) lines.push_back("[... " + std::to_string(leftOut_) + " lines left out ...]");
    lines.insert(lines.end(), tail_.begin(), tail_.end());
    return lines;
}

std::string FfmpegTranscript::TellingErrorLine() const {
    std::string consequence;
    auto consider = [&consequence](const std::string& line) -> bool {
        if (!IsErrorLine(line)) return false;
        if (!IsConsequence(Lowered(line))) return true;
        if (consequence.empty()) consequence = line;
        return false;
    };
    for (const std::string& line : head_) {
        if (consider(line)) return Trimmed(WithoutAddresses(line));
    }
    for (const std::string& line : tail_) {
        if (consider(line)) return Trimmed(WithoutAddresses(line));
    }
    return Trimmed(WithoutAddresses(consequence));
}

std::vector<const std::string*> FfmpegTranscript::AllLines() const {
    std::vector<const std::string*> lines;
    lines.reserve(head_.size() + tail_.size());
    for (const std::string& line : head_) lines.push_back(&line);
    for (const std::string& line : tail_) lines.push_back(&line);
    return lines;
}

std::string FfmpegTranscript::ReasonForFailure() const {
    const std::vector<const std::string*> lines = AllLines();
    size_t firstConsequence = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!IsErrorLine(*lines[i])) continue;
        if (!IsConsequence(Lowered(*lines[i]))) return Trimmed(WithoutAddresses(*lines[i]));
        if (firstConsequence == lines.size()) firstConsequence = i;
    }
    // FFmpeg gave up where the first consequence says so, or at the end.
    const std::string word = LastWordBefore(lines, firstConsequence);
    if (!word.empty() || firstConsequence == lines.size()) return word;
    return Trimmed(WithoutAddresses(*lines[firstConsequence]));
}

std::string ExportLogText(const ExportLogEntry& entry, const FfmpegTranscript& output) {
    const char* const end = "\r\n";
    std::string text;
    text += "Output: ";
    text += entry.outputPath;
    text += end;
    text += "Command line:";
    text += end;
    text += entry.commandLine.empty() ? std::string("(none: FFmpeg was not started)") : entry.commandLine;
    text += end;
    text += end;
    text += "FFmpeg output:";
    text += end;
    for (const std::string& line : output.Lines()) {
        text += line;
        text += end;
    }
    text += end;
    text += "Exit code: ";
    text += entry.ffmpegStarted ? std::to_string(entry.exitCode) : std::string("none (FFmpeg did not run)");
    text += end;
    text += "Ending: ";
    text += entry.ending;
    text += end;
    return text;
}
