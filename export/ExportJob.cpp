#include "export/ExportJob.h"

#include <cwchar>
#include <system_error>
#include <utility>
#include <vector>

#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/FrameListFile.h"
#include "export/ProgressParser.h"
#include "export/ScopedHandle.h"

ExportJob exportJob;

namespace {

const wchar_t kPipeFailed[] = L"Failed to create pipe for FFmpeg.";
const wchar_t kStartFailed[] = L"Failed to start FFmpeg. Make sure ffmpeg.exe is available.";
const wchar_t kCancelled[] = L"Export cancelled.";
const wchar_t kComplete[] = L"Export complete!";

// The text travels to the window and is freed there; if the window is gone
// the post fails and the text is freed here instead.
void PostDone(HWND window, bool success, const wchar_t* text, size_t bufferSize) {
    wchar_t* owned = new wchar_t[bufferSize];
    wcsncpy(owned, text, bufferSize - 1);
    owned[bufferSize - 1] = L'\0';
    if (!PostMessageW(window, WM_EXPORT_DONE, success ? 1 : 0, reinterpret_cast<LPARAM>(owned))) delete[] owned;
}

void DeleteFrameList(const std::wstring& frameListPath) {
    if (!frameListPath.empty()) DeleteFileW(frameListPath.c_str());
}

// Every early ending of a worker: one message, then idle, then no list file.
void EndBeforeEncoding(HWND window, const wchar_t* text, const std::wstring& frameListPath) {
    PostDone(window, false, text, 256);
    exportJob.running.exchange(false);
    DeleteFrameList(frameListPath);
}

void PublishProcess(HANDLE process) {
    std::lock_guard<std::mutex> lock(exportJob.jobMutex);
    exportJob.processHandle = process;
}

// Reads FFmpeg's merged output until it ends (or a cancel), reporting every
// "frame=" value as it goes.
void ReadProgress(HWND window, HANDLE pipe, int frameTotal) {
    ProgressParser parser;
    char buffer[4096];
    for (;;) {
        DWORD bytesRead = 0;
        if (!ReadFile(pipe, buffer, sizeof(buffer) - 1, &bytesRead, nullptr) || bytesRead == 0) break;
        if (exportJob.cancelRequested.load()) break;
        for (int frames : FeedProgress(parser, buffer, bytesRead)) {
            PostMessageW(window, WM_EXPORT_PROGRESS, static_cast<WPARAM>(frames), static_cast<LPARAM>(frameTotal));
        }
    }
}

}  // namespace

void RunExportJob(HWND window, std::wstring commandLine, int frameTotal, std::wstring frameListPath) {
    exportJob.running.exchange(true);
    exportJob.cancelRequested.exchange(false);

    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ScopedHandle readEnd;
    ScopedHandle writeEnd;
    if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) {
        EndBeforeEncoding(window, kPipeFailed, frameListPath);
        return;
    }
    // Only the write end goes to FFmpeg; an inherited read end would keep
    // the pipe open after FFmpeg exits.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    startup.hStdInput = nullptr;

    std::vector<wchar_t> writableCommand(commandLine.begin(), commandLine.end());
    writableCommand.push_back(L'\0');
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, writableCommand.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                        nullptr, nullptr, &startup, &process);
    // Closed at once so that ReadFile sees the end as soon as FFmpeg exits.
    writeEnd.Close();
    if (!started) {
        readEnd.Close();
        EndBeforeEncoding(window, kStartFailed, frameListPath);
        return;
    }
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);
    PublishProcess(processHandle.Get());

    ReadProgress(window, readEnd.Get(), frameTotal);
    readEnd.Close();

    WaitForSingleObject(processHandle.Get(), 5000);
    DWORD exitCode = 1;
    if (!GetExitCodeProcess(processHandle.Get(), &exitCode)) exitCode = 1;
    // Withdrawn before closing, so a cancel never terminates a closed handle.
    PublishProcess(nullptr);
    processHandle.Close();
    threadHandle.Close();
    DeleteFrameList(frameListPath);

    if (exportJob.cancelRequested.load()) {
        PostDone(window, false, kCancelled, 512);
    } else if (exitCode == 0) {
        PostDone(window, true, kComplete, 512);
    } else {
        wchar_t text[512];
        swprintf(text, 512, L"FFmpeg error (exit code %lu). Check codec/GPU settings.", static_cast<unsigned long>(exitCode));
        PostDone(window, false, text, 512);
    }
    exportJob.running.exchange(false);
}

void StartExport(HWND window, const SequenceRecord& sequence, const ExportOptions& options,
                 const std::wstring& outputPath, const std::wstring& encoderPath) {
    if (exportJob.running.load()) return;
    JoinExportWorker();

    const ExportSpan span = ExportSpanOf(sequence, options);
    std::wstring frameListPath;
    if (NeedsFrameList(sequence, options)) {
        // Only the frames of the range, so the list and the progress total agree.
        const std::vector<std::wstring> frames(sequence.framePaths.begin() + span.firstIndex,
                                               sequence.framePaths.begin() + span.lastIndex + 1);
        frameListPath = WriteFrameList(frames, options);
    }
    std::wstring commandLine = BuildEncoderCommandLine(sequence, options, outputPath, encoderPath, frameListPath);

    try {
        exportJob.workerThread = std::thread(RunExportJob, window, std::move(commandLine), span.frameTotal, frameListPath);
    } catch (const std::system_error&) {
        // No worker to report the ending, so report it here.
        DeleteFrameList(frameListPath);
        PostDone(window, false, kStartFailed, 256);
    }
}

void CancelExport() {
    exportJob.cancelRequested.exchange(true);
    std::lock_guard<std::mutex> lock(exportJob.jobMutex);
    if (exportJob.processHandle) TerminateProcess(exportJob.processHandle, 1);
}

bool IsExportRunning() { return exportJob.running.load(); }

void JoinExportWorker() {
    if (exportJob.workerThread.joinable()) exportJob.workerThread.join();
}
