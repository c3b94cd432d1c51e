#pragma once
#include <string>
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// The whole command line FFmpeg is started with; its first word is the quoted
// encoder path and its last the quoted outputPath, the file FFmpeg writes (the
// export job gives the temporary file beside the user's choice).
// frameListPath is empty when the job reads a numbered pattern.
std::wstring BuildEncoderCommandLine(const SequenceRecord& sequence,
                                     const ExportOptions& options,
                                     const std::wstring& outputPath,
                                     const std::wstring& encoderPath,
                                     const std::wstring& frameListPath);
