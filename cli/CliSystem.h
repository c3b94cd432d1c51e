#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>
#include "cli/CliTexts.h"
#include "colour/ColourConfig.h"
#include "export/ExportOptions.h"
#include "sequence/SequenceRecord.h"

// What the command-line front end asks of the system it runs on; answered by
// PosixSystem.cpp on Linux and WindowsSystem.cpp for kadrix.exe.

CliSystem ThisSystem();

// Standard output, written at once (a farm manager reads it line by line),
// and standard error. Text goes out as UTF-8, or as UTF-16 to a Windows
// console.
void WriteOutput(const std::wstring& text);
void WriteError(const std::wstring& text);
// True when standard output is a terminal a person watches.
bool OutputIsTerminal();

// TooLong: Windows refused the path for its length (never on POSIX).
enum class PathKind { Missing, TooLong, File, Folder };
PathKind KindOfPath(const std::wstring& path);
// The path from the root, so a sequence's folder is never empty.
std::wstring AbsolutePath(const std::wstring& path);

// Takes the empty frame files (a crashed render node's frames) out of the
// frames of a detected sequence that an export with these options takes, so
// they are missing; on Windows detection has already left them out.
void LeaveOutEmptyFramesOfExport(SequenceRecord& sequence, const ExportOptions& options);

// The whole file, for a look at a frame before the export; false when it
// cannot be read (bytes then empty).
bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes);

// The FFmpeg command line, as text a user could run, that an export of this
// sequence to output would start. Writes nothing to the disk: when the export
// would hand FFmpeg a frame list, the command names the list the export
// writes, and namesFrameList says so.
std::wstring EncoderCommandText(const SequenceRecord& sequence, const ExportOptions& options,
                                const std::wstring& output, const std::wstring& encoderPath, bool& namesFrameList);

// The colour settings an export of sequence uses, settled from the given ones
// (paths from the root) and the OCIO environment variable, or why they cannot
// be used. Only EXR pictures go through a transform: for other frames given
// settings are refused, and a config named by the variable alone is left
// aside so that their videos stay as they were.
ColourPlan SettleColourFor(const ColourSettings& given, const SequenceRecord& sequence);

// From here on Ctrl+C and the system's other ways of stopping a console
// program only set cancel, so the export can stop FFmpeg and keep the old
// output. Call ExportSettled once the export is over and FFmpeg is gone.
void CancelOnInterrupt(std::atomic<bool>& cancel);
void ExportSettled();
