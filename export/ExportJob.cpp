#include "export/ExportJob.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "export/BurnIn.h"
#include "export/BurnInFiles.h"
#include "export/DecodeAhead.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/ExportLog.h"
#include "export/ExportTexts.h"
#include "export/ExportVerdict.h"
#include "export/ExtendedLengthPath.h"
#include "export/SystemErrorText.h"
#include "export/FfmpegTranscript.h"
#include "export/FrameListFile.h"
#include "export/FrameListText.h"
#include "export/HeldFrames.h"
#include "export/PipedPictures.h"
#include "export/ProgressParser.h"
#include "export/BoundChild.h"
#include "export/ScopedHandle.h"
#include "export/TemporaryOutput.h"
#include "export/TemporaryOutputName.h"
#include "export/UndecodedFrameNames.h"
#include "export/Utf8Text.h"

ExportJob exportJob;
void (*exportWorkerStartHook)() = nullptr;

namespace {

// Start failures travel in 256 characters, every other ending in 512; a
// longer text (two long paths) gets the room it needs rather than being cut.
const size_t kStartTextSize = 256;
const size_t kEndTextSize = 512;

// The text travels to the window and is freed there; if the window is gone
// the post fails and the text is freed here instead.
void PostDone(HWND window, ExportDoneKind kind, const std::wstring& text, size_t bufferSize) {
    const size_t size = std::max(bufferSize, text.size() + 1);
    wchar_t* owned = new wchar_t[size];
    std::copy(text.begin(), text.end(), owned);
    owned[text.size()] = L'\0';
    if (!PostMessageW(window, WM_EXPORT_DONE, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(owned))) delete[] owned;
}

void DeleteFrameList(const std::wstring& frameListPath) {
    if (!frameListPath.empty()) DeleteFileW(ExtendedLengthPath(frameListPath).c_str());
}

ExportLogEntry LogEntryFor(const ExportWork& work) {
    ExportLogEntry entry;
    entry.outputPath = Utf8FromWide(work.outputPath);
    entry.commandLine = Utf8FromWide(work.commandLine);
    return entry;
}

// The files are put right before the window hears of the ending, so a new
// export it starts from there finds them settled.
void EndJob(const ExportWork& work, ExportLogEntry log, const FfmpegTranscript& output, ExportDoneKind kind,
            const std::wstring& text, size_t bufferSize) {
    log.ending = Utf8FromWide(text);
    WriteExportLog(work.logPath, ExportLogText(log, output));
    PostDone(work.window, kind, text, bufferSize);
    exportJob.running.exchange(false);
}

// "Make sure ffmpeg.exe is available" would send the user looking for a file
// that is there when Windows refused to start it from so deep a folder: a
// path it calls too long, not found or invalid while the file is there.
std::wstring StartFailureText(const std::wstring& encoderPath, DWORD error) {
    const std::wstring extended = ExtendedLengthPath(encoderPath);
    const bool pathRefused = error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_FILE_NOT_FOUND ||
                             error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME;
    const bool thereButTooDeep =
        pathRefused && extended != encoderPath && GetFileAttributesW(extended.c_str()) != INVALID_FILE_ATTRIBUTES;
    return thereButTooDeep ? EncoderPathTooLongText(encoderPath) : std::wstring(kStartFailedText);
}

// Read under the lock that CancelExport takes, so that a cancel either comes
// in time to end the job as cancelled or is refused as too late.
bool SettleCancelled() {
    std::lock_guard<std::mutex> lock(exportJob.jobMutex);
    exportJob.settled = true;
    return exportJob.cancelRequested.load();
}

// Every early ending of a worker: no video, no list file, one message, idle.
void EndBeforeEncoding(const ExportWork& work, const std::wstring& text) {
    DeleteTemporaryOutput(work.temporaryPath);
    DeleteFrameList(work.frameListPath);
    DeleteFrameList(work.burnInScriptPath);
    const std::wstring ending = SettleCancelled() ? std::wstring(kCancelledText) : text;
    EndJob(work, LogEntryFor(work), FfmpegTranscript(), kExportFailed, ending, kStartTextSize);
}

void PublishProcess(HANDLE process) {
    std::lock_guard<std::mutex> lock(exportJob.jobMutex);
    exportJob.processHandle = process;
}

// Reads FFmpeg's merged output until it ends (or a cancel), reporting every
// "frame=" value as it goes and keeping the text for the log; finalFrames is
// the last value, -1 when there was none.
void ReadOutput(HWND window, HANDLE pipe, int frameTotal, double framesPerSecond, FfmpegTranscript& transcript,
                int64_t& finalFrames) {
    finalFrames = -1;
    ProgressParser parser;
    char buffer[4096];
    for (;;) {
        DWORD bytesRead = 0;
        if (!ReadFile(pipe, buffer, sizeof(buffer) - 1, &bytesRead, nullptr) || bytesRead == 0) break;
        transcript.Feed(buffer, bytesRead);
        if (exportJob.cancelRequested.load()) break;
        const std::vector<ProgressPoint> points = FeedProgressPoints(parser, buffer, bytesRead);
        // The newest line that says how far the file reaches goes first, so
        // the progress texts below already count it in the speed.
        for (auto point = points.rbegin(); point != points.rend(); ++point) {
            if (point->seconds < 0 && !point->final) continue;
            PostMessageW(window, WM_EXPORT_WRITTEN, static_cast<WPARAM>(FramesWritten(*point, framesPerSecond)),
                         static_cast<LPARAM>(frameTotal));
            break;
        }
        for (const ProgressPoint& point : points) {
            finalFrames = point.frames;
            // The bar follows the file, not the frames the encoder holds back.
            PostMessageW(window, WM_EXPORT_PROGRESS, static_cast<WPARAM>(FramesWritten(point, framesPerSecond)),
                         static_cast<LPARAM>(frameTotal));
        }
    }
    transcript.Finish();
}

// Waits for FFmpeg and reads its exit code (1 when it cannot be read). An
// FFmpeg that outlives the wait is ended: the job is over either way, and its
// file cannot be deleted while it still writes to it.
DWORD AwaitExit(HANDLE process, bool cancelled) {
    // A cancel that came before the handle was published terminated nothing.
    if (cancelled) TerminateProcess(process, 1);
    WaitForSingleObject(process, 5000);
    DWORD exitCode = 1;
    if (!GetExitCodeProcess(process, &exitCode)) exitCode = 1;
    if (exitCode == STILL_ACTIVE) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
    return exitCode;
}

// The frame times of each frame of the span when its holes are held; empty
// when nothing is held (not asked for, or no hole inside the span).
std::vector<int64_t> HeldTimesOf(const SequenceRecord& sequence, const ExportSpan& span, bool holdGaps) {
    if (!holdGaps || sequence.framePaths.empty()) return {};
    return HeldFrameTimesOf(sequence, span);
}

struct EncoderEnd {
    bool pipeMade = false;
    bool started = false;
    DWORD startError = ERROR_SUCCESS;
    DWORD exitCode = 1;
};

// commandLine started hidden, its output and errors together into a pipe
// whose read end comes back in readEnd (the caller owns process's handles).
// input: its standard input (an inheritable handle), nullptr for none.
EncoderEnd StartIntoPipe(const std::wstring& commandLine, ScopedHandle& readEnd, PROCESS_INFORMATION& process,
                         HANDLE input = nullptr) {
    EncoderEnd end;
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ScopedHandle writeEnd;
    if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) return end;
    end.pipeMade = true;
    // Only the write end goes to FFmpeg; an inherited read end would keep
    // the pipe open after FFmpeg exits.
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = writeEnd.Get();
    startup.hStdInput = input;

    std::vector<wchar_t> writableCommand(commandLine.begin(), commandLine.end());
    writableCommand.push_back(L'\0');
    end.started = CreateBoundProcess(writableCommand.data(), startup, process) != FALSE;
    end.startError = end.started ? ERROR_SUCCESS : GetLastError();
    // Closed at once so that ReadFile sees the end as soon as FFmpeg exits.
    writeEnd.Close();
    return end;
}

// FFmpeg's merged output of one more run, as it comes, into tally; the run
// is published like the export's, so a Cancel ends it too.
void RunNamingPass(const std::wstring& commandLine, DecodedFrameTally& tally) {
    ScopedHandle readEnd;
    PROCESS_INFORMATION process = {};
    if (!StartIntoPipe(commandLine, readEnd, process).started) return;
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);
    PublishProcess(processHandle.Get());
    char buffer[4096];
    DWORD bytesRead = 0;
    while (!exportJob.cancelRequested.load() && ReadFile(readEnd.Get(), buffer, sizeof(buffer), &bytesRead, nullptr) &&
           bytesRead > 0) {
        tally.Feed(buffer, bytesRead);
    }
    tally.Finish();
    readEnd.Close();
    AwaitExit(processHandle.Get(), exportJob.cancelRequested.load());
    PublishProcess(nullptr);
}

// Which frames FFmpeg could not decode: its output names none, so the span's
// frames are read once more, each a second long, and the seconds that show
// no frame say which (see UndecodedFrameNames.h). Empty when that run could
// not tell.
struct NamedFrames {
    std::vector<UndecodedFrame> frames;  // both kinds, for the warning
    std::vector<int32_t> leftOut;        // list places FFmpeg could not decode at all
};

NamedFrames NameUndecodedFrames(const ExportWork& work) {
    if (work.spanPaths.empty() || work.encoderPath.empty()) return {};
    const std::wstring listPath = WriteSecondsFrameList(work.spanPaths);
    if (listPath.empty()) return {};
    std::wstring commandLine = L"\"" + work.encoderPath + L"\"";
    const std::wstring listArgument = ExtendedLengthPath(listPath);
    for (const std::wstring& word : NamingPassArguments(listArgument)) {
        // A Windows path cannot hold a double quote; the other words are bare.
        commandLine += word == listArgument ? L" \"" + word + L"\"" : L" " + word;
    }
    DecodedFrameTally tally(static_cast<int32_t>(work.spanPaths.size()));
    RunNamingPass(commandLine, tally);
    DeleteFileW(listArgument.c_str());
    return {FramesNamedBy(tally, work.spanPaths, work.spanNumbers), tally.PlacesWithoutFrame()};
}

// The pictures for FFmpeg's standard input, written on a thread of their own
// while the worker reads FFmpeg's output, so neither can block the other. A
// cancel ends FFmpeg, and an FFmpeg that ends early for any reason breaks
// the pipe: the write fails and the thread ends, it never waits for a
// reader that is gone.
class PictureWriter {
public:
    PictureWriter(PictureFeed& feed, DecodeAhead& pictures, ScopedHandle& input) : pictures_(pictures) {
        const HANDLE pipe = input.Get();
        try {
            thread_ = std::thread([&feed, pipe] {
                feed.WriteAll([pipe](const void* bytes, size_t size) {
                    const char* at = static_cast<const char*>(bytes);
                    while (size > 0) {
                        DWORD written = 0;
                        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size, 1u << 24));
                        if (!WriteFile(pipe, at, chunk, &written, nullptr) || written == 0) return false;
                        at += written;
                        size -= written;
                    }
                    return true;
                });
                // The end of the input is the end of the video for FFmpeg.
                CloseHandle(pipe);
            });
            input.Release();
        } catch (const std::system_error&) {
            // input closes with its holder: FFmpeg sees an empty input and ends.
        }
    }
    ~PictureWriter() {
        pictures_.Stop();
        if (thread_.joinable()) thread_.join();
    }
    PictureWriter(const PictureWriter&) = delete;
    PictureWriter& operator=(const PictureWriter&) = delete;

private:
    DecodeAhead& pictures_;
    std::thread thread_;
};

// Room for a good part of a frame, so FFmpeg and the writer seldom wait on
// each other (the system may give less).
const DWORD kPictureBufferBytes = 1u << 20;

// One run of the job's command line, its output read into transcript (the
// progress posted to the window) until FFmpeg ends or a cancel comes. feed:
// the pictures of a piped export, written to FFmpeg's standard input
// (nullptr when FFmpeg reads the frames itself).
EncoderEnd Encode(const ExportWork& work, FfmpegTranscript& transcript, int64_t& finalFrames,
                  PictureFeed* feed = nullptr, DecodeAhead* pictures = nullptr) {
    ScopedHandle readEnd;
    ScopedHandle inputRead;
    ScopedHandle inputWrite;
    if (feed) {
        SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(inputRead.Receive(), inputWrite.Receive(), &inheritable, kPictureBufferBytes)) return {};
        // FFmpeg gets only the read end; our end must close for it to see the input end.
        SetHandleInformation(inputWrite.Get(), HANDLE_FLAG_INHERIT, 0);
    }
    PROCESS_INFORMATION process = {};
    EncoderEnd end = StartIntoPipe(work.commandLine, readEnd, process, inputRead.Get());
    inputRead.Close();
    if (!end.started) return end;
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);
    PublishProcess(processHandle.Get());
    std::unique_ptr<PictureWriter> writer;
    if (feed) writer.reset(new PictureWriter(*feed, *pictures, inputWrite));

    ReadOutput(work.window, readEnd.Get(), work.frameTotal, work.framesPerSecond, transcript, finalFrames);
    readEnd.Close();

    end.exitCode = AwaitExit(processHandle.Get(), exportJob.cancelRequested.load());
    // FFmpeg has ended, so a write it left waiting has failed.
    writer.reset();
    // Withdrawn before closing, so a cancel never terminates a closed handle.
    PublishProcess(nullptr);
    return end;
}

// The font and the texts of burnt-in frame numbers (the script written
// beside the frame list); a text saying why when they cannot be had.
std::wstring PrepareBurnIn(const SequenceRecord& sequence, const ExportSpan& span,
                           const std::vector<int64_t>& frameTimes, const ExportOptions& options, BurnInFiles& files) {
    if (options.burnInIndex == kBurnInNone) return L"";
    const std::wstring characters = BurnInCharacters(sequence, span, frameTimes, options);
    files.fontPath = FindBurnInFont(characters);
    if (files.fontPath.empty()) return NoBurnInFontText();
    const BurnInPlan plan =
        PlanBurnIn(sequence, span, frameTimes, options, ReadBurnInFont(files.fontPath, characters));
    files.firstText = plan.firstText;
    files.fontSize = plan.fontSize;
    if (plan.script.empty()) return L"";
    files.scriptPath = WriteBurnInScript(plan.script);
    if (files.scriptPath.empty()) return kBurnInScriptFailedText;
    return L"";
}

ExportDoneKind DoneKindOf(ExportEnding ending) {
    switch (ending) {
    case ExportEnding::Complete: return kExportComplete;
    case ExportEnding::CompleteWithWarning: return kExportWarned;
    case ExportEnding::Failed: break;
    }
    return kExportFailed;
}

// Frames above this are not images a sequence holds.
constexpr LONGLONG kLargestFrameFile = 1LL << 30;

// A frame file's picture, as the preview reads it: the file read whole with
// every kind of sharing allowed, so a renderer writing it again never fails.
ExrPicture ReadPictureFile(const std::wstring& path, const std::string& layer) {
    ExrPicture picture;
    ScopedHandle file(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file.Valid() || !GetFileSizeEx(file.Get(), &size)) {
        picture.problem = L"cannot be opened (" + SystemErrorText(GetLastError()) + L")";
        return picture;
    }
    if (size.QuadPart >= kLargestFrameFile) {
        picture.problem = L"too large for a frame";
        return picture;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
        if (!ReadFile(file.Get(), bytes.data() + done, want, &got, nullptr) || got == 0) break;
        done += got;
    }
    bytes.resize(done);
    return ReadExrPicture(bytes.data(), bytes.size(), layer);
}

// How many pictures are decoded ahead of the one being written.
const size_t kPicturesAhead = 3;

// The worker of a piped export (PipedPictures.h): the pictures decoded here,
// ahead of FFmpeg, and written to its standard input.
void RunPipedJob(ExportWork& work) {
    const std::string layer = work.listOptions.exrLayer;
    const std::vector<std::wstring>& paths = work.spanPaths;
    DecodeAhead pictures(
        paths.size(), [&paths, &layer](size_t i) { return ReadPictureFile(paths[i], layer); },
        DecodeAhead::WorkersFor(std::thread::hardware_concurrency()), kPicturesAhead);
    PictureFeed feed(pictures, paths.size(), work.frameTimes);
    if (!feed.Prime()) {
        EndBeforeEncoding(work, NoFrameReadTextOf(feed.Unread(), paths));
        return;
    }
    work.pipedSequence.imageWidth = static_cast<uint32_t>(feed.Width());
    work.pipedSequence.imageHeight = static_cast<uint32_t>(feed.Height());
    work.commandLine =
        BuildEncoderCommandLine(work.pipedSequence, work.listOptions, work.temporaryPath, work.encoderPath,
                                std::wstring(), work.nvencPresets, work.burnIn, {feed.Width(), feed.Height()});

    FfmpegTranscript transcript;
    int64_t finalFrames = -1;
    const EncoderEnd end = Encode(work, transcript, finalFrames, &feed, &pictures);
    if (!end.pipeMade) {
        EndBeforeEncoding(work, kPipeFailedText);
        return;
    }
    if (!end.started) {
        EndBeforeEncoding(work, StartFailureText(work.encoderPath, end.startError));
        return;
    }
    DeleteFrameList(work.burnInScriptPath);
    ExportLogEntry log = LogEntryFor(work);
    log.ffmpegStarted = true;
    log.exitCode = end.exitCode;
    if (SettleCancelled()) {
        DeleteTemporaryOutput(work.temporaryPath);
        EndJob(work, log, transcript, kExportFailed, kCancelledText, kEndTextSize);
        return;
    }
    FinishedRun run;
    run.exitCode = end.exitCode;
    ReadFileStart(work.temporaryPath, run.fileSize, run.fileStart);
    run.formatIndex = work.formatIndex;
    run.finalFrames = finalFrames;
    run.expectedFrames = work.frameTotal;
    run.undecodedFrames = feed.Unread().size();
    run.ffmpegReason =
        WideFromUtf8(end.exitCode != 0 ? transcript.ReasonForFailure() : transcript.TellingErrorLine());
    ExportVerdict verdict = JudgeFinishedRun(run);
    if (verdict.ending == ExportEnding::CompleteWithWarning && !feed.Unread().empty()) {
        verdict.text = UnreadFramesNamedText(UnreadFramesNamed(feed.Unread(), paths, work.spanNumbers),
                                             feed.Unread().front().problem);
    }
    const std::wstring notDrawn = BurnInNotDrawnText(transcript.Lines());
    if (!notDrawn.empty()) verdict = ExportVerdict{ExportEnding::Failed, notDrawn};
    if (verdict.ending == ExportEnding::Failed) {
        DeleteTemporaryOutput(work.temporaryPath);
        EndJob(work, log, transcript, kExportFailed, verdict.text, kEndTextSize);
    } else if (!MoveOverTarget(work.temporaryPath, work.outputPath)) {
        EndJob(work, log, transcript, kExportFailed, ReplaceFailedText(work.outputPath, work.temporaryPath),
               kEndTextSize);
    } else {
        EndJob(work, log, transcript, DoneKindOf(verdict.ending), verdict.text, kEndTextSize);
    }
}

}  // namespace

void RunExportJob(ExportWork work) {
    if (exportWorkerStartHook) exportWorkerStartHook();
    // Cancelled while the worker was on its way: FFmpeg is not even started.
    if (exportJob.cancelRequested.load()) {
        EndBeforeEncoding(work, kCancelledText);
        return;
    }
    if (work.piped) {
        RunPipedJob(work);
        return;
    }

    FfmpegTranscript transcript;
    int64_t finalFrames = -1;
    EncoderEnd end = Encode(work, transcript, finalFrames);
    if (!end.pipeMade) {
        EndBeforeEncoding(work, kPipeFailedText);
        return;
    }
    if (!end.started) {
        EndBeforeEncoding(work, StartFailureText(work.encoderPath, end.startError));
        return;
    }
    // Only a whole run with frames FFmpeg could not decode needs their names.
    const size_t undecodedCount = transcript.UndecodedFrames();
    const size_t damagedCount = transcript.DamagedFrames();
    NamedFrames named;
    if (end.exitCode == 0 && undecodedCount + damagedCount > 0 && !exportJob.cancelRequested.load()) {
        named = NameUndecodedFrames(work);
    }
    // A list leaves out the frame time of a frame FFmpeg cannot decode (the
    // pattern fills it): once more with the neighbour listed in its place,
    // so the video keeps its length, and its sound its step. The list keeps
    // its name, so the command line stays as it was.
    const std::string reason = transcript.TellingErrorLine();
    if (end.exitCode == 0 && !work.frameListPath.empty() && !named.leftOut.empty() &&
        !exportJob.cancelRequested.load() && finalFrames < work.frameTotal) {
        const std::vector<std::wstring> filled = PathsWithNeighbours(work.spanPaths, named.leftOut);
        if (!filled.empty() && WriteFrameList(filled, work.listOptions, work.frameTimes) == work.frameListPath) {
            transcript = FfmpegTranscript();
            end = Encode(work, transcript, finalFrames);
        }
    }
    DeleteFrameList(work.frameListPath);
    DeleteFrameList(work.burnInScriptPath);

    ExportLogEntry log = LogEntryFor(work);
    log.ffmpegStarted = true;
    log.exitCode = end.exitCode;
    // Read once: the file decision and the text must agree.
    const bool cancelled = SettleCancelled();
    if (cancelled) {
        DeleteTemporaryOutput(work.temporaryPath);
        EndJob(work, log, transcript, kExportFailed, kCancelledText, kEndTextSize);
        return;
    }
    FinishedRun run;
    run.exitCode = end.exitCode;
    ReadFileStart(work.temporaryPath, run.fileSize, run.fileStart);
    run.formatIndex = work.formatIndex;
    run.finalFrames = finalFrames;
    run.expectedFrames = work.frameTotal;
    // What the first run said about the frames stands for a second one.
    run.undecodedFrames = undecodedCount;
    run.damagedFrames = damagedCount;
    // A failure always names FFmpeg's reason, worded like an error or not.
    run.ffmpegReason = WideFromUtf8(end.exitCode != 0 ? transcript.ReasonForFailure()
                                                      : (reason.empty() ? transcript.TellingErrorLine() : reason));
    ExportVerdict verdict = JudgeFinishedRun(run);
    if (verdict.ending == ExportEnding::CompleteWithWarning && !named.frames.empty()) {
        verdict.text = UndecodedFramesNamedText(named.frames, run.ffmpegReason);
    }
    const std::wstring notDrawn = BurnInNotDrawnText(transcript.Lines());
    if (!notDrawn.empty()) verdict = ExportVerdict{ExportEnding::Failed, notDrawn};
    if (verdict.ending == ExportEnding::Failed) {
        DeleteTemporaryOutput(work.temporaryPath);
        EndJob(work, log, transcript, kExportFailed, verdict.text, kEndTextSize);
    } else if (!MoveOverTarget(work.temporaryPath, work.outputPath)) {
        // The new video stays where it is, and the text says where that is.
        EndJob(work, log, transcript, kExportFailed, ReplaceFailedText(work.outputPath, work.temporaryPath),
               kEndTextSize);
    } else {
        EndJob(work, log, transcript, DoneKindOf(verdict.ending), verdict.text, kEndTextSize);
    }
}

void StartExport(HWND window, const SequenceRecord& sequence, const ExportOptions& options,
                 const std::wstring& outputPath, const std::wstring& encoderPath, bool holdGaps,
                 NvencPresetNames nvencPresets) {
    StartExportLoggingTo(LastExportLogPath(), window, sequence, options, outputPath, encoderPath, holdGaps,
                         nvencPresets);
}

void StartExportLoggingTo(const std::wstring& logPath, HWND window, const SequenceRecord& sequence,
                          const ExportOptions& options, const std::wstring& outputPath,
                          const std::wstring& encoderPath, bool holdGaps, NvencPresetNames nvencPresets) {
    if (exportJob.running.load()) return;
    JoinExportWorker();

    ExportWork work;
    work.window = window;
    work.outputPath = outputPath;
    work.logPath = logPath;

    const DWORD outputAttributes = GetFileAttributesW(ExtendedLengthPath(outputPath).c_str());
    const bool outputIsFolder =
        outputAttributes != INVALID_FILE_ATTRIBUTES && (outputAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A folder can never be replaced by the video; said now, not after the whole encode.
    const TemporaryOutput temporary = outputIsFolder ? TemporaryOutput() : CreateTemporaryOutput(outputPath);
    if (temporary.path.empty()) {
        const std::wstring text =
            outputIsFolder                                  ? OutputIsFolderText(outputPath)
            : RefusedAsTooLong(outputPath, temporary.error) ? OutputPathTooLongText(outputPath)
                                                            : OutputFolderFailedText(FolderOfWindowsPath(outputPath),
                                                                                     SystemErrorText(temporary.error));
        ExportLogEntry log = LogEntryFor(work);
        log.ending = Utf8FromWide(text);
        WriteExportLog(work.logPath, ExportLogText(log, FfmpegTranscript()));
        PostDone(window, kExportFailed, text, kStartTextSize);
        return;
    }
    work.temporaryPath = temporary.path;
    work.formatIndex = options.formatIndex;
    work.framesPerSecond = 1.0 / FrameDuration(FrameRateArgument(options.fpsIndex));

    const ExportSpan span = ExportSpanOf(sequence, options);
    const std::vector<int64_t> frameTimes = HeldTimesOf(sequence, span, holdGaps);
    // Piped pictures come in the video's order: no list for FFmpeg to read.
    work.piped = PipesPictures(sequence) && span.frameTotal > 0 &&
                 static_cast<size_t>(span.lastIndex) < sequence.framePaths.size();
    if (!work.piped && (!frameTimes.empty() || NeedsFrameList(sequence, options))) {
        // Only the frames of the range, so the list and the progress total agree.
        const std::vector<std::wstring> frames(sequence.framePaths.begin() + span.firstIndex,
                                               sequence.framePaths.begin() + span.lastIndex + 1);
        work.frameListPath = WriteFrameList(frames, options, frameTimes);
    }
    BurnInFiles burnIn;
    const std::wstring burnInFailure = PrepareBurnIn(sequence, span, frameTimes, options, burnIn);
    work.burnInScriptPath = burnIn.scriptPath;
    if (!burnInFailure.empty()) {
        DeleteTemporaryOutput(work.temporaryPath);
        DeleteFrameList(work.frameListPath);
        DeleteFrameList(work.burnInScriptPath);
        ExportLogEntry log = LogEntryFor(work);
        log.ending = Utf8FromWide(burnInFailure);
        WriteExportLog(work.logPath, ExportLogText(log, FfmpegTranscript()));
        PostDone(window, kExportFailed, burnInFailure, kStartTextSize);
        return;
    }
    // A sound lasts as long as the video: with held holes, a frame time per number.
    ExportOptions withSound = options;
    withSound.sound.holesHeld = !frameTimes.empty();
    work.commandLine = BuildEncoderCommandLine(sequence, withSound, work.temporaryPath, encoderPath,
                                               work.frameListPath, nvencPresets, burnIn);
    work.encoderPath = encoderPath;
    if (work.piped) {
        work.pipedSequence = SequenceAtPictureSize(sequence, static_cast<int32_t>(sequence.imageWidth),
                                                   static_cast<int32_t>(sequence.imageHeight));
        work.burnIn = burnIn;
        work.nvencPresets = nvencPresets;
    }
    if (span.frameTotal > 0 && static_cast<size_t>(span.lastIndex) < sequence.framePaths.size()) {
        work.spanPaths.assign(sequence.framePaths.begin() + span.firstIndex,
                              sequence.framePaths.begin() + span.lastIndex + 1);
        work.spanNumbers = SpanNumbers(sequence, span.firstIndex, span.lastIndex);
    }
    work.frameTimes = frameTimes;
    // A piped job's command line is made from these (the sound's included).
    work.listOptions = work.piped ? withSound : options;
    // A held span ends with as many frame times as it has numbers.
    work.frameTotal = frameTimes.empty()
                          ? span.frameTotal
                          : static_cast<int>(std::min<int64_t>(TotalFrameTimes(frameTimes), INT32_MAX));

    // Kept for the clean-up below: a failed thread start may already have
    // moved work away.
    const std::wstring temporaryPath = work.temporaryPath;
    const std::wstring frameListPath = work.frameListPath;
    const std::wstring burnInScriptPath = work.burnInScriptPath;
    {
        std::lock_guard<std::mutex> lock(exportJob.jobMutex);
        exportJob.settled = false;
        exportJob.cancelRequested.exchange(false);
        exportJob.running.exchange(true);
    }
    try {
        exportJob.workerThread = std::thread(RunExportJob, std::move(work));
    } catch (const std::system_error&) {
        // No worker to report the ending, so report it here.
        exportJob.running.exchange(false);
        DeleteTemporaryOutput(temporaryPath);
        DeleteFrameList(frameListPath);
        DeleteFrameList(burnInScriptPath);
        PostDone(window, kExportFailed, kStartFailedText, kStartTextSize);
    }
}

bool CancelExport() {
    std::lock_guard<std::mutex> lock(exportJob.jobMutex);
    if (!exportJob.running.load() || exportJob.settled) return false;
    exportJob.cancelRequested.exchange(true);
    if (exportJob.processHandle) TerminateProcess(exportJob.processHandle, 1);
    return true;
}

bool IsExportRunning() { return exportJob.running.load(); }

void JoinExportWorker() {
    if (exportJob.workerThread.joinable()) exportJob.workerThread.join();
}
