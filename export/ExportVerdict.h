#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// What is known about an export once FFmpeg has ended (and was not
// cancelled): its exit code, what it left in the temporary file and what its
// output said. An exit code of 0 alone proves nothing: a wrapper script that
// loses FFmpeg's status, or an FFmpeg that stopped at an empty frame file,
// also ends with 0.
struct FinishedRun {
    unsigned long exitCode = 1;
    uint64_t fileSize = 0;         // of the temporary file; 0 when it cannot be read
    std::string fileStart;         // its first bytes (up to 16)
    int32_t formatIndex = 0;       // the container the file should be
    int64_t finalFrames = -1;      // the last "frame=" FFmpeg printed; -1 when none
    int64_t expectedFrames = 0;    // the frame times the export asked for
    size_t undecodedFrames = 0;    // frames FFmpeg said it could not decode
    size_t damagedFrames = 0;      // frames FFmpeg said it could decode only in part
    std::wstring ffmpegReason;     // FFmpeg's most telling error line, may be empty
};

enum class ExportEnding {
    Complete,            // the video is whole: it replaces the chosen file
    CompleteWithWarning, // whole in length, but some frames did not decode: kept, and said
    Failed,              // the chosen file stays as it was
};

struct ExportVerdict {
    ExportEnding ending = ExportEnding::Failed;
    std::wstring text;  // the status line's text
};

// True when the file begins the way its container begins: an "ftyp" box for
// MP4 and MOV, the EBML header for WebM.
bool BeginsWithContainerSignature(const std::string& fileStart, int32_t formatIndex);

ExportVerdict JudgeFinishedRun(const FinishedRun& run);
