// Detection in a folder of 100,000 frames (plus 10,000 files of other families
// and extensions) against a bare opendir/readdir loop over the same folder.
// Target: detection takes at most 2 times the bare listing. Detection lists
// names only; the sizes (which find the empty frames) are asked afterwards
// for the frames an export takes, timed here too for the whole range, so the
// two together are what an export of all 100,000 frames pays.
// Usage: kadrix_posix_detect_bench <folder made by bench/make-frame-folder>
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "export/ExportOptions.h"
#include "posix/EmptyFiles.h"
#include "posix/NativePath.h"
#include "sequence/SequenceDetection.h"

namespace {

const double kTarget = 2.0;

size_t BareListing(const std::string& folder) {
    size_t entries = 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    while (readdir(dir) != nullptr) ++entries;
    closedir(dir);
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kadrix_posix_detect_bench <folder>\n");
        return 2;
    }
    const int frames = 100000;
    const std::string folder = argv[1];
    const std::wstring chosen = WideFromNative(folder + "/shot_050000.png");
    std::vector<double> detection, listing, sizes;
    int32_t found = 0;
    uint32_t width = 0;
    size_t listed = 0;
    // Interleaved, so that a change in the machine's load falls on both.
    for (int run = 0; run < 9; ++run) {
        auto start = std::chrono::steady_clock::now();
        listed = BareListing(folder);
        listing.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        SequenceRecord record = DetectSequence(chosen);
        detection.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        LeaveOutEmptyFrames(record, ExportOptions());
        sizes.push_back(SecondsSince(start));
        found = record.frameCount;
        width = record.imageWidth;
    }
    const double detectMedian = Median(detection);
    const double listMedian = Median(listing);
    std::printf("posix detect: %d frames found (first frame %u px wide), %zu entries listed\n", found, width, listed);
    std::printf("posix detect: DetectSequence median %.1f ms, bare opendir/readdir median %.1f ms, ratio %.2f "
                "(target <= %.2f)\n",
                detectMedian * 1000, listMedian * 1000, detectMedian / listMedian, kTarget);
    const double sizesMedian = Median(sizes);
    std::printf("posix detect: empty-frame check of the whole range (%d sizes) median %.1f ms; detection and check "
                "%.1f ms, %.2f times the bare listing\n",
                found, sizesMedian * 1000, (detectMedian + sizesMedian) * 1000, (detectMedian + sizesMedian) / listMedian);
    return found == frames ? 0 : 1;
}
