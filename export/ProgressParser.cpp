#include "export/ProgressParser.h"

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

// One pass over the whole retained text. Finished lines stay in it, so every
// pass reports their values again, in order, before the newest one; the
// caller takes the last value as the current one.
void ParsePass(std::string& text, std::vector<int>& values) {
    size_t pos = 0;
    while (text.size() >= kFrameKeyLength && pos <= text.size() - kFrameKeyLength) {
        const size_t key = text.find(kFrameKey, pos, kFrameKeyLength);
        if (key == std::string::npos) return;

        size_t digitsBegin = key + kFrameKeyLength;
        while (digitsBegin < text.size() && text[digitsBegin] == ' ') ++digitsBegin;
        size_t digitsEnd = digitsBegin;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9') ++digitsEnd;
        if (digitsEnd > digitsBegin) values.push_back(SaturatedDecimal(text, digitsBegin, digitsEnd));

        const size_t lineEnd = text.find_first_of("\r\n", digitsEnd);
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
    std::vector<int> values;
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
