#pragma once
#include <windows.h>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include "export/ExportOptions.h"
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

void StartExport(HWND window, const SequenceRecord& sequence, const ExportOptions& options,
                 const std::wstring& outputPath, const std::wstring& encoderPath);
void CancelExport();
bool IsExportRunning();
// Joins a worker that was started and not joined yet (process shutdown).
void JoinExportWorker();

// The worker's body; runs on its own thread.
void RunExportJob(HWND window, std::wstring commandLine, int frameTotal, std::wstring frameListPath);
