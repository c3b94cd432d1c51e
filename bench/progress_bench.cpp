// Throughput of the progress parser on 100 MB of FFmpeg-like statistics
// output, fed in the 4095-byte chunks the export worker reads.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "export/ProgressParser.h"

int main() {
    std::string output;
    const size_t target = 100u * 1024 * 1024;
    // Each line stays under the 160-byte buffer, so the text ends less than a line past the target
    // and this reserve avoids growing the string.
    output.reserve(target + 200);
    for (int frame = 1; output.size() < target; ++frame) {
        char line[160];
        // Lines end in a carriage return, not a newline, and frame % 60 keeps the time's seconds
        // at two digits.
        const int n = std::snprintf(line, sizeof line,
                                    "frame=%5d fps= 48 q=28.0 size=    1024kB time=00:00:%02d.00 bitrate=1234.5kbits/s "
                                    "speed=2.01x    \r",
                                    frame, frame % 60);
        output.append(line, static_cast<size_t>(n));
    }

    std::vector<double> runs;
    long long values = 0;
    for (int run = 0; run < 5; ++run) {
        ProgressParser parser;
        // Reset each run, so the printed count is the last run's.
        values = 0;
        const auto start = std::chrono::steady_clock::now();
        // Fixed 4095-byte slices cut lines at arbitrary points, so the parser sees partial lines
        // across calls, as it would from the worker's reads.
        for (size_t offset = 0; offset < output.size(); offset += 4095) {
            const size_t count = std::min<size_t>(4095, output.size() - offset);
            values += static_cast<long long>(FeedProgress(parser, output.data() + offset, count).size());
        }
        runs.push_back(SecondsSince(start));
    }
    const double median = Median(runs);
    std::printf("progress: %.0f MB parsed in %.3f s (median of 5), %.0f MB/s, %lld frame values reported\n",
                output.size() / 1048576.0, median, output.size() / 1048576.0 / median, values);
    return 0;
}
