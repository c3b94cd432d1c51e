#pragma once
#include <windows.h>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include "export/ExportOptions.h"
#include "export/FfmpegFacts.h"
#include "sequence/SequenceRecord.h"

// wParam: frames FFmpeg has written so far; lParam: frames the job will write.
#define WM_EXPORT_PROGRESS (WM_APP + 1)
// wParam: 1 on success; lParam: wchar_t* text from new[], the receiver delete[]s it.
#define WM_EXPORT_DONE (WM_APP + 2)

struct ExportJob {
    std::atomic<bool> running{false};
    std::atomic<bool> cancelRequested{false};
    std::mutex jobMutex;           // guards processHandle only
    HANDLE processHandle = nullptr;
    std::thread workerThread;
};

extern ExportJob exportJob;

// FFmpeg writes into a temporary file beside outputPath; only a clean finish
// (exit code 0, no cancel) moves it over outputPath. Every other ending
// deletes it and leaves outputPath as it was. holdGaps: the frame before each
// missing run of numbers is shown for the length of the run, so the video has
// a frame time for every number of the range; otherwise the holes are
// skipped. nvencPresets: the NVENC preset names the FFmpeg at encoderPath
// takes.
void StartExport(HWND window, const SequenceRecord& sequence, const ExportOptions& options,
                 const std::wstring& outputPath, const std::wstring& encoderPath, bool holdGaps = false,
                 NvencPresetNames nvencPresets = NvencPresetNames::Numbered);
void CancelExport();
bool IsExportRunning();
// Joins a worker that was started and not joined yet (process shutdown).
void JoinExportWorker();

// What one worker is given, moved into its thread and owned by it.
struct ExportWork {
    HWND window = nullptr;
    std::wstring commandLine;
    int frameTotal = 0;
    std::wstring frameListPath;  // empty when the job reads a numbered pattern
    std::wstring temporaryPath;  // the file FFmpeg writes
    std::wstring outputPath;     // the file the user chose
    std::wstring logPath;        // last_export.log; empty: no log
};

// The worker's body; runs on its own thread.
void RunExportJob(ExportWork work);
