#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/ProgressEstimate.h"
#include "cli/CliArguments.h"
#include "sequence/MissingFrames.h"

// Everything `kadrix` prints, made from plain data. Error texts carry no
// "kadrix: " prefix and no line end; the console edge adds both.

// The words that differ between the two systems the tool is built for.
enum class CliSystem { Posix, Windows };

// Exit codes, as --help and the README list them.
enum CliExitCode { kExitDone = 0, kExitFailed = 1, kExitUsage = 2, kExitNoSequence = 3, kExitWarned = 4,
                   kExitMissing = 5, kExitPartsMismatch = 6, kExitCancelled = 130 };

// "ffmpeg" or "ffmpeg.exe": the name PATH finds FFmpeg by.
std::wstring EncoderFileName(CliSystem system);

std::wstring UsageLine();                  // "usage: kadrix INPUT... -o OUTPUT [options]"
std::wstring HelpText(CliSystem system);   // options, progress format and exit codes
// The manual page (roff) of the Linux kadrix; "@VERSION@" stands for the
// version, filled in when the package is made. Its options and exit codes are
// the help's own entries, so the two cannot drift apart.
std::wstring ManPageText();

// One entry of the option list: "--fps", "RATE", what it does.
struct CliOptionHelp {
    std::wstring names;        // "-o, --output"
    std::wstring placeholder;  // "OUTPUT"; empty for an option without a value
    std::wstring meaning;
};
std::vector<CliOptionHelp> OptionHelps(CliSystem system);
struct CliExitCodeHelp {
    int code;
    std::wstring meaning;
};
std::vector<CliExitCodeHelp> ExitCodeHelps(CliSystem system);
std::wstring VersionText();                // "kadrix " and the version, e.g. "kadrix 2.0.0"
// After a usage error: the usage line and where to find more.
std::wstring UsageHint();

// Mistakes on the command line (exit code 2).
std::wstring UnknownOptionText(const std::wstring& word);
std::wstring MissingValueText(const std::wstring& option);
std::wstring NoValueTakenText(const std::wstring& option);
std::wstring GivenTwiceText(const std::wstring& option);
// "--fps: '23' is not one of 12, 15, ..."
std::wstring BadValueText(const std::wstring& option, const std::wstring& value,
                          const std::vector<std::wstring>& choices);
std::wstring NoInputText();
std::wstring EmptyInputText();
std::wstring NoOutputText();
std::wstring UnknownOutputFormatText(const std::wstring& output);
std::wstring FormatMismatchText(const std::wstring& output, const std::wstring& format);
std::wstring AlphaNeedsFormatText();
// option as typed with its value ("--gpu nvenc"); movWithAlpha false means WebM.
std::wstring LockedChoiceText(const std::wstring& optionAndValue, bool movWithAlpha);
std::wstring RangeSyntaxText(const std::wstring& value);
std::wstring RangeOrderText(int64_t first, int64_t last);
std::wstring RangeOutsideText(int64_t first, int64_t last, int64_t sequenceFirst, int64_t sequenceLast);
std::wstring LogIsOutputText(const std::wstring& output);
std::wstring FolderAmongFilesText(const std::wstring& folder);
std::wstring AudioOffsetSyntaxText(const std::wstring& value);
std::wstring AudioOffsetWithoutAudioText();
std::wstring LayerNotExrText(const std::wstring& layer, const std::wstring& extension);
// layers: the full names the first frame offers; none for a single picture.
std::wstring UnknownLayerText(const std::wstring& layer, const std::wstring& firstFrame,
                              const std::vector<std::wstring>& layers);
// What --dry-run says of an EXR frame's layers: shell comment lines (the
// command after them still runs as is), each ending in a line end; the
// layer a file shows by default and the one the video shows are marked.
std::wstring DryRunLayersText(const std::wstring& firstFrame, const std::vector<std::wstring>& layers,
                              int defaultIndex, int usedIndex);

// No sequence in the input (exit code 3).
std::wstring MissingInputText(const std::wstring& input);
// Windows refused the path for its length (the window's rule).
std::wstring InputTooLongText(const std::wstring& input);
std::wstring NoImageInFolderText(const std::wstring& folder);
std::wstring NoSequenceFromFileText(const std::wstring& file);
std::wstring NoSequenceFromFilesText(size_t fileCount);
// A warning, the run goes on: one of several files was left out, as the
// window leaves it out.
std::wstring SkippedFileText(const std::wstring& file);

// Frames missing from the range, and what --missing does about them:
// "4 frames missing (6–9); skipped" (exit code 5 for fail).
std::wstring MissingFramesText(const std::vector<FrameHole>& holes, MissingChoice choice);

// FFmpeg and the export (exit code 1 or 130; a warning for the dry run).
std::wstring EncoderNotFoundText(CliSystem system);
std::wstring DryRunWithoutEncoderText(CliSystem system);
std::wstring DryRunFrameListText();
std::wstring ExportFailedText(const std::wstring& reason);
// A sound file FFmpeg cannot read; nothing was started (exit code 1).
std::wstring SoundFileRefusedText(const std::wstring& soundPath, const std::wstring& reason);
// The video was written, but the reason (UndecodedFramesText) says what is
// wrong with it (exit code 4).
std::wstring ExportWarnedText(const std::wstring& reason);
std::wstring CancelledText(const std::wstring& output);

// ClockText ("1:02", "1:02:03") comes with the estimate both front ends share.
// " 45%  frame 108/240  61.2 fps  0:02 left" - the updating terminal line;
// speed and time left only once a speed is known (framesPerSecond > 0).
std::wstring TerminalProgressLine(int32_t done, int32_t total, double framesPerSecond, double secondsLeft);
// "progress 45% frame 108/240" - for a farm manager to parse.
std::wstring PlainProgressLine(int32_t done, int32_t total);
// "wrote 240 frames in 0:04 to /shots/out.mp4"
std::wstring FinishedLine(int32_t frames, double seconds, const std::wstring& output);

// What --dry-run says of the colour settings in effect (shell comment lines).
std::wstring DryRunColourText(const ColourSettings& settled);
