// The window with a 300-frame 1920x1080 RGBA PNG sequence:
//  - opening: from the path handed over (WM_COPYDATA, as a second instance
//    sends it) to the first frame painted in the preview;
//  - scrubbing: Right pressed 200 times, each from the key to the frame
//    painted (median and 95th percentile);
//  - the program's peak working set after both.
// Usage: kadrix_app_bench.exe <KadrixV2.exe> <first frame of the sequence>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTiming.h"

namespace {

const wchar_t kLoaded[] = L"Sequence loaded \u2014 full sequence detected from file.";
const int kSteps = 200;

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

// A paint of the whole panel, on the program's own thread, finished when the
// call returns: the key's effect is on screen.
void PaintPreviewNow(HWND preview) {
    InvalidateRect(preview, nullptr, FALSE);
    SendMessageW(preview, WM_PAINT, 0, 0);
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(p * (values.size() - 1) + 0.5);
    return values[index];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kadrix_app_bench <KadrixV2.exe> <first frame>\n");
        return 2;
    }
    const std::wstring app = argv[1], frame = argv[2];
    if (FindWindowW(L"KadrixV2Window", nullptr)) {
        std::fprintf(stderr, "app: a KadrixV2 window is already open; close it first\n");
        return 1;
    }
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
        COPYDATASTRUCT data{};
        data.dwData = 0x4B41;
        data.cbData = static_cast<DWORD>((frame.size() + 1) * sizeof(wchar_t));
        data.lpData = const_cast<wchar_t*>(frame.c_str());
        const auto start = std::chrono::steady_clock::now();
        SendMessageW(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        const ULONGLONG deadline = GetTickCount64() + 60000;
        while (TextOf(status) != kLoaded && GetTickCount64() < deadline) Sleep(1);
        if (TextOf(status) != kLoaded) {
            std::fprintf(stderr, "app: the sequence did not load: \"%ls\"\n", TextOf(status).c_str());
        } else {
            PaintPreviewNow(preview);
            const double opening = SecondsSince(start);

            std::vector<double> steps;
            for (int i = 0; i < kSteps; ++i) {
                const auto keyDown = std::chrono::steady_clock::now();
                SendMessageW(main, WM_KEYDOWN, VK_RIGHT, 1);
                PaintPreviewNow(preview);
                steps.push_back(SecondsSince(keyDown) * 1000.0);
            }
            PROCESS_MEMORY_COUNTERS memory{};
            memory.cb = sizeof(memory);
            GetProcessMemoryInfo(process.hProcess, &memory, sizeof(memory));

            std::printf("app: opening %.0f ms from hand-off to first frame painted (of which %d ms is the open timer)\n",
                        opening * 1000.0, 500);
            std::printf("app: scrubbing, Right key to frame painted over %d steps: median %.1f ms, p95 %.1f ms\n",
                        kSteps, Median(steps), Percentile(steps, 0.95));
            std::printf("app: peak working set %.1f MB\n", memory.PeakWorkingSetSize / (1024.0 * 1024.0));
            result = 0;
        }
        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    return result;
}
