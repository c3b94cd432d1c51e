// `kadrix join` on Linux: parts written with --part checked, put together by
// FFmpeg's concat demuxer as a stream copy, and moved over the output only
// when the joined video holds every frame of the export.
#include "cli/PosixJoin.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/CliSystem.h"
#include "cli/CliTexts.h"
#include "cli/JoinArguments.h"
#include "cli/PartTexts.h"
#include "export/EncoderDiscovery.h"
#include "export/ExportOptions.h"
#include "export/ExportPart.h"
#include "export/ExportTexts.h"
#include "export/FfmpegTranscript.h"
#include "export/FrameListText.h"
#include "export/ProgressParser.h"
#include "export/TemporaryOutput.h"
#include "export/Utf8Text.h"
#include "posix/ChildProcess.h"
#include "posix/NativePath.h"
#include "posix/ScopedFd.h"

namespace {

using std::chrono::milliseconds;

void ReportError(const std::wstring& text) { WriteError(L"kadrix: " + text + L"\n"); }

struct FfmpegEnd {
    bool started = false;
    bool cancelled = false;
    unsigned long exitCode = 1;
    std::string output;  // standard output and error, merged
};

// One FFmpeg run to its end, its output kept; a cancel stops it (SIGTERM,
// then SIGKILL) and waits for it, so no FFmpeg outlives the join.
FfmpegEnd RunFfmpeg(const std::vector<std::wstring>& words, const std::atomic<bool>& cancel) {
    FfmpegEnd end;
    std::vector<std::string> argv;
    for (const std::wstring& word : words) argv.push_back(NativeFromWide(word));
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return end;
    ScopedFd readEnd(pipeEnds[0]);
    ScopedFd writeEnd(pipeEnds[1]);
    int error = 0;
    ChildProcess ffmpeg = ChildProcess::Start(argv, writeEnd.Get(), error);
    writeEnd.Close();
    end.started = ffmpeg.Started();
    if (!end.started) return end;
    char buffer[4096];
    for (;;) {
        if (cancel.load()) {
            end.cancelled = true;
            ffmpeg.Stop(milliseconds(2000));
            return end;
        }
        pollfd watch = {readEnd.Get(), POLLIN, 0};
        const int ready = poll(&watch, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = read(readEnd.Get(), buffer, sizeof(buffer));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        // Only the start (the metadata) and the end (the last counts) matter.
        end.output.append(buffer, static_cast<size_t>(n));
        if (end.output.size() > (1u << 20)) end.output.erase(64 * 1024, end.output.size() - 128 * 1024);
    }
    while (!ffmpeg.WaitFor(milliseconds(100))) {
        if (cancel.load()) {
            end.cancelled = true;
            ffmpeg.Stop(milliseconds(2000));
            return end;
        }
    }
    end.exitCode = ffmpeg.ExitCode();
    return end;
}

// The last frame= count of a run with -stats; -1 when it printed none.
int64_t LastFrameCount(const std::string& output) {
    ProgressParser parser;
    const std::vector<int> values = FeedProgress(parser, output.data(), output.size());
    return values.empty() ? -1 : values.back();
}

std::wstring ReasonOf(const std::string& output) {
    FfmpegTranscript transcript;
    transcript.Feed(output.data(), output.size());
    transcript.Finish();
    return WideFromUtf8(transcript.ReasonForFailure());
}

// The video frames in a file, counted by a stream copy to nowhere, and the
// file's metadata (-f ffmetadata) in the same run.
struct Looked {
    FfmpegEnd end;
    int64_t frames = -1;
    std::wstring metadata;
};

Looked LookAt(const std::wstring& encoderPath, const std::wstring& path, const std::atomic<bool>& cancel) {
    Looked looked;
    looked.end = RunFfmpeg({encoderPath, L"-nostdin", L"-hide_banner", L"-v", L"error", L"-stats", L"-i", path,
                            L"-map", L"0:v:0", L"-c", L"copy", L"-f", L"null", L"-", L"-f", L"ffmetadata", L"pipe:1"},
                           cancel);
    looked.frames = LastFrameCount(looked.end.output);
    // FFmpeg's own progress lines end in CR; the dump's lines in LF.
    std::string dump = looked.end.output;
    for (char& c : dump) c = c == '\r' ? '\n' : c;
    looked.metadata = WideFromUtf8(dump);
    return looked;
}

// Every part looked at by an FFmpeg of its own, several at once: each look is
// mostly FFmpeg's start-up and one read of the file, and those overlap
// instead of adding up. A few at a time, so a join of many parts does not
// start them all.
const size_t kLooksAtOnce = 8;

std::vector<Looked> LookAtAll(const std::wstring& encoderPath, const std::vector<FoundPart>& parts,
                              const std::atomic<bool>& cancel) {
    std::vector<Looked> looks(parts.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < parts.size(); i = next.fetch_add(1)) {
            looks[i] = LookAt(encoderPath, parts[i].path, cancel);
        }
    };
    // A child is bound to the thread that started it (it dies with it), and
    // each thread here waits for its own children to end.
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < std::min(kLooksAtOnce, parts.size()); ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // fewer at once; this thread still looks at the rest
        }
    }
    work();
    for (std::thread& helper : helpers) helper.join();
    return looks;
}

std::string ListTemplate() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path + "kadrix_v2_parts.XXXXXX.txt";
}

// The concat list of the parts, in a file of this run's own; empty on failure.
// Each part lasts exactly its frames: left to the container's own length
// (rounded to its time scale, stretched by an edit list), every part after
// the first would start a little late, and the frames would drift off the
// one run's times.
std::string WritePartList(const std::vector<FoundPart>& parts) {
    std::string text = "ffconcat version 1.0\n";
    const double frameDuration = FrameDuration(FrameRateArgument(parts.front().record.fpsIndex));
    for (const FoundPart& part : parts) {
        text += "file '";
        for (char c : NativeFromWide(part.path)) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += "'\n";
        char duration[64];
        const std::to_chars_result end = std::to_chars(duration, duration + sizeof(duration),
                                                       static_cast<double>(part.record.end - part.record.first) *
                                                           frameDuration,
                                                       std::chars_format::fixed, 6);
        text += "duration " + std::string(duration, end.ptr) + "\n";
    }
    std::string path = ListTemplate();
    ScopedFd file(mkstemps(&path[0], 4));
    if (file.Get() < 0) return "";
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(file.Get(), text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            unlink(path.c_str());
            return "";
        }
        written += static_cast<size_t>(n);
    }
    return path;
}

struct JoinFiles {
    std::string list;
    std::wstring temporary;
    bool keepTemporary = false;
    ~JoinFiles() {
        if (!list.empty()) unlink(list.c_str());
        if (!temporary.empty() && !keepTemporary) DeleteTemporaryOutput(temporary);
    }
};

int Join(const JoinRequest& request, const std::atomic<bool>& cancel) {
    const std::wstring output = AbsolutePath(request.output);
    if (KindOfPath(output) == PathKind::Folder) {
        ReportError(OutputIsFolderText(output));
        return kExitUsage;
    }
    std::vector<FoundPart> parts;
    for (const std::wstring& given : request.parts) {
        FoundPart part;
        part.path = AbsolutePath(given);
        if (part.path == output) {
            ReportError(JoinOutputIsPartText(output));
            WriteError(JoinUsageHint() + L"\n");
            return kExitUsage;
        }
        if (KindOfPath(part.path) != PathKind::File) {
            ReportError(JoinPartMissingText(part.path));
            return kExitPartsMismatch;
        }
        parts.push_back(part);
    }
    const std::wstring encoderPath = request.encoderPath.empty() ? FindEncoder() : AbsolutePath(request.encoderPath);
    if (encoderPath.empty()) {
        ReportError(EncoderNotFoundText(CliSystem::Posix));
        return kExitFailed;
    }
    const auto cancelled = [&output] {
        ReportError(CancelledText(output));
        return kExitCancelled;
    };
    const std::vector<Looked> looks = LookAtAll(encoderPath, parts, cancel);
    if (cancel.load()) return cancelled();
    for (size_t i = 0; i < parts.size(); ++i) {
        FoundPart& part = parts[i];
        const Looked& looked = looks[i];
        if (looked.end.cancelled) return cancelled();
        if (!looked.end.started || looked.end.exitCode != 0) {
            ReportError(JoinPartUnreadableText(part.path, ReasonOf(looked.end.output)));
            return kExitPartsMismatch;
        }
        part.hasRecord = ReadPartRecord(looked.metadata, part.record);
        part.framesCounted = looked.frames;
    }
    const std::wstring problems = JoinProblems(parts, request.formatIndex);
    if (!problems.empty()) {
        size_t at = 0;
        while (at < problems.size()) {
            const size_t end = problems.find(L'\n', at);
            ReportError(L"join: " + problems.substr(at, end - at));
            at = end + 1;
        }
        ReportError(L"join: nothing was written");
        return kExitPartsMismatch;
    }
    const PartRecord& record = parts.front().record;

    JoinFiles files;
    files.list = WritePartList(parts);
    if (files.list.empty()) {
        ReportError(ExportFailedText(L"Cannot write the list of parts in the temporary folder."));
        return kExitFailed;
    }
    const TemporaryOutput temporary = CreateTemporaryOutput(output);
    if (temporary.path.empty()) {
        ReportError(ExportFailedText(OutputFolderFailedText(output, L"cannot create a file there")));
        return kExitFailed;
    }
    files.temporary = temporary.path;

    std::vector<std::wstring> words = {encoderPath, L"-nostdin", L"-y", L"-hide_banner", L"-stats",
                                       L"-f", L"concat", L"-safe", L"0", L"-i", WideFromNative(files.list)};
    const std::wstring sound = request.soundPath.empty() ? L"" : AbsolutePath(request.soundPath);
    const JoinSoundWords soundWords =
        sound.empty() ? JoinSoundWords{{}, {L"-map", L"0:v:0"}} : SoundWordsForJoin(record, sound, request.soundOffset);
    words.insert(words.end(), soundWords.input.begin(), soundWords.input.end());
    words.insert(words.end(), soundWords.output.begin(), soundWords.output.end());
    // The parts' comment says what a part is; the whole video is none.
    for (const wchar_t* word : {L"-c:v", L"copy", L"-map_metadata", L"-1"}) words.push_back(word);
    // WebM counts time in whole milliseconds: a part's start, rounded, plus
    // its frames' times, rounded, can land a millisecond off the one run's
    // frame time. VP9 frames are never reordered, so each frame's time is
    // set anew from its place, rounded once as one run rounds it.
    if (record.formatIndex == kFormatWebm) {
        words.push_back(L"-bsf:v");
        words.push_back(std::wstring(L"setts=ts=round(N/((") + FrameRateArgument(record.fpsIndex) + L")*TB))");
    }
    words.push_back(L"-f");
    words.push_back(FormatExtension(record.formatIndex) + 1);
    // The index up front only where one run puts it there (MOV but ProRes):
    // it costs a second pass over the whole video, which a farm's long
    // sequence makes long.
    if (record.formatIndex == kFormatMov && record.alphaIndex != kAlphaPreserve) {
        words.insert(words.end() - 2, {L"-movflags", L"+faststart"});
    }
    words.push_back(files.temporary);

    const FfmpegEnd joined = RunFfmpeg(words, cancel);
    if (joined.cancelled) return cancelled();
    if (!joined.started || joined.exitCode != 0) {
        ReportError(ExportFailedText(ReasonOf(joined.output)));
        return kExitFailed;
    }
    // FFmpeg's own count of the frames it wrote: reading the whole video
    // back would double the join's time for nothing the copy did not say.
    const int64_t written = LastFrameCount(joined.output);
    if (written != record.total) {
        ReportError(JoinIncompleteText(written, record.total));
        return kExitFailed;
    }
    if (!MoveOverTarget(files.temporary, output)) {
        files.keepTemporary = true;
        ReportError(ExportFailedText(ReplaceFailedText(output, files.temporary)));
        return kExitFailed;
    }
    files.keepTemporary = true;
    WriteOutput(JoinedLine(written, parts.size(), output) + L"\n");
    return kExitDone;
}

}  // namespace

int RunJoinCommandLine(const std::vector<std::wstring>& args) {
    const JoinParse parse = ParseJoinArguments(args);
    if (parse.request.help) {
        WriteOutput(JoinUsageLine() + L"\n\n" + JoinHelpText());
        return kExitDone;
    }
    if (!parse.error.empty()) {
        ReportError(parse.error);
        WriteError(JoinUsageHint() + L"\n");
        return kExitUsage;
    }
    static std::atomic<bool> cancel{false};
    CancelOnInterrupt(cancel);
    const int exitCode = Join(parse.request, cancel);
    ExportSettled();
    return exitCode;
}
