#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Turns FFmpeg's statistics output, fed as it arrives, into the "frame="
// values to report. The retained text is bounded so a long encode stays small.
struct ProgressParser {
    std::string retained;
};

// Appends one chunk (up to its first NUL byte) and returns, in order, every
// frame value the pass over the retained text finds.
std::vector<int> FeedProgress(ProgressParser& parser, const char* bytes, size_t count);
