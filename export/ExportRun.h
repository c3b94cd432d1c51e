#pragma once
#include <atomic>
#include <functional>
#include <string>
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// One export run to its end on the calling thread, for the command line. It
// makes the same video the window makes from the same frames and options:
// the same FFmpeg words, the temporary file moved over outputPath only on a
// clean finish (any other ending leaves outputPath as it was), the same
// ending texts.
struct ExportRunResult {
    bool success = false;
    bool cancelled = false;
    bool warned = false;     // written, but message warns of frames FFmpeg could not decode
    int framesWritten = 0;   // the last "frame=" value FFmpeg reported
    int frameTotal = 0;      // the frames the run was to write
    std::wstring message;    // the ending text, FFmpeg's reason on a failure
};

// progress(done, total) runs on the calling thread for every "frame=" value.
// cancel is polled at least every 100 ms; once it is true FFmpeg is stopped
// and waited for (no orphan process), and the run ends cancelled. holdGaps:
// the frame before each hole inside the span is shown for the length of the
// hole, as the window's Yes to its missing-frames question does; otherwise
// holes are skipped. logPath: where the run's log (the window's log form)
// is written, whatever the ending; empty for none.
ExportRunResult RunExport(const SequenceRecord& sequence, const ExportOptions& options,
                          const std::wstring& outputPath, const std::wstring& encoderPath,
                          const std::function<void(int done, int total)>& progress,
                          const std::atomic<bool>& cancel, bool holdGaps = false,
                          const std::wstring& logPath = std::wstring());
