// What one EXR frame costs the preview, without the window: read from the
// file, decoded and fitted into a 960 x 540 panel, as a decode worker does.
//  - one thread, frame after frame: wall and CPU time a frame, in the
//    preview's way (fitted as the rows are made) and at full size in 8 bits
//    and then resampled (the picture the comparison with FFmpeg reads);
//  - two threads taking alternate frames, as the program's two decode
//    workers do on two cores: frames a second, and how long each frame
//    took from its start.
// CPU time is the process's (every thread the library starts for a frame
// counts): on a machine shared with other work it is the steadier figure.
// Usage: kadrix_exr_decode_bench.exe <first frame of an EXR sequence> [frames]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "BenchTiming.h"
#include "view/ExrFrame.h"
#include "view/PreviewGeometry.h"
#include "view/PreviewPixels.h"

namespace {

const int32_t kPanelWidth = 960, kPanelHeight = 540;

double CpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    auto seconds = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

std::vector<uint8_t> ReadFile(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return bytes;
    std::fseek(file, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    std::fclose(file);
    return bytes;
}

// bench_0001.exr -> bench_0001.exr, bench_0002.exr, ...
std::vector<std::wstring> FramePaths(const std::wstring& first, int count) {
    std::vector<std::wstring> paths;
    const size_t dot = first.rfind(L'.');
    size_t digits = dot;
    while (digits > 0 && iswdigit(first[digits - 1])) --digits;
    const int start = std::wcstol(first.c_str() + digits, nullptr, 10);
    const int width = static_cast<int>(dot - digits);
    for (int i = 0; i < count; ++i) {
        wchar_t number[32];
        std::swprintf(number, 32, L"%0*d", width, start + i);
        paths.push_back(first.substr(0, digits) + number + first.substr(dot));
    }
    return paths;
}

bool Fitted(const std::wstring& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    const FrameImage frame = ReadExrFrameFitted(bytes.data(), bytes.size(), kPanelWidth, kPanelHeight, false);
    return frame.Read();
}

bool FullThenResampled(const std::wstring& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    const FrameImage frame = ReadExrFrame(bytes.data(), bytes.size());
    if (!frame.Read()) return false;
    const PixelRect fit = FitImageInPanel(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height),
                                          kPanelWidth, kPanelHeight);
    return !ResampleArgb(frame.argb.data(), frame.width, frame.height, frame.width, fit.width, fit.height).empty();
}

bool OneThread(const char* what, bool (*decode)(const std::wstring&), const std::vector<std::wstring>& paths) {
    decode(paths.front());  // the library's tables and the file cache warm
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    for (const std::wstring& path : paths) {
        if (!decode(path)) {
            std::fprintf(stderr, "exr decode: %ls cannot be read\n", path.c_str());
            return false;
        }
    }
    const double n = static_cast<double>(paths.size());
    std::printf("exr decode: %-44s %6.1f ms a frame, %6.1f ms CPU a frame\n", what, SecondsSince(start) * 1000.0 / n,
                (CpuSeconds() - cpu) * 1000.0 / n);
    return true;
}

void TwoThreads(const std::vector<std::wstring>& paths) {
    std::atomic<size_t> next{0};
    std::vector<double> each(paths.size());
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    auto work = [&] {
        for (size_t i; (i = next++) < paths.size();) {
            const auto began = std::chrono::steady_clock::now();
            Fitted(paths[i]);
            each[i] = SecondsSince(began) * 1000.0;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    const double seconds = SecondsSince(start);
    std::printf("exr decode: two threads, fitted: %.1f frames a second, each frame %.1f ms from its start (median), "
                "%.1f ms CPU a frame\n",
                paths.size() / seconds, Median(each), (CpuSeconds() - cpu) * 1000.0 / paths.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure shows as it is measured
    if (argc < 2) {
        std::fprintf(stderr, "usage: kadrix_exr_decode_bench <first frame> [frames]\n");
        return 2;
    }
    const int count = argc > 2 ? std::max(1, _wtoi(argv[2])) : 30;
    const std::vector<std::wstring> paths = FramePaths(argv[1], count);
    std::printf("exr decode: %ls and the %d frames after it, into a %dx%d panel (%u cores)\n", argv[1], count - 1,
                kPanelWidth, kPanelHeight, std::thread::hardware_concurrency());
    if (!OneThread("one thread, fitted as the rows are made:", Fitted, paths)) return 1;
    if (!OneThread("one thread, full size in 8 bits, then resampled:", FullThenResampled, paths)) return 1;
    TwoThreads(paths);
    return 0;
}
