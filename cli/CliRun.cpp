#include "cli/CliRun.h"

#include <atomic>
#include <chrono>
#include <unordered_set>

#include "app/WindowTexts.h"
#include "cli/CliArguments.h"
#include "cli/CliProgress.h"
#include "cli/CliSystem.h"
#include "cli/CliTexts.h"
#include "export/EncoderDiscovery.h"
#include "export/ExrLayerNames.h"
#include "export/ExportFrames.h"
#include "export/ExportRun.h"
#include "export/ExportTexts.h"
#include "export/SoundProbeRun.h"
#include "export/Utf8Text.h"
#include "sequence/FolderFirstImage.h"
#include "sequence/MissingFrames.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"
#include "view/ExrPicture.h"

namespace {

void ReportError(const std::wstring& text) { WriteError(L"kadrix: " + text + L"\n"); }

int UsageError(const std::wstring& text) {
    ReportError(text);
    WriteError(UsageHint() + L"\n");
    return kExitUsage;
}

// The sequence the inputs name, found as the window finds it; an exit code
// other than kExitDone when there is none.
struct SequenceFound {
    SequenceRecord sequence;
    int exitCode = kExitDone;
};

SequenceFound Failed(int exitCode) {
    SequenceFound found;
    found.exitCode = exitCode;
    return found;
}

// The empty frames an export with these options would take are known here,
// before anything about the export is decided.
SequenceFound Detected(const std::wstring& frame, const ExportOptions& options) {
    SequenceFound found;
    found.sequence = DetectSequence(frame);
    LeaveOutEmptyFramesOfExport(found.sequence, options);
    if (!found.sequence.loaded) {
        ReportError(NoSequenceFromFileText(frame));
        found.exitCode = kExitNoSequence;
    }
    return found;
}

// One input: a frame, or a folder opened at its first image.
SequenceFound FromOneInput(const std::wstring& input, const ExportOptions& options) {
    switch (KindOfPath(input)) {
    case PathKind::Missing:
        ReportError(MissingInputText(input));
        return Failed(kExitNoSequence);
    case PathKind::TooLong:
        ReportError(InputTooLongText(input));
        return Failed(kExitNoSequence);
    case PathKind::Folder: {
        const std::wstring first = FirstImageInFolder(input);
        if (first.empty()) {
            ReportError(NoImageInFolderText(input));
            return Failed(kExitNoSequence);
        }
        return Detected(first, options);
    }
    case PathKind::File:
        break;
    }
    return Detected(input, options);
}

// Several inputs: exactly those files, in the order and without the doubles
// the window's queue would give them.
SequenceFound FromSeveralInputs(const std::vector<std::wstring>& inputs, const ExportOptions& options) {
    for (const std::wstring& input : inputs) {
        if (KindOfPath(input) == PathKind::Folder) return Failed(UsageError(FolderAmongFilesText(input)));
    }
    const std::vector<std::wstring> paths = SortedUniquePaths(inputs);
    if (paths.size() == 1) return FromOneInput(paths.front(), options);

    SequenceFound found;
    found.sequence = BuildSequenceFromFiles(paths);
    if (!found.sequence.loaded) {
        for (const std::wstring& path : paths) {
            if (KindOfPath(path) == PathKind::TooLong) ReportError(InputTooLongText(path));
        }
        ReportError(NoSequenceFromFilesText(paths.size()));
        found.exitCode = kExitNoSequence;
        return found;
    }
    // The window leaves such files out without a word; a farm job should
    // hear of a frame it asked for and did not get.
    // The builder keeps every path it takes exactly as given.
    const std::unordered_set<std::wstring> taken(found.sequence.framePaths.begin(), found.sequence.framePaths.end());
    for (const std::wstring& path : paths) {
        if (taken.count(path) != 0) continue;
        ReportError(KindOfPath(path) == PathKind::TooLong ? InputTooLongText(path) : SkippedFileText(path));
    }
    return found;
}

SequenceFound FindSequence(const std::vector<std::wstring>& inputs, const ExportOptions& options) {
    std::vector<std::wstring> absolute;
    for (const std::wstring& input : inputs) absolute.push_back(AbsolutePath(input));
    return absolute.size() == 1 ? FromOneInput(absolute.front(), options) : FromSeveralInputs(absolute, options);
}

// --ffmpeg names a file, from the current folder when it is relative;
// without it FFmpeg is found as the window finds it.
std::wstring EncoderToRun(const std::wstring& given) {
    return given.empty() ? FindEncoder() : AbsolutePath(given);
}

// Frames missing from the range are said on stderr, whatever happens to
// them; kExitMissing when --missing fail stops the export before it starts.
int ReportMissingFrames(const SequenceRecord& sequence, const CliRequest& request) {
    const ExportSpan span = ExportSpanOf(sequence, request.options);
    const std::vector<FrameHole> holes = HolesOfSpan(FindMissingFrames(sequence), span);
    if (holes.empty()) return kExitDone;
    ReportError(MissingFramesText(holes, request.missing));
    return request.missing == MissingChoice::Fail ? kExitMissing : kExitDone;
}

int Export(const SequenceRecord& sequence, const ExportOptions& options, const std::wstring& output,
           const std::wstring& encoderPath, bool holdGaps, const std::wstring& logPath,
           const std::atomic<bool>& cancel) {
    ProgressReport report(OutputIsTerminal());
    const auto start = std::chrono::steady_clock::now();
    const auto secondsSoFar = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const ExportRunResult result = RunExport(
        sequence, options, output, encoderPath,
        [&](int done, int total) {
            const std::wstring text = report.Update(done, total, secondsSoFar());
            if (!text.empty()) WriteOutput(text);
        },
        cancel, holdGaps, logPath);
    WriteOutput(report.Finish());

    if (result.cancelled) {
        ReportError(CancelledText(output));
        return kExitCancelled;
    }
    if (!result.success) {
        ReportError(ExportFailedText(result.message));
        return kExitFailed;
    }
    WriteOutput(FinishedLine(result.framesWritten, secondsSoFar(), output) + L"\n");
    if (result.warned) {
        ReportError(ExportWarnedText(result.message));
        return kExitWarned;
    }
    return kExitDone;
}

// A sound FFmpeg cannot read is refused before anything is written, with
// FFmpeg's reason; false then.
bool SoundFileUsable(const std::wstring& encoderPath, const std::wstring& soundPath,
                     const std::atomic<bool>& cancel) {
    const SoundProbe probe = ProbeSoundFile(encoderPath, soundPath);
    if (probe.usable || cancel.load()) return probe.usable;
    ReportError(SoundFileRefusedText(soundPath, WideFromUtf8(probe.reason)));
    return false;
}

// The layers an EXR sequence's first frame offers, by their full names; none
// for any other sequence, or a frame with a single picture.
struct FirstFrameLayers {
    std::wstring frameName;
    std::vector<std::string> names;
    std::vector<std::wstring> shown;
};

FirstFrameLayers LayersOfFirstFrame(const SequenceRecord& sequence) {
    FirstFrameLayers layers;
    if (sequence.framePaths.empty()) return layers;
    const std::wstring& path = sequence.framePaths.front();
    const size_t slash = path.find_last_of(L"/\\");
    layers.frameName = slash == std::wstring::npos ? path : path.substr(slash + 1);
    std::wstring extension = sequence.extension;
    for (wchar_t& c : extension) c = static_cast<wchar_t>(c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c);
    std::vector<uint8_t> bytes;
    if (extension != L".exr" || !ReadFileBytes(path, bytes)) return layers;
    layers.names = ExrLayers(bytes.data(), bytes.size());
    for (const std::string& name : layers.names) layers.shown.push_back(WideFromUtf8(name));
    return layers;
}

// Everything after the command line has been read: a stop signal from here
// on, even during a long scan or the sound probe, ends the run cancelled.
int RunRequest(const CliRequest& request, const std::atomic<bool>& cancel) {
    const auto cancelled = [&request] {
        ReportError(CancelledText(AbsolutePath(request.output)));
        return kExitCancelled;
    };
    SequenceFound found = FindSequence(request.inputs, request.options);
    if (cancel.load()) return cancelled();
    if (found.exitCode != kExitDone) return found.exitCode;
    const SequenceRecord& sequence = found.sequence;

    const std::wstring rangeError = RangeError(request, sequence.firstNumber, sequence.lastNumber);
    if (!rangeError.empty()) return UsageError(rangeError);
    // A layer the frames lack would fail every frame of the export.
    const FirstFrameLayers layers = LayersOfFirstFrame(sequence);
    const std::wstring layerError = LayerError(request, layers.frameName, sequence.extension, layers.shown);
    if (!layerError.empty()) return UsageError(layerError);
    // No frame can be overwritten: the output's name ends in a video extension.
    const std::wstring output = AbsolutePath(request.output);
    if (KindOfPath(output) == PathKind::Folder) return UsageError(OutputIsFolderText(output));
    // The log is written last, and must not land on the video it describes.
    const std::wstring logPath = request.logPath.empty() ? std::wstring() : AbsolutePath(request.logPath);
    if (logPath == output) return UsageError(LogIsOutputText(output));
    const int missingExit = ReportMissingFrames(sequence, request);
    if (missingExit != kExitDone) return missingExit;

    // Named from the root, as the frames and the output are.
    ExportOptions options = request.options;
    options.exrLayer = Utf8FromWide(request.layer);
    if (options.sound.Attached()) options.sound.path = AbsolutePath(options.sound.path);
    if (!options.colour.configPath.empty()) options.colour.configPath = AbsolutePath(options.colour.configPath);
    if (!options.colour.lutPath.empty()) options.colour.lutPath = AbsolutePath(options.colour.lutPath);
    // A config, space or LUT that cannot be used is refused before FFmpeg
    // is looked for, with the colour library's reason.
    const ColourPlan colour = SettleColourFor(options.colour, sequence);
    if (!colour.Usable()) {
        ReportError(colour.problem);
        return kExitUsage;
    }
    options.colour = colour.settings;

    const std::wstring encoderPath = EncoderToRun(request.encoderPath);
    if (request.dryRun) {
        std::wstring shownEncoder = encoderPath;
        if (shownEncoder.empty()) {
            ReportError(DryRunWithoutEncoderText(ThisSystem()));
            shownEncoder = EncoderFileName(ThisSystem());
        }
        if (!layers.names.empty()) {
            const int used = request.layer.empty() ? DefaultLayerIndex(layers.names)
                                                   : LayerIndex(layers.names, options.exrLayer);
            WriteOutput(DryRunLayersText(layers.frameName, layers.shown, DefaultLayerIndex(layers.names), used));
        }
        if (options.colour.TransformOn()) WriteOutput(DryRunColourText(options.colour));
        bool namesFrameList = false;
        WriteOutput(EncoderCommandText(sequence, options, output, shownEncoder, namesFrameList) + L"\n");
        if (namesFrameList) ReportError(DryRunFrameListText());
        return kExitDone;
    }
    if (encoderPath.empty()) {
        ReportError(EncoderNotFoundText(ThisSystem()));
        return kExitFailed;
    }
    if (options.sound.Attached()) {
        const bool usable = SoundFileUsable(encoderPath, options.sound.path, cancel);
        if (cancel.load()) return cancelled();
        if (!usable) return kExitFailed;
    }
    return Export(sequence, options, output, encoderPath, request.missing == MissingChoice::Hold, logPath, cancel);
}

}  // namespace

int RunCommandLine(const std::vector<std::wstring>& args) {
    const CliParse parse = ParseCliArguments(args);
    const CliRequest& request = parse.request;
    if (request.action == CliAction::Help) {
        WriteOutput(HelpText(ThisSystem()));
        return kExitDone;
    }
    if (request.action == CliAction::Version) {
        WriteOutput(VersionText() + L"\n");
        return kExitDone;
    }
    if (!parse.error.empty()) return UsageError(parse.error);

    static std::atomic<bool> cancel{false};
    CancelOnInterrupt(cancel);
    const int exitCode = RunRequest(request, cancel);
    ExportSettled();
    return exitCode;
}
