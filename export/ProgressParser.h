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

// One statistics line: "frame=" counts the frames handed to the encoder,
// which may hold many back (H.265 veryslow sat at 45 of 48 for 15 s), while
// "time=" is how far the written file reaches.
struct ProgressPoint {
    int frames = 0;
    double seconds = -1;  // the line's "time="; -1 when it has none (yet)
    bool final = false;   // FFmpeg's last line ("Lsize="): every frame is in the file
};

// As FeedProgress, with each line's time= beside its frame= value.
std::vector<ProgressPoint> FeedProgressPoints(ProgressParser& parser, const char* bytes, size_t count);

// The frames written by a line's time, at the export's rate, never more than
// its frame= value; the frame= value for the final line or a line without
// a time.
int FramesWritten(const ProgressPoint& point, double framesPerSecond);
