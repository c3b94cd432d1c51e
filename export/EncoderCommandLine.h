#pragma once
#include <string>
#include <vector>
#include "export/BurnIn.h"
#include "export/ExportOptions.h"
#include "export/FfmpegFacts.h"
#include "export/PipedPictures.h"
#include "sequence/SequenceRecord.h"

// FFmpeg's argument vector, one element per word, the encoder path first and
// outputPath (the file FFmpeg writes; the export job gives the temporary file
// beside the user's choice) last. Nothing is quoted or escaped: each element
// is one argv entry as the program receives it. frameListPath is empty when
// the job reads a numbered pattern. pathSeparator joins the sequence's folder
// to the numbered file name of that pattern: L'\\' for Windows, L'/' for POSIX
// (every other path is used as given). nvencPresets: the preset names the
// user's FFmpeg takes for NVENC; when it is not known, the names of today's
// builds. burnIn: the font and texts of the frame numbers, when
// options.burnInIndex burns them in (no font: nothing is drawn). raw: when
// Piped(), the frames come as raw pictures of that size on FFmpeg's standard
// input (see PipedPictures.h) and frameListPath is not read.
std::vector<std::wstring> BuildEncoderArguments(const SequenceRecord& sequence,
                                                const ExportOptions& options,
                                                const std::wstring& outputPath,
                                                const std::wstring& encoderPath,
                                                const std::wstring& frameListPath,
                                                wchar_t pathSeparator,
                                                NvencPresetNames nvencPresets = NvencPresetNames::Numbered,
                                                const BurnInFiles& burnIn = BurnInFiles(),
                                                const RawPictureInput& raw = RawPictureInput());

// The same words as one Windows command line for CreateProcessW: paths and
// filter graphs in double quotes (a Windows path cannot hold one), the
// pattern joined with a backslash, and every frame, list or output path that
// would be over 259 characters in its extended form (\\?\...), since
// ffmpeg.exe is not long-path aware.
std::wstring BuildEncoderCommandLine(const SequenceRecord& sequence,
                                     const ExportOptions& options,
                                     const std::wstring& outputPath,
                                     const std::wstring& encoderPath,
                                     const std::wstring& frameListPath,
                                     NvencPresetNames nvencPresets = NvencPresetNames::Numbered,
                                     const BurnInFiles& burnIn = BurnInFiles(),
                                     const RawPictureInput& raw = RawPictureInput());

// The words as a POSIX sh command that runs exactly that argv, for people to
// read or paste: words made only of characters no shell treats specially stay
// bare, every other word goes in single quotes (a quote inside as '\'').
std::wstring ShellQuotedCommandLine(const std::vector<std::wstring>& words);

// The input options FFmpeg is given before "-i" to read the frame file at
// framePath the way the export reads it (an EXR frame gets the sRGB
// transfer); empty for formats that need none. One word per element.
std::vector<std::wstring> FrameInputOptions(const std::wstring& framePath);
