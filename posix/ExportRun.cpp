#include "export/ExportRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <thread>
#include <memory>
#include <vector>

#include "export/BurnIn.h"
#include "export/BurnInFiles.h"
#include "export/DecodeAhead.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportFrames.h"
#include "export/ExportLog.h"
#include "export/ExportPart.h"
#include "export/ExportTexts.h"
#include "export/ExportVerdict.h"
#include "export/FfmpegTranscript.h"
#include "export/FrameListFile.h"
#include "export/HeldFrames.h"
#include "export/PipedPictures.h"
#include "export/ProgressParser.h"
#include "export/TemporaryOutput.h"
#include "export/UndecodedFrameNames.h"
#include "export/Utf8Text.h"
#include "posix/ChildProcess.h"
#include "posix/NativePath.h"
#include "posix/PathParts.h"
#include "posix/ScopedFd.h"

namespace {

using std::chrono::milliseconds;

// The cancel flag is looked at least this often, output or not.
const milliseconds kCancelPoll(100);
// What FFmpeg gets after SIGTERM to finish on its own before SIGKILL.
const milliseconds kStopGrace(2000);
// How long an FFmpeg that has closed its output may take to exit.
const milliseconds kExitWait(5000);

std::wstring ErrnoText(int error) {
    return WideFromUtf8(std::generic_category().message(error));
}

std::wstring OutputFolderFailedPosixText(const std::wstring& folder, int error) {
    return OutputFolderFailedText(folder, ErrnoText(error));
}

std::wstring StartFailedPosixText(const std::wstring& encoderPath, int error) {
    return L"Failed to start ffmpeg at " + encoderPath + L" (" + ErrnoText(error) + L").";
}

std::wstring FrameListFailedText(int error) {
    return L"Cannot write the frame list in the temporary folder (" + ErrnoText(error) +
           L"). Nothing was exported and no file was changed.";
}

// Files that must not outlive the run, whatever way it ends.
struct RunFiles {
    std::wstring temporary;  // kept only by a clean finish (moved) or a failed move
    std::wstring frameList;
    std::wstring burnInScript;
    bool keepTemporary = false;

    ~RunFiles() {
        if (!frameList.empty()) unlink(NativeFromWide(frameList).c_str());
        if (!burnInScript.empty()) unlink(NativeFromWide(burnInScript).c_str());
        if (!keepTemporary) DeleteTemporaryOutput(temporary);
    }
};

struct Reading {
    ProgressParser parser;
    FfmpegTranscript transcript;
    int lastReported = -1;
    int64_t finalFrames = -1;  // the last "frame=" FFmpeg printed
};

// One chunk of FFmpeg's merged output: kept for the failure text, and its
// newest "frame=" value reported once (each pass over the parser's text
// repeats the earlier values).
void Consume(Reading& reading, const char* bytes, size_t count, ExportRunResult& result,
             const std::function<void(int, int)>& progress) {
    reading.transcript.Feed(bytes, count);
    const std::vector<int> values = FeedProgress(reading.parser, bytes, count);
    if (values.empty()) return;
    reading.finalFrames = values.back();
    result.framesWritten = values.back();
    if (values.back() == reading.lastReported) return;
    reading.lastReported = values.back();
    if (progress) progress(result.framesWritten, result.frameTotal);
}

enum class ReadEnd { Closed, Cancelled, TimedOut };

using Clock = std::chrono::steady_clock;

// Reads FFmpeg's output until it closes it or the cancel flag is set.
ReadEnd ReadWhileEncoding(int fd, Reading& reading, ExportRunResult& result,
                          const std::function<void(int, int)>& progress, const std::atomic<bool>& cancel) {
    char buffer[4096];
    for (;;) {
        if (cancel.load()) return ReadEnd::Cancelled;
        pollfd watch = {fd, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(kCancelPoll.count()));
        if (ready < 0 && errno != EINTR) return ReadEnd::Closed;
        if (ready <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return ReadEnd::Closed;
        Consume(reading, buffer, static_cast<size_t>(n), result, progress);
    }
}

// While FFmpeg stops, its output is still drained (and kept for the record),
// so one that has much to say on its way out never blocks on a full pipe.
ReadEnd DrainUntil(int fd, Reading& reading, Clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return ReadEnd::TimedOut;
        pollfd watch = {fd, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return ReadEnd::Closed;
        if (ready <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return ReadEnd::Closed;
        reading.transcript.Feed(buffer, static_cast<size_t>(n));
    }
}

// Waits for an FFmpeg that has closed its output to exit, still looking at
// the cancel flag; false when it has not ended by then or a cancel came.
bool AwaitExit(ChildProcess& ffmpeg, const std::atomic<bool>& cancel, milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!cancel.load()) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        if (ffmpeg.WaitFor(std::min(left, kCancelPoll))) return true;
    }
    return ffmpeg.WaitFor(milliseconds(0));
}

struct NamedFrames {
    std::vector<UndecodedFrame> frames;  // both kinds, for the warning
    std::vector<int32_t> leftOut;        // list places FFmpeg could not decode at all
};

// Which frames FFmpeg could not decode, or decoded only in part: its output
// names none, so the span's frames are read once more, each a second long,
// and the seconds that show no frame say which (see UndecodedFrameNames.h).
// Empty when that run could not tell or a cancel came.
NamedFrames NameUndecodedFrames(const std::vector<std::wstring>& spanPaths, const SequenceRecord& sequence,
                                const ExportSpan& span, const std::wstring& encoderPath,
                                const std::atomic<bool>& cancel) {
    if (spanPaths.empty()) return {};
    const std::wstring listPath = WriteSecondsFrameList(spanPaths);
    if (listPath.empty()) return {};
    std::vector<std::string> argv = {NativeFromWide(encoderPath)};
    for (const std::wstring& word : NamingPassArguments(listPath)) argv.push_back(NativeFromWide(word));

    DecodedFrameTally tally(span.frameTotal);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) == 0) {
        ScopedFd readEnd(pipeEnds[0]);
        ScopedFd writeEnd(pipeEnds[1]);
        int startError = 0;
        ChildProcess ffmpeg = ChildProcess::Start(argv, writeEnd.Get(), startError);
        writeEnd.Close();
        char buffer[4096];
        while (ffmpeg.Started() && !cancel.load()) {
            pollfd watch = {readEnd.Get(), POLLIN, 0};
            const int ready = poll(&watch, 1, static_cast<int>(kCancelPoll.count()));
            if (ready < 0 && errno != EINTR) break;
            if (ready <= 0) continue;
            const ssize_t n = read(readEnd.Get(), buffer, sizeof(buffer));
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;
            tally.Feed(buffer, static_cast<size_t>(n));
        }
        tally.Finish();
        if (ffmpeg.Started() && !AwaitExit(ffmpeg, cancel, kExitWait)) ffmpeg.Stop(kStopGrace);
    }
    unlink(NativeFromWide(listPath).c_str());
    if (cancel.load()) return {};
    return {FramesNamedBy(tally, spanPaths, SpanNumbers(sequence, span.firstIndex, span.lastIndex)),
            tally.PlacesWithoutFrame()};
}

struct EncoderEnd {
    bool started = false;
    int startError = 0;
    unsigned long exitCode = 1;
};

const int kPictureBufferBytes = 1 << 20;

// Every byte of size to fd; false once the pipe has closed (FFmpeg ended).
bool WriteWhole(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The pictures for FFmpeg's standard input, written on a thread of their own
// while the run's thread reads FFmpeg's output, so neither can block the other.
class PictureWriter {
public:
    PictureWriter(PictureFeed& feed, DecodeAhead& pictures, ScopedFd input) : pictures_(pictures) {
        const int fd = input.Get();
        try {
            thread_ = std::thread([&feed, fd] {
                // A write to an FFmpeg that has ended fails with EPIPE here
                // rather than killing the program: SIGPIPE is held back on
                // this thread (and goes with it).
                sigset_t pipeSignal;
                sigemptyset(&pipeSignal);
                sigaddset(&pipeSignal, SIGPIPE);
                pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
                feed.WriteAll([fd](const void* bytes, size_t size) { return WriteWhole(fd, bytes, size); });
                // The end of the input is the end of the video for FFmpeg.
                close(fd);
            });
            input.Release();
        } catch (const std::system_error&) {
            // input closes here: FFmpeg sees an empty input and ends.
        }
    }
    // FFmpeg has ended: nothing more is decoded, and a write it left waiting
    // has failed.
    ~PictureWriter() {
        pictures_.Stop();
        if (thread_.joinable()) thread_.join();
    }

private:
    DecodeAhead& pictures_;
    std::thread thread_;
};

// One run of FFmpeg with argv, its output read into reading until it ends;
// a cancel stops it. feed: the pictures of a piped export, written to its
// standard input (nullptr when FFmpeg reads the frames itself).
EncoderEnd Encode(const std::vector<std::string>& argv, Reading& reading, ExportRunResult& result,
                  const std::function<void(int, int)>& progress, const std::atomic<bool>& cancel,
                  PictureFeed* feed = nullptr, DecodeAhead* pictures = nullptr) {
    EncoderEnd end;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return end;
    ScopedFd readEnd(pipeEnds[0]);
    ScopedFd writeEnd(pipeEnds[1]);
    ScopedFd inputRead;
    ScopedFd inputWrite;
    if (feed) {
        int inputEnds[2];
        if (pipe2(inputEnds, O_CLOEXEC) != 0) return end;
        inputRead = ScopedFd(inputEnds[0]);
        inputWrite = ScopedFd(inputEnds[1]);
        // A pipe of 64 KB takes a 1080p picture in 250 rounds of waking
        // FFmpeg; a larger one (when the system allows it) in far fewer.
        fcntl(inputWrite.Get(), F_SETPIPE_SZ, kPictureBufferBytes);
    }
    ChildProcess ffmpeg = ChildProcess::Start(argv, writeEnd.Get(), end.startError, feed ? inputRead.Get() : -1);
    // Closed at once, so the read end reports the end as soon as FFmpeg exits.
    writeEnd.Close();
    inputRead.Close();
    end.started = ffmpeg.Started();
    if (!end.started) return end;
    std::unique_ptr<PictureWriter> writer;
    if (feed) writer.reset(new PictureWriter(*feed, *pictures, std::move(inputWrite)));

    if (ReadWhileEncoding(readEnd.Get(), reading, result, progress, cancel) == ReadEnd::Cancelled) {
        // SIGTERM lets FFmpeg close its files (whatever it wrote is thrown
        // away); SIGKILL if it has not ended within the grace.
        const auto deadline = Clock::now() + kStopGrace;
        ffmpeg.Signal(SIGTERM);
        DrainUntil(readEnd.Get(), reading, deadline);
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (!ffmpeg.WaitFor(std::max(left, milliseconds(0)))) ffmpeg.Signal(SIGKILL);
    } else if (!AwaitExit(ffmpeg, cancel, kExitWait)) {
        // Output closed but still running after the wait (or cancelled): the
        // job is over either way, and its file cannot be cleaned up while it
        // writes.
        ffmpeg.Stop(kStopGrace);
    }
    ffmpeg.WaitFor(milliseconds(-1));
    writer.reset();
    reading.transcript.Finish();
    end.exitCode = ffmpeg.ExitCode();
    return end;
}

std::vector<std::wstring> EncoderWords(const SequenceRecord& sequence, const ExportOptions& options,
                                       const RunFiles& files, const std::wstring& encoderPath,
                                       const BurnInFiles& burnIn) {
    return BuildEncoderArguments(sequence, options, files.temporary, encoderPath, files.frameList, L'/',
                                 NvencPresetNames::Numbered, burnIn);
}

std::vector<std::string> NativeArgv(const std::vector<std::wstring>& words) {
    std::vector<std::string> argv;
    for (const std::wstring& word : words) argv.push_back(NativeFromWide(word));
    return argv;
}

// The font and the texts of burnt-in frame numbers, the script kept in files
// for deletion; a text saying why when they cannot be had.
std::wstring PrepareBurnIn(const SequenceRecord& sequence, const ExportSpan& span,
                           const std::vector<int64_t>& frameTimes, const ExportOptions& options, RunFiles& files,
                           BurnInFiles& burnIn) {
    if (options.burnInIndex == kBurnInNone) return L"";
    const std::wstring characters = BurnInCharacters(sequence, span, frameTimes, options);
    burnIn.fontPath = FindBurnInFont(characters);
    if (burnIn.fontPath.empty()) return NoBurnInFontText();
    const BurnInPlan plan =
        PlanBurnIn(sequence, span, frameTimes, options, ReadBurnInFont(burnIn.fontPath, characters));
    burnIn.firstText = plan.firstText;
    burnIn.fontSize = plan.fontSize;
    if (plan.script.empty()) return L"";
    burnIn.scriptPath = files.burnInScript = WriteBurnInScript(plan.script);
    return burnIn.scriptPath.empty() ? kBurnInScriptFailedText : L"";
}

ExportRunResult Cancelled(ExportRunResult result) {
    result.success = false;
    result.cancelled = true;
    result.message = kCancelledText;
    return result;
}

// What the log is made of, gathered as the run goes.
struct RunRecord {
    ExportLogEntry entry;
    FfmpegTranscript transcript;
};

// How many pictures are decoded ahead of the one being written.
const size_t kPicturesAhead = 3;

// A frame file's picture, as the preview reads it.
ExrPicture ReadPictureFile(const std::wstring& path, const std::string& layer) {
    ExrPicture picture;
    ScopedFd file(open(NativeFromWide(path).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!file.Valid() || fstat(file.Get(), &status) != 0) {
        picture.problem = L"cannot be opened (" + ErrnoText(errno) + L")";
        return picture;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<off_t>(status.st_size, 0)));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return ReadExrPicture(bytes.data(), bytes.size(), layer);
}

// The export of a piped sequence (PipedPictures.h): the pictures decoded
// here, ahead of FFmpeg, and written to its standard input.
ExportRunResult RunPiped(const SequenceRecord& sequence, const ExportOptions& options, const ExportSpan& span,
                         const std::vector<int64_t>& frameTimes, const std::wstring& outputPath,
                         const std::wstring& encoderPath, const std::function<void(int, int)>& progress,
                         const std::atomic<bool>& cancel, RunFiles& files, ExportRunResult result,
                         RunRecord& record, const PartRecord* partRecord) {
    const std::vector<std::wstring> spanPaths(sequence.framePaths.begin() + span.firstIndex,
                                              sequence.framePaths.begin() + span.lastIndex + 1);
    const std::string layer = options.exrLayer;
    DecodeAhead pictures(
        spanPaths.size(), [&spanPaths, &layer](size_t i) { return ReadPictureFile(spanPaths[i], layer); },
        DecodeAhead::WorkersFor(std::thread::hardware_concurrency()), kPicturesAhead);
    PictureFeed feed(pictures, spanPaths.size(), frameTimes);
    if (!feed.Prime()) {
        if (cancel.load()) return Cancelled(result);
        result.message = NoFrameReadTextOf(feed.Unread(), spanPaths);
        return result;
    }
    const SequenceRecord sized = SequenceAtPictureSize(sequence, feed.Width(), feed.Height());
    BurnInFiles burnIn;
    const std::wstring burnInFailure = PrepareBurnIn(sized, span, frameTimes, options, files, burnIn);
    if (!burnInFailure.empty()) {
        result.message = burnInFailure;
        return result;
    }
    ExportOptions withSound = options;
    withSound.sound.holesHeld = !frameTimes.empty();
    std::vector<std::wstring> words =
        BuildEncoderArguments(sized, withSound, files.temporary, encoderPath, std::wstring(), L'/',
                              NvencPresetNames::Numbered, burnIn, RawPictureInput{feed.Width(), feed.Height()});
    if (partRecord) words = WithPartRecord(words, *partRecord);
    record.entry.commandLine = Utf8FromWide(ShellQuotedCommandLine(words));
    Reading reading;
    const EncoderEnd end = Encode(NativeArgv(words), reading, result, progress, cancel, &feed, &pictures);
    if (!end.started) {
        result.message = end.startError == 0 ? std::wstring(kPipeFailedText)
                                              : StartFailedPosixText(encoderPath, end.startError);
        return result;
    }
    record.transcript = reading.transcript;
    record.entry.ffmpegStarted = true;
    record.entry.exitCode = end.exitCode;
    if (cancel.load()) return Cancelled(result);

    FinishedRun run;
    run.exitCode = end.exitCode;
    ReadFileStart(files.temporary, run.fileSize, run.fileStart);
    run.formatIndex = options.formatIndex;
    run.finalFrames = reading.finalFrames;
    run.expectedFrames = result.frameTotal;
    run.undecodedFrames = feed.Unread().size();
    run.ffmpegReason = WideFromUtf8(run.exitCode != 0 ? reading.transcript.ReasonForFailure()
                                                      : reading.transcript.TellingErrorLine());
    ExportVerdict verdict = JudgeFinishedRun(run);
    if (verdict.ending == ExportEnding::CompleteWithWarning && !feed.Unread().empty()) {
        verdict.text = UnreadFramesNamedText(
            UnreadFramesNamed(feed.Unread(), spanPaths, SpanNumbers(sequence, span.firstIndex, span.lastIndex)),
            feed.Unread().front().problem);
    }
    const std::wstring notDrawn = BurnInNotDrawnText(reading.transcript.Lines());
    if (!notDrawn.empty()) verdict = ExportVerdict{ExportEnding::Failed, notDrawn};
    if (verdict.ending == ExportEnding::Failed) {
        result.message = verdict.text;
        return result;
    }
    if (!MoveOverTarget(files.temporary, outputPath)) {
        files.keepTemporary = true;
        result.message = ReplaceFailedText(outputPath, files.temporary);
        return result;
    }
    files.keepTemporary = true;
    result.success = true;
    result.warned = verdict.ending == ExportEnding::CompleteWithWarning;
    result.message = verdict.text;
    return result;
}

ExportRunResult Run(const SequenceRecord& sequence, const ExportOptions& options, const std::wstring& outputPath,
                    const std::wstring& encoderPath, const std::function<void(int done, int total)>& progress,
                    const std::atomic<bool>& cancel, bool holdGaps, RunRecord& record) {
    ExportRunResult result;
    ExportSpan span = ExportSpanOf(sequence, options);
    // A held span ends with as many frame times as it has numbers.
    std::vector<int64_t> frameTimes = holdGaps ? HeldFrameTimesOf(sequence, span) : std::vector<int64_t>();
    // A part is the same export narrowed to its frames; they always go to
    // FFmpeg as a list, which is the only input that starts anywhere.
    const bool isPart = options.partCount > 0;
    const ExportPartCut part = isPart ? CutToPart(sequence, options, holdGaps, span, frameTimes) : ExportPartCut();
    if (isPart && !part.usable) {
        result.message = PartWithoutFramesText(part.frameTotal, options.partCount);
        return result;
    }
    result.frameTotal = frameTimes.empty()
                            ? span.frameTotal
                            : static_cast<int>(std::min<int64_t>(TotalFrameTimes(frameTimes), INT32_MAX));
    if (cancel.load()) return Cancelled(result);

    struct stat outputStatus;
    if (stat(NativeFromWide(outputPath).c_str(), &outputStatus) == 0 && S_ISDIR(outputStatus.st_mode)) {
        result.message = OutputIsFolderText(outputPath);
        return result;
    }
    RunFiles files;
    const TemporaryOutput temporary = CreateTemporaryOutput(outputPath);
    if (temporary.path.empty()) {
        result.message =
            OutputFolderFailedPosixText(FolderOfPath(outputPath), static_cast<int>(temporary.error));
        return result;
    }
    files.temporary = temporary.path;
    if (PipesPictures(sequence) && span.frameTotal > 0) {
        return RunPiped(sequence, options, span, frameTimes, outputPath, encoderPath, progress, cancel, files,
                        result, record, isPart ? &part.record : nullptr);
    }

    if (isPart || !frameTimes.empty() || NeedsFrameList(sequence, options, kPosixPaths)) {
        // Only the frames of the range, so the list and the progress total agree.
        const std::vector<std::wstring> frames(sequence.framePaths.begin() + span.firstIndex,
                                               sequence.framePaths.begin() + span.lastIndex + 1);
        files.frameList = WriteFrameList(frames, options, frameTimes);
        if (files.frameList.empty()) {
            result.message = FrameListFailedText(errno);
            return result;
        }
    }

    BurnInFiles burnIn;
    const std::wstring burnInFailure = PrepareBurnIn(sequence, span, frameTimes, options, files, burnIn);
    if (!burnInFailure.empty()) {
        result.message = burnInFailure;
        return result;
    }

    // A sound lasts as long as the video: with held holes, a frame time per number.
    ExportOptions withSound = options;
    withSound.sound.holesHeld = !frameTimes.empty();
    const std::vector<std::wstring> spanPaths =
        span.frameTotal > 0 && static_cast<size_t>(span.lastIndex) < sequence.framePaths.size()
            ? std::vector<std::wstring>(sequence.framePaths.begin() + span.firstIndex,
                                        sequence.framePaths.begin() + span.lastIndex + 1)
            : std::vector<std::wstring>();

    Reading reading;
    std::vector<std::wstring> words = EncoderWords(sequence, withSound, files, encoderPath, burnIn);
    if (isPart) words = WithPartRecord(words, part.record);
    record.entry.commandLine = Utf8FromWide(ShellQuotedCommandLine(words));
    EncoderEnd end = Encode(NativeArgv(words), reading, result, progress, cancel);
    if (!end.started) {
        result.message = end.startError == 0 ? std::wstring(kPipeFailedText)
                                              : StartFailedPosixText(encoderPath, end.startError);
        return result;
    }
    // Only a whole run with frames FFmpeg could not decode needs their names.
    const size_t undecodedCount = reading.transcript.UndecodedFrames();
    const size_t damagedCount = reading.transcript.DamagedFrames();
    NamedFrames named;
    if (end.exitCode == 0 && undecodedCount + damagedCount > 0 && !cancel.load()) {
        named = NameUndecodedFrames(spanPaths, sequence, span, encoderPath, cancel);
    }
    // A list leaves out the frame time of a frame FFmpeg cannot decode (the
    // pattern fills it): once more with the neighbour listed in its place,
    // so the video keeps its length, and its sound its step.
    const std::string reason = reading.transcript.TellingErrorLine();
    if (end.exitCode == 0 && !files.frameList.empty() && !named.leftOut.empty() && !cancel.load() &&
        reading.finalFrames < result.frameTotal) {
        const std::vector<std::wstring> filled = PathsWithNeighbours(spanPaths, named.leftOut);
        const std::wstring refilled = filled.empty() ? std::wstring() : WriteFrameList(filled, options, frameTimes);
        if (!refilled.empty()) {
            unlink(NativeFromWide(files.frameList).c_str());
            files.frameList = refilled;
            reading = Reading();
            words = EncoderWords(sequence, withSound, files, encoderPath, burnIn);
            if (isPart) words = WithPartRecord(words, part.record);
            record.entry.commandLine = Utf8FromWide(ShellQuotedCommandLine(words));
            end = Encode(NativeArgv(words), reading, result, progress, cancel);
        }
    }
    record.transcript = reading.transcript;
    record.entry.ffmpegStarted = true;
    record.entry.exitCode = end.exitCode;

    // Read once: the file decision and the text must agree.
    if (cancel.load()) return Cancelled(result);
    FinishedRun run;
    run.exitCode = end.exitCode;
    ReadFileStart(files.temporary, run.fileSize, run.fileStart);
    run.formatIndex = options.formatIndex;
    run.finalFrames = reading.finalFrames;
    run.expectedFrames = result.frameTotal;
    // What the first run said about the frames stands for a second one.
    run.undecodedFrames = undecodedCount;
    run.damagedFrames = damagedCount;
    // A failure always names FFmpeg's reason, worded like an error or not.
    run.ffmpegReason = WideFromUtf8(run.exitCode != 0 ? reading.transcript.ReasonForFailure()
                                                      : (reason.empty() ? reading.transcript.TellingErrorLine() : reason));
    ExportVerdict verdict = JudgeFinishedRun(run);
    if (verdict.ending == ExportEnding::CompleteWithWarning && !named.frames.empty()) {
        verdict.text = UndecodedFramesNamedText(named.frames, run.ffmpegReason);
    }
    const std::wstring notDrawn = BurnInNotDrawnText(reading.transcript.Lines());
    if (!notDrawn.empty()) verdict = ExportVerdict{ExportEnding::Failed, notDrawn};
    if (verdict.ending == ExportEnding::Failed) {
        result.message = verdict.text;
        return result;
    }
    if (!MoveOverTarget(files.temporary, outputPath)) {
        // The new video stays where it is, and the text says where that is.
        files.keepTemporary = true;
        result.message = ReplaceFailedText(outputPath, files.temporary);
        return result;
    }
    files.keepTemporary = true;  // it is the target now
    result.success = true;
    result.warned = verdict.ending == ExportEnding::CompleteWithWarning;
    result.message = verdict.text;
    return result;
}

}  // namespace

ExportRunResult RunExport(const SequenceRecord& sequence, const ExportOptions& options,
                          const std::wstring& outputPath, const std::wstring& encoderPath,
                          const std::function<void(int done, int total)>& progress,
                          const std::atomic<bool>& cancel, bool holdGaps, const std::wstring& logPath) {
    RunRecord record;
    record.entry.outputPath = Utf8FromWide(outputPath);
    const ExportRunResult result =
        Run(sequence, options, outputPath, encoderPath, progress, cancel, holdGaps, record);
    record.entry.ending = Utf8FromWide(result.message);
    WriteExportLog(logPath, ExportLogText(record.entry, record.transcript));
    return result;
}
