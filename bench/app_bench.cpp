// The window with a 300-frame 1920x1080 sequence (RGBA PNG, or the same
// pictures as linear-light EXR):
//  - opening: the path handed over (WM_COPYDATA, as a second instance sends
//    it) and opened at once (as the window's open timer opens it): the
//    detection, and from there to the first frame painted in the preview;
//  - working set idle, once it holds still (3 s or more after the first
//    frame);
//  - scrubbing with Right held: 200 presses at the keyboard's usual repeat
//    rate (30 a second), each timed from the key to its frame painted
//    (median and 95th percentile);
//  - playback at 24 fps for 10 s from the first frame: frames dropped in
//    total and after the first second, as the status line counts them, and
//    the largest working set seen while playing;
//  - playback of a 48-frame range with nothing cached, three times (the
//    window is made a little wider before each, which empties the cache):
//    frames dropped in the first loop, while the cache fills, how long the
//    range took to be held, and frames dropped in the two loops after it;
//    each run, then the worst beside the best;
//  - the program's peak working set over all of it.
// "Painted" is what the preview answers to WM_PREVIEW_PAINTED_FRAME: the
// index of the frame its last paint drew.
// Usage: kadrix_app_bench.exe <KadrixV2.exe> <first frame of the sequence>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "BenchTiming.h"

namespace {

const wchar_t kLoaded[] = L"Sequence loaded \u2014 full sequence detected from file.";
const int kSteps = 200;
const double kRepeatMs = 1000.0 / 30;  // Windows' default keyboard repeat speed
const UINT kPaintedFrameMessage = WM_APP + 42;
const UINT_PTR kOpenTimerId = 1;
const int kFpsCombo = 208;
const int kFps24Row = 3;
const int kRangeStartEdit = 214, kRangeEndEdit = 215;
const int kCachedRange = 48;

std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// The status line is the first static text after the progress bar.
HWND StatusLabel(HWND main) {
    HWND progress = GetDlgItem(main, 217);
    return progress ? GetWindow(progress, GW_HWNDNEXT) : nullptr;
}

// The window is found as soon as it exists, before its controls do: wait
// until it is shown, which comes after they are all made.
HWND WaitForShownWindow(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (GetTickCount64() < deadline) {
        HWND window = FindWindowW(L"KadrixV2Window", nullptr);
        if (window && IsWindowVisible(window)) return window;
        Sleep(20);
    }
    return nullptr;
}

LRESULT PaintedFrame(HWND preview) { return SendMessageW(preview, kPaintedFrameMessage, 0, 0); }

bool WaitForPainted(HWND preview, LRESULT frame, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (PaintedFrame(preview) != frame) {
        if (GetTickCount64() > deadline) return false;
        Sleep(1);
    }
    return true;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(p * (values.size() - 1) + 0.5);
    return values[index];
}

double Megabytes(SIZE_T bytes) { return bytes / (1024.0 * 1024.0); }

PROCESS_MEMORY_COUNTERS Memory(HANDLE process) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    GetProcessMemoryInfo(process, &memory, sizeof(memory));
    return memory;
}

// "Playing at 24 fps — 3 dropped" -> 3; "Playing at 24 fps" -> 0; -1 when not playing.
long DroppedIn(const std::wstring& status) {
    if (status.rfind(L"Playing at ", 0) != 0) return -1;
    const size_t dash = status.find(L"\u2014 ");
    return dash == std::wstring::npos ? 0 : std::wcstol(status.c_str() + dash + 2, nullptr, 10);
}

// "… — cached 37% of the range" -> 37; -1 without it.
long CachedIn(const std::wstring& status) {
    const std::wstring mark = L"\u2014 cached ";
    const size_t at = status.find(mark);
    return at == std::wstring::npos ? -1 : std::wcstol(status.c_str() + at + mark.size(), nullptr, 10);
}

void Key(HWND main, WPARAM key) { SendMessageW(main, WM_KEYDOWN, key, 1); }

struct LoopRun {
    long firstLoop = -1;      // dropped before the range was held
    double cachedAfter = 0;   // seconds from Space to the range held
    long laterLoops = -1;     // dropped in the two loops after
};

// One run: the cache emptied, the range 1..kCachedRange played until it is
// held and then for two more loops.
bool PlayCachedRange(HWND main, HWND preview, HWND status, int run, LoopRun& result) {
    RECT outer{};
    GetWindowRect(main, &outer);
    // A new panel size: the frames cached so far are of no use and go.
    SetWindowPos(main, nullptr, 0, 0, outer.right - outer.left + 2, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(GetDlgItem(main, kRangeStartEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"1"));
    const std::wstring out = std::to_wstring(kCachedRange);
    SendMessageW(GetDlgItem(main, kRangeEndEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(out.c_str()));
    Key(main, VK_HOME);
    // The first frame shows at the new size (a repaint of the old one reports it too).
    WaitForPainted(preview, 0, 30000);
    const auto play = std::chrono::steady_clock::now();
    Key(main, VK_SPACE);
    if (DroppedIn(TextOf(status)) < 0) {
        std::fprintf(stderr, "app: Space did not start playback: \"%ls\"\n", TextOf(status).c_str());
        return false;
    }
    // Held whole, then the next loop begins on the range's first frame.
    while (CachedIn(TextOf(status)) < 100) {
        if (SecondsSince(play) > 300) {
            std::fprintf(stderr, "app: run %d: the range was never held: \"%ls\"\n", run, TextOf(status).c_str());
            Key(main, VK_SPACE);
            return false;
        }
        Sleep(5);
    }
    result.cachedAfter = SecondsSince(play);
    while (PaintedFrame(preview) != 0 && SecondsSince(play) < 300) Sleep(1);
    result.firstLoop = DroppedIn(TextOf(status));
    const auto second = std::chrono::steady_clock::now();
    while (SecondsSince(second) < 2.0 * kCachedRange / 24.0) Sleep(5);
    result.laterLoops = DroppedIn(TextOf(status)) - result.firstLoop;
    Key(main, VK_SPACE);
    std::printf("app: cached range run %d: first loop %ld of %d frames dropped, range held %.1f s after Space; "
                "the next two loops %ld of %d dropped (target 0)\n",
                run, result.firstLoop, kCachedRange, result.cachedAfter, result.laterLoops, 2 * kCachedRange);
    return true;
}

bool MeasureCachedLoops(HWND main, HWND preview, HWND status) {
    std::vector<LoopRun> runs(3);
    for (size_t i = 0; i < runs.size(); ++i)
        if (!PlayCachedRange(main, preview, status, static_cast<int>(i + 1), runs[i])) return false;
    const auto byFirst = std::minmax_element(runs.begin(), runs.end(), [](const LoopRun& a, const LoopRun& b) {
        return a.firstLoop < b.firstLoop;
    });
    const auto byLater = std::minmax_element(runs.begin(), runs.end(), [](const LoopRun& a, const LoopRun& b) {
        return a.laterLoops < b.laterLoops;
    });
    std::printf("app: cached range of %d frames, %zu runs: first loop dropped worst %ld, best %ld; "
                "after it worst %ld, best %ld (target 0)\n",
                kCachedRange, runs.size(), byFirst.second->firstLoop, byFirst.first->firstLoop,
                byLater.second->laterLoops, byLater.first->laterLoops);
    return true;
}

bool Measure(HWND main, HWND preview, HWND status, HANDLE process, const std::wstring& frame) {
    // The path is handed over as a second instance hands it; the window
    // then waits 500 ms for more paths (a shell opening several selected
    // files starts one instance per file, and they are to open as one
    // selection). That wait is the user's own double-click's too, and is not
    // the preview's: the window is told to open what it holds at once, as
    // its open timer does, and the opening is timed from there.
    COPYDATASTRUCT data{};
    data.dwData = 0x4B41;
    data.cbData = static_cast<DWORD>((frame.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(frame.c_str());
    SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    const auto opening = std::chrono::steady_clock::now();
    // Returns once the sequence is detected and shown, and the first frame asked for.
    SendMessageW(main, WM_TIMER, kOpenTimerId, 0);
    const double detection = SecondsSince(opening);
    const auto detected = std::chrono::steady_clock::now();
    if (TextOf(status) != kLoaded) {
        std::fprintf(stderr, "app: the sequence did not load: \"%ls\"\n", TextOf(status).c_str());
        return false;
    }
    if (!WaitForPainted(preview, 0, 30000)) {
        std::fprintf(stderr, "app: the first frame was never painted\n");
        return false;
    }
    const double firstFrame = SecondsSince(detected);
    std::printf("app: opening: detection %.0f ms (path opened to sequence shown), then first frame painted "
                "%.0f ms later (target <= 150 ms)\n",
                detection * 1000.0, firstFrame * 1000.0);
    // Idle: the frames read ahead are decoded and the decoders have given
    // their memory back, which on a busy machine takes longer than the 3 s
    // a quiet one needs. Measured once the working set has held still for 2 s.
    Sleep(3000);
    const auto idleWait = std::chrono::steady_clock::now();
    std::vector<double> recent;
    for (;;) {
        recent.push_back(Megabytes(Memory(process).WorkingSetSize));
        if (recent.size() > 5) recent.erase(recent.begin());
        const auto range = std::minmax_element(recent.begin(), recent.end());
        if ((recent.size() == 5 && *range.second - *range.first < 0.25) || SecondsSince(idleWait) > 30) break;
        Sleep(500);
    }
    std::printf("app: working set idle with the sequence loaded %.1f MB (target <= 40 MB), steady %.0f s after "
                "the first frame\n",
                recent.back(), 3.0 + SecondsSince(idleWait));

    std::vector<double> steps;
    int late = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const auto keyDown = std::chrono::steady_clock::now();
        Key(main, VK_RIGHT);
        if (!WaitForPainted(preview, i, 10000)) ++late;
        steps.push_back(SecondsSince(keyDown) * 1000.0);
        while (SecondsSince(keyDown) * 1000.0 < kRepeatMs) Sleep(1);
    }
    std::printf("app: scrubbing, Right held (a key every %.0f ms), key to frame painted over %d steps: "
                "median %.1f ms, p95 %.1f ms (target <= 50 ms)%s\n",
                kRepeatMs, kSteps, Median(steps), Percentile(steps, 0.95), late ? " (some never painted)" : "");

    // Playback at 24 fps from the first frame.
    SendMessageW(GetDlgItem(main, kFpsCombo), CB_SETCURSEL, kFps24Row, 0);
    Key(main, VK_HOME);
    WaitForPainted(preview, 0, 10000);
    Sleep(2000);
    const auto play = std::chrono::steady_clock::now();
    Key(main, VK_SPACE);
    if (DroppedIn(TextOf(status)) < 0) {
        std::fprintf(stderr, "app: Space did not start playback: \"%ls\"\n", TextOf(status).c_str());
        return false;
    }
    long droppedAtOne = -1, droppedAtTen = -1;
    SIZE_T playingPeak = 0;
    while (SecondsSince(play) < 10.0) {
        Sleep(50);
        playingPeak = std::max(playingPeak, Memory(process).WorkingSetSize);
        if (droppedAtOne < 0 && SecondsSince(play) >= 1.0) droppedAtOne = DroppedIn(TextOf(status));
    }
    droppedAtTen = DroppedIn(TextOf(status));
    const LRESULT painted = PaintedFrame(preview);
    Key(main, VK_SPACE);
    std::printf("app: playback at 24 fps for 10 s: %ld frames dropped, %ld after the first second (target 0); "
                "reached frame %ld of 240 due\n",
                droppedAtTen, droppedAtTen - droppedAtOne, static_cast<long>(painted));
    std::printf("app: working set while playing at most %.1f MB (target <= 104 MB beside the frames cached)\n",
                Megabytes(playingPeak));
    if (!MeasureCachedLoops(main, preview, status)) return false;
    std::printf("app: peak working set %.1f MB\n", Megabytes(Memory(process).PeakWorkingSetSize));
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // each figure shows as it is measured
    if (argc < 3) {
        std::fprintf(stderr, "usage: kadrix_app_bench <KadrixV2.exe> <first frame>\n");
        return 2;
    }
    const std::wstring app = argv[1], frame = argv[2];
    if (FindWindowW(L"KadrixV2Window", nullptr)) {
        std::fprintf(stderr, "app: a KadrixV2 window is already open; close it first\n");
        return 1;
    }
    std::printf("app: %ls\n", frame.c_str());
    std::wstring commandLine = L"\"" + app + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(app.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "app: cannot start %ls (error %lu)\n", app.c_str(), GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);
    int result = 1;
    HWND main = WaitForShownWindow(20000);
    HWND preview = main ? GetDlgItem(main, 203) : nullptr;
    HWND status = main ? StatusLabel(main) : nullptr;
    if (!preview || !status) {
        std::fprintf(stderr, "app: the main window did not come up\n");
    } else {
        WaitForInputIdle(process.hProcess, 10000);
        std::printf("app: working set of the empty window %.1f MB\n", Megabytes(Memory(process.hProcess).WorkingSetSize));
        if (Measure(main, preview, status, process.hProcess, frame)) result = 0;
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return result;
}
