#include "export/ProgressParser.h"

#include <cmath>
#include <cstring>

namespace {

const size_t kRetainLimit = 8192;  // past this the retained text is cut ...
const size_t kRetainKept = 1024;   // ... down to its last this many bytes
const char kFrameKey[] = "frame=";
const size_t kFrameKeyLength = sizeof(kFrameKey) - 1;

int SaturatedDecimal(const std::string& text, size_t begin, size_t end) {
    long long value = 0;
    for (size_t i = begin; i < end; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483647) return 2147483647;
    }
    return static_cast<int>(value);
}

// "time=HH:MM:SS.cc" (FFmpeg's -stats form) in [begin, end) as seconds; -1
// when there is none or it is "N/A".
double TimeIn(const std::string& text, size_t begin, size_t end) {
    const size_t key = text.find("time=", begin);
    if (key == std::string::npos || key >= end) return -1;
    size_t i = key + 5;
    double parts[3] = {0, 0, 0};
    for (int part = 0; part < 3; ++part) {
        const size_t start = i;
        while (i < end && text[i] >= '0' && text[i] <= '9') parts[part] = parts[part] * 10 + (text[i++] - '0');
        if (i == start) return -1;
        if (part < 2) {
            if (i >= end || text[i] != ':') return -1;
            ++i;
        }
    }
    double fraction = 0;
    if (i < end && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < end && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) fraction += (text[i] - '0') * scale;
    }
    return parts[0] * 3600 + parts[1] * 60 + parts[2] + fraction;
}

// One pass over the whole retained text. Finished lines stay in it, so every
// pass reports their values again, in order, before the newest one; the
// caller takes the last value as the current one.
void ParsePass(std::string& text, std::vector<ProgressPoint>& values) {
    size_t pos = 0;
    while (text.size() >= kFrameKeyLength && pos <= text.size() - kFrameKeyLength) {
        const size_t key = text.find(kFrameKey, pos, kFrameKeyLength);
        if (key == std::string::npos) return;

        size_t digitsBegin = key + kFrameKeyLength;
        while (digitsBegin < text.size() && text[digitsBegin] == ' ') ++digitsBegin;
        size_t digitsEnd = digitsBegin;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
        const size_t lineEnd = text.find_first_of("\r\n", digitsEnd);
        if (digitsEnd > digitsBegin) {
            ProgressPoint point;
            point.frames = SaturatedDecimal(text, digitsBegin, digitsEnd);
            // Only a finished line's time is whole.
            if (lineEnd != std::string::npos) {
                point.seconds = TimeIn(text, digitsEnd, lineEnd);
                const size_t last = text.find("Lsize=", digitsEnd);
                point.final = last != std::string::npos && last < lineEnd;
            }
            values.push_back(point);
        }

        if (lineEnd == std::string::npos) {
            // The line is still being written: keep it from its "frame=" so
            // the next pass reads its number whole.
            text.erase(0, key);
            return;
        }
        pos = lineEnd + 1;
    }
}

}  // namespace

std::vector<int> FeedProgress(ProgressParser& parser, const char* bytes, size_t count) {
    std::vector<int> frames;
    for (const ProgressPoint& point : FeedProgressPoints(parser, bytes, count)) frames.push_back(point.frames);
    return frames;
}

int FramesWritten(const ProgressPoint& point, double framesPerSecond) {
    if (point.final || point.seconds < 0 || !(framesPerSecond > 0)) return point.frames;
    const double written = std::floor(point.seconds * framesPerSecond + 0.5);
    return written < point.frames ? static_cast<int>(written) : point.frames;
}

std::vector<ProgressPoint> FeedProgressPoints(ProgressParser& parser, const char* bytes, size_t count) {
    std::vector<ProgressPoint> values;
    // Bytes after a NUL inside one chunk are dropped.
    const void* nul = count > 0 ? std::memchr(bytes, '\0', count) : nullptr;
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : count;
    if (length > 0) parser.retained.append(bytes, length);

    ParsePass(parser.retained, values);

    if (parser.retained.size() > kRetainLimit) {
        parser.retained.erase(0, parser.retained.size() - kRetainKept);
    }
    return values;
}
