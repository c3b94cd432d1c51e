// Detection in a folder of 100,000 frames (plus 10,000 files of other families
// and extensions) against a bare listing of the same folder.
// Target: detection takes at most 1.5 times the bare listing.
// Usage: kadrix_detect_bench.exe <folder made by bench/make-frame-folder>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchTiming.h"
#include "sequence/GdiPlus.h"
#include "sequence/SequenceDetection.h"

namespace {

// Counts every entry the wildcard matches, with no other work, as the baseline detection is
// measured against; a missing folder or no match gives 0.
size_t BareListing(const std::wstring& wildcard) {
    size_t entries = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wildcard.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return 0;
    do {
        // FindFirstFileW has already filled in the first match, so the do-while counts it before
        // asking for the next.
        ++entries;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kadrix_detect_bench <folder>\n");
        return 2;
    }
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ is started once before the runs and shut down after them, so neither cost falls inside
    // a timed call.
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    const int frames = 100000;
    const std::wstring folder = argv[1];
    // Detection starts from the frame numbered 50000 rather than from the first frame.
    const std::wstring chosen = folder + L"\\shot_050000.png";
    const std::wstring wildcard = folder + L"\\*.png";
    std::vector<double> detection, listing;
    int32_t found = 0;
    size_t listed = 0;
    // Seven runs, each timing the listing and then detection back to back, so a change in the
    // machine's load tends to fall on both; the ratio compares their medians.
    for (int run = 0; run < 7; ++run) {
        auto start = std::chrono::steady_clock::now();
        listed = BareListing(wildcard);
        listing.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        const SequenceRecord record = DetectSequence(chosen);
        detection.push_back(SecondsSince(start));
        found = record.frameCount;
    }
    const double detectMedian = Median(detection);
    const double listMedian = Median(listing);
    std::printf("detect: %d frames found, %zu entries listed\n", found, listed);
    std::printf("detect: DetectSequence median %.1f ms, bare FindFirstFileW/FindNextFileW median %.1f ms, ratio %.2f "
                "(target <= 1.50)\n",
                detectMedian * 1000, listMedian * 1000, detectMedian / listMedian);
    Gdiplus::GdiplusShutdown(token);
    // Exit code 1 when detection did not find all 100,000 frames, whatever the timing.
    return found == frames ? 0 : 1;
}
