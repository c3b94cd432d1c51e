// One export of a 240-frame 1920x1080 PNG sequence through StartExport
// against the very same FFmpeg command line run directly, alternating.
// Target: the program adds at most 3% to FFmpeg's own time.
// Usage: kadrix_export_bench.exe <path of ffmpeg.exe>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchTiming.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportJob.h"
#include "sequence/GdiPlus.h"
#include "sequence/SequenceDetection.h"
#include "tests/windows/TestFiles.h"

namespace {

// Set by ReceiverProc and read by ThroughStartExport on the same thread, which pumps the messages
// that change them.
bool jobDone = false;
bool jobSucceeded = false;

// The hidden window's procedure: the done message ends a job's wait and records success as wParam
// 1; progress messages are dropped.
LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXPORT_DONE) {
        // The done message's lParam is a string allocated with new[]; the receiver owns it and
        // frees it here.
        delete[] reinterpret_cast<wchar_t*>(lParam);
        jobDone = true;
        jobSucceeded = wParam == 1;
        return 0;
    }
    if (message == WM_EXPORT_PROGRESS) return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Times one export from the StartExport call until the done message arrives, pumping messages
// meanwhile; the worker is joined after the clock stops, so joining is not counted. Returns -1
// when the job reports failure.
double ThroughStartExport(HWND window, const SequenceRecord& sequence, const std::wstring& output,
                          const std::wstring& encoder) {
    jobDone = false;
    const auto start = std::chrono::steady_clock::now();
    StartExport(window, sequence, ExportOptions(), output, encoder);
    // GetMessageW returns 0 on WM_QUIT and -1 on error, either of which also ends the wait.
    MSG message;
    while (!jobDone && GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    const double seconds = SecondsSince(start);
    JoinExportWorker();
    return jobSucceeded ? seconds : -1;
}

// Runs the same command line as a hidden child process and times it from creation to exit; -1 when
// it cannot start or exits non-zero.
double Directly(std::wstring commandLine) {
    // Inheritable, so the child can write its output and errors to NUL through the handles passed
    // in STARTUPINFOW.
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = nul;
    startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    const auto start = std::chrono::steady_clock::now();
    // The string is taken by value because CreateProcessW may write into its command-line buffer.
    if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process)) {
        CloseHandle(nul);
        return -1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    const double seconds = SecondsSince(start);
    // Starts at 1 so a failed GetExitCodeProcess counts as a failed run.
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(nul);
    return exitCode == 0 ? seconds : -1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kadrix_export_bench <ffmpeg.exe>\n");
        return 2;
    }
    const std::wstring encoder = argv[1];
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    TempFolder folder;
    std::printf("export: writing 240 frames of 1920x1080...\n");
    std::fflush(stdout);
    wchar_t name[32];
    // Writes shot_0001.png to shot_0240.png, each from WriteShadedFrame with its own index.
    for (int i = 1; i <= 240; ++i) {
        swprintf(name, 32, L"shot_%04d.png", i);
        WriteShadedFrame(folder / name, 1920, 1080, i);
    }
    const SequenceRecord sequence = DetectSequence(folder / L"shot_0001.png");
    const std::wstring output = folder / L"bench.mp4";
    // Built once from the detected sequence with default ExportOptions, the same options
    // ThroughStartExport passes to StartExport.
    const std::wstring commandLine = BuildEncoderCommandLine(sequence, ExportOptions(), output, encoder, L"");

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ReceiverProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KadrixExportBench";
    RegisterClassExW(&windowClass);
    // A small window that is never shown; it exists to receive the export's messages through
    // ReceiverProc.
    HWND window = CreateWindowExW(0, L"KadrixExportBench", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);

    std::vector<double> program, direct;
    // Three alternating pairs, direct first, so load changes fall on both; each run's times are
    // printed as they come.
    for (int run = 0; run < 3; ++run) {
        direct.push_back(Directly(commandLine));
        program.push_back(ThroughStartExport(window, sequence, output, encoder));
        std::printf("export: run %d: direct %.2f s, through StartExport %.2f s\n", run + 1, direct.back(),
                    program.back());
        std::fflush(stdout);
    }
    const double programMedian = Median(program);
    const double directMedian = Median(direct);
    std::printf("export: StartExport median %.2f s, direct FFmpeg median %.2f s, ratio %.3f (target <= 1.03)\n",
                programMedian, directMedian, programMedian / directMedian);
    DestroyWindow(window);
    Gdiplus::GdiplusShutdown(token);
    // A failed run returns -1, which can pull a median to or below zero; exit code 1 then marks
    // the result as unusable.
    return programMedian > 0 && directMedian > 0 ? 0 : 1;
}
