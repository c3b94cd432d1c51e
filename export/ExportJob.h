#pragma once
#include <windows.h>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "export/ExportOptions.h"
#include "export/BurnIn.h"
#include "export/FfmpegFacts.h"
#include "sequence/SequenceRecord.h"

// wParam: frames FFmpeg has written so far; lParam: frames the job will write.
#define WM_EXPORT_PROGRESS (WM_APP + 1)
// wParam: one of the ExportDoneKind values; lParam: wchar_t* text from new[],
// the receiver delete[]s it.
#define WM_EXPORT_DONE (WM_APP + 2)
// wParam: frames in the file by FFmpeg's time= (or its last line), lParam:
// frames the job will write. Posted only for lines that say how far the file
// reaches, once per read of FFmpeg's output: what a speed is measured from.
// WM_EXPORT_PROGRESS also carries the encoder's frame= count while no
// time= is known yet (FFmpeg's first lines), which no speed can follow.
#define WM_EXPORT_WRITTEN (WM_APP + 3)

enum ExportDoneKind {
    kExportFailed = 0,    // failed or cancelled: the chosen file is as it was
    kExportComplete = 1,  // the whole video replaced the chosen file
    kExportWarned = 2,    // the video replaced it, but the text warns of frames FFmpeg could not decode
};

// running and cancelRequested are set for a job on the window's thread, before
// its worker exists, so a Cancel that waited in the queue while the export
// was starting still finds the job it was meant for.
struct ExportJob {
    std::atomic<bool> running{false};
    std::atomic<bool> cancelRequested{false};
    std::mutex jobMutex;           // guards processHandle and settled
    HANDLE processHandle = nullptr;
    // Set once the worker has decided the ending: a Cancel after that is too
    // late to change it and is refused rather than shown as "Cancelling...".
    bool settled = false;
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
// The same, with the log written to logPath (empty: no log) instead of the
// window's last_export.log: jobs side by side must not share one log.
void StartExportLoggingTo(const std::wstring& logPath, HWND window, const SequenceRecord& sequence,
                          const ExportOptions& options, const std::wstring& outputPath,
                          const std::wstring& encoderPath, bool holdGaps, NvencPresetNames nvencPresets);
// True when the cancel will end the running job as "Export cancelled."; false
// (and nothing changes) when no job runs or its ending is already decided.
bool CancelExport();
bool IsExportRunning();
// Joins a worker that was started and not joined yet (process shutdown).
void JoinExportWorker();

// What one worker is given, moved into its thread and owned by it.
struct ExportWork {
    HWND window = nullptr;
    std::wstring commandLine;
    int frameTotal = 0;
    std::wstring frameListPath;  // empty when the job reads a numbered pattern
    std::wstring burnInScriptPath;  // the burnt-in numbers' changes; empty when there are none
    std::wstring temporaryPath;  // the file FFmpeg writes
    std::wstring outputPath;     // the file the user chose
    std::wstring logPath;        // last_export.log; empty: no log
    int32_t formatIndex = 0;     // the container the temporary file must turn out to be
    double framesPerSecond = 24; // the export's rate, which turns FFmpeg's time= into frames
    // For naming frames FFmpeg could not decode: the FFmpeg to ask, and the
    // span's frames (paths and own numbers, one entry each, holds aside).
    std::wstring encoderPath;
    std::vector<std::wstring> spanPaths;
    std::vector<int64_t> spanNumbers;
    // For writing the frame list again with a neighbour in place of a frame
    // FFmpeg could not decode: each frame's frame times (empty: one each) and
    // the options that gave the list its rate.
    std::vector<int64_t> frameTimes;
    ExportOptions listOptions;
    // A piped export (PipedPictures.h) decodes the span's frames itself and
    // makes commandLine only once the first picture gives the size: from
    // this copy of the sequence, the options (sound included) and these.
    bool piped = false;
    SequenceRecord pipedSequence;
    BurnInFiles burnIn;
    NvencPresetNames nvencPresets = NvencPresetNames::Numbered;
};

// For tests: when set, every worker calls it first, before it looks at the
// job or starts FFmpeg, so a test can hold a worker at its start.
extern void (*exportWorkerStartHook)();

// The worker's body; runs on its own thread.
void RunExportJob(ExportWork work);
