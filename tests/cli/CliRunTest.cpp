// The kadrix binary run as a render farm runs it, against Debian's ffmpeg:
// a separate process, its output in pipes (or on a terminal), stopped with
// signals. Frames are made with ffmpeg's test source.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../posix/StandInFfmpeg.h"
#include "../probe/ProbeTools.h"
#include "../probe/SoundTools.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportOptions.h"
#include "export/TemporaryOutputName.h"
#include "export/Utf8Text.h"
#include "sequence/SequenceDetection.h"

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string TestRoot() {
    const std::string root = Env("KADRIX_TEST_TMP");
    return root.empty() ? "/tmp/kadrix-cli-test" : root;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool Sh(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Fresh folder under the test root; names here hold no apostrophe.
std::string FreshFolder(const std::string& name) {
    const std::string folder = TestRoot() + "/" + name;
    Sh("rm -rf " + Quoted(folder) + " && mkdir -p " + Quoted(folder));
    return folder;
}

// Numbered PNG frames from ffmpeg's test source: pattern like "shot_%04d.png".
void MakeFrames(const std::string& folder, const std::string& pattern, int count, const char* size,
                int startNumber = 1) {
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::string(size) + ":rate=25 -frames:v " +
                   std::to_string(count) + " -start_number " + std::to_string(startNumber) + " " +
                   Quoted(folder + "/" + pattern)))
        << "Debian's ffmpeg could not make the frames";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A started kadrix: its pid and the read ends of its stdout and stderr.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Child Start(const std::vector<std::string>& args, const std::string& folder = "") {
    int outPipe[2];
    int errPipe[2];
    Child child;
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return child;
    std::vector<std::string> words = {Env("KADRIX_CLI")};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    child.out = outPipe[0];
    child.err = errPipe[0];
    return child;
}

// Reads both pipes to their ends (so neither fills up) and reaps the child.
Finished Wait(Child child, std::string alreadyRead = "") {
    Finished finished;
    finished.out = std::move(alreadyRead);
    pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
    std::string* into[2] = {&finished.out, &finished.err};
    int open = 2;
    while (open > 0 && poll(fds, 2, 600000) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                into[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    waitpid(child.pid, &status, 0);
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return finished;
}

Finished RunKadrix(const std::vector<std::string>& args, const std::string& folder = "") {
    return Wait(Start(args, folder));
}

// FFmpeg processes still working on anything under folder.
std::vector<std::string> EncodersWorkingIn(const std::string& folder) {
    std::vector<std::string> found;
    DIR* proc = opendir("/proc");
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::string commandLine = ReadFile(std::string("/proc/") + entry->d_name + "/cmdline");
        for (char& c : commandLine) {
            if (c == '\0') c = ' ';
        }
        if (Contains(commandLine, "ffmpeg") && Contains(commandLine, folder)) found.push_back(commandLine);
    }
    if (proc) closedir(proc);
    return found;
}

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = opendir(folder.c_str());
    while (dirent* entry = listing ? readdir(listing) : nullptr) {
        if (Contains(entry->d_name, "kadrix-temp") || Contains(entry->d_name, "kadrix-pid")) names.push_back(entry->d_name);
    }
    if (listing) closedir(listing);
    return names;
}

class KadrixBinary : public testing::Test {
protected:
    static void SetUpTestSuite() {
        frames = FreshFolder("frames");
        MakeFrames(frames, "shot_%04d.png", 48, "128x72");
    }

    void SetUp() override { ASSERT_TRUE(Exists(Env("KADRIX_CLI"))) << "KADRIX_CLI must name the kadrix binary"; }

    static std::string Frame(int number) {
        char name[32];
        snprintf(name, sizeof name, "shot_%04d.png", number);
        return frames + "/" + name;
    }

    static std::string frames;
};

std::string KadrixBinary::frames;

TEST_F(KadrixBinary, ExportsAndReportsOneParsableLinePerPercent) {
    const std::string out = FreshFolder("done");
    // Relative names, read from the folder kadrix was started in.
    Sh("cp " + Quoted(frames) + "/shot_00*.png " + Quoted(out));
    const Finished run = RunKadrix({"shot_0010.png", "-o", "video.mp4", "--fps", "25", "--quality", "high"}, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 2u) << run.out;
    const std::regex progress("progress (\\d+)% frame (\\d+)/48");
    int lastPercent = -1;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, progress)) << lines[i];
        const int percent = std::stoi(match[1]);
        EXPECT_GT(percent, lastPercent) << "a percent was reported twice or went back";
        EXPECT_EQ(percent, std::stoi(match[2]) * 100 / 48);
        lastPercent = percent;
    }
    EXPECT_EQ(lines[lines.size() - 2], "progress 100% frame 48/48");
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("wrote 48 frames in \\d+:\\d\\d to " + out + "/video\\.mp4")))
        << lines.back();

    std::map<std::string, std::string> video = Probe(out + "/video.mp4");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["nb_read_frames"], "48");
    EXPECT_EQ(video["r_frame_rate"], "25/1");
    EXPECT_EQ(video["width"] + "x" + video["height"], "128x72");
    EXPECT_TRUE(TemporaryFilesIn(out).empty());
}

TEST_F(KadrixBinary, ChosenFilesWithGapsBecomeAVideoOfExactlyThoseFrames) {
    const std::string out = FreshFolder("list");
    const Finished run = RunKadrix({Frame(30), Frame(2), Frame(7), Frame(2), "-o", out + "/picked.webm"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 3 frames in ")) << run.out;
    std::map<std::string, std::string> video = Probe(out + "/picked.webm");
    EXPECT_EQ(video["codec_name"], "vp9");
    EXPECT_EQ(video["nb_read_frames"], "3");
}

TEST_F(KadrixBinary, OnATerminalOneLineKeepsUpdating) {
    const std::string out = FreshFolder("terminal");
    int terminal = -1;
    const std::string program = Env("KADRIX_CLI");
    const std::string input = Frame(1);
    const std::string output = out + "/seen.mp4";
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), input.c_str(), "-o", output.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_FALSE(Contains(shown, "progress ")) << "the farm's lines on a terminal";
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r100%  frame 48/48")) ) << shown;
    // The updating line is ended before the summary (the terminal turns \n into \r\n).
    EXPECT_TRUE(std::regex_search(shown, std::regex("\r\nwrote 48 frames in \\d+:\\d\\d to "))) << shown;
}

// The printed command is the one the export would run, and pasted into a
// shell it makes the video, odd folder names and all.
TEST_F(KadrixBinary, DryRunPrintsACommandAShellRunsAsIs) {
    const std::string out = FreshFolder("dry run");
    const std::string odd = out + "/it's $HOME";
    ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
    for (int number = 1; number <= 29; ++number) {
        WriteFile(odd + Frame(number).substr(frames.size()), ReadFile(Frame(number)));
    }
    const std::string output = out + "/from shell.mov";
    const Finished run = RunKadrix({odd, "-o", output, "--ffmpeg", "/usr/bin/ffmpeg", "--dry-run", "--range", "3-20",
                              "--alpha", "white", "--fps", "23.976"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(Exists(output)) << "a dry run wrote the video";

    ExportOptions options;
    options.formatIndex = kFormatMov;
    options.alphaIndex = kAlphaWhite;
    options.fpsIndex = 2;
    options.rangeStart = 3;
    options.rangeEnd = 20;
    const SequenceRecord sequence = DetectSequence(WideFromUtf8(odd + "/shot_0001.png"));
    ASSERT_TRUE(sequence.loaded);
    const std::wstring expected = ShellQuotedCommandLine(
        BuildEncoderArguments(sequence, options, WideFromUtf8(output), L"/usr/bin/ffmpeg", L"", L'/'));
    EXPECT_EQ(run.out, Utf8FromWide(expected) + "\n");

    ASSERT_TRUE(Sh(run.out.substr(0, run.out.size() - 1) + " </dev/null >/dev/null 2>&1")) << run.out;
    std::map<std::string, std::string> video = Probe(output);
    EXPECT_EQ(video["nb_read_frames"], "18");
    EXPECT_EQ(video["r_frame_rate"], "24000/1001");
}

// Reads the child's stdout until text has come (or 60 s went by); what was read.
std::string ReadUntil(Child& child, const std::string& text) {
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Contains(seen, text) && std::chrono::steady_clock::now() < deadline) {
        pollfd fd = {child.out, POLLIN, 0};
        if (poll(&fd, 1, 100) > 0) {
            char buffer[512];
            const ssize_t n = read(child.out, buffer, sizeof buffer);
            if (n <= 0) break;
            seen.append(buffer, static_cast<size_t>(n));
        }
    }
    return seen;
}

TEST_F(KadrixBinary, ExitCodesForEveryKindOfEnding) {
    const std::string out = FreshFolder("codes");
    const std::string old = out + "/old.mp4";
    const std::string empty = FreshFolder("codes/empty");
    WriteFile(empty + "/notes.txt", "no frames here");
    Sh("mkdir -p " + Quoted(out + "/folder.mp4"));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* firstErrorLine;  // a regex
    };
    const Case cases[] = {
        // 1: FFmpeg ran and failed (no NVIDIA GPU here), or could not start.
        {{Frame(1), "-o", old, "--gpu", "nvenc"}, 1,
         "kadrix: export failed: FFmpeg error \\(exit code \\d+\\)\\. Check codec/GPU settings\\. FFmpeg said: .+"},
        {{Frame(1), "-o", old, "--ffmpeg", out + "/no-ffmpeg"}, 1,
         "kadrix: export failed: Failed to start ffmpeg at .*/no-ffmpeg \\(No such file or directory\\)\\."},
        // 2: the command line, or what it asks of this sequence.
        {{Frame(1), "-o", old, "--alpha", "preserve"}, 2,
         "kadrix: MP4 cannot carry alpha: --alpha preserve needs a \\.mov or \\.webm output"},
        {{Frame(1), "-o", old, "--range", "40-49"}, 2,
         "kadrix: --range 40-49 is outside the sequence, whose frames are 1-48"},
        {{Frame(1), "-o", Frame(2)}, 2, "kadrix: cannot tell the format of '.*shot_0002\\.png': end it in .*"},
        {{Frame(1), frames, "-o", old}, 2, "kadrix: '.*frames' is a folder: a folder can only be the one INPUT"},
        {{Frame(1), "-o", out + "/folder.mp4"}, 2,
         "kadrix: .*/folder\\.mp4 is a folder, not a video file\\. Nothing was exported.*"},
        // 3: nothing to export.
        {{out + "/nothing_0001.png", "-o", old}, 3, "kadrix: '.*nothing_0001\\.png' does not exist"},
        {{empty, "-o", old}, 3, "kadrix: no image file .* in the folder '.*empty'"},
        {{empty + "/notes.txt", "-o", old}, 3, "kadrix: no image sequence found from '.*notes\\.txt'"},
        {{empty + "/notes.txt", out + "/gone.png", "-o", old}, 3,
         "kadrix: none of the 2 files given is an image file that exists"},
    };
    for (const Case& c : cases) {
        WriteFile(old, "the video from yesterday");
        const Finished run = RunKadrix(c.args);
        const std::vector<std::string> errors = Lines(run.err);
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        EXPECT_EQ(run.exitCode, c.exitCode) << shown << "\n" << run.err;
        ASSERT_FALSE(errors.empty()) << shown;
        EXPECT_TRUE(std::regex_match(errors.front(), std::regex(c.firstErrorLine))) << shown << "\n" << run.err;
        if (c.exitCode == 2) {
            EXPECT_EQ(errors.at(1), "usage: kadrix INPUT... -o OUTPUT [options]") << shown;
        }
        EXPECT_EQ(ReadFile(old), "the video from yesterday") << shown;
        EXPECT_TRUE(TemporaryFilesIn(out).empty()) << shown;
    }
}

TEST_F(KadrixBinary, StopSignalsEndFfmpegAndKeepTheOldOutput) {
    // The stand-in FFmpeg reports frame 12 of 48 until it is stopped: the
    // signal always finds the export running.
    const std::string standIn = FreshFolder("stand-in");
    const std::string ffmpeg = WriteStandInFfmpeg(standIn);
    ASSERT_FALSE(ffmpeg.empty());
    ASSERT_TRUE(HoldStandInAt(standIn, 12));
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        const std::string out = FreshFolder("stopped");
        const std::string old = out + "/keep.mp4";
        WriteFile(old, "the video from yesterday");
        Child child = Start({Frame(1), "-o", old, "--ffmpeg", ffmpeg});
        ASSERT_GT(child.pid, 0);

        // Its progress line says the export is under way.
        const std::string seen = ReadUntil(child, "progress 25% frame 12/48\n");
        ASSERT_TRUE(Contains(seen, "progress 25% frame 12/48\n"))
            << "waited 60 s for kadrix's progress line \"progress 25% frame 12/48\"; it printed \"" << seen << "\"";
        ASSERT_FALSE(EncodersWorkingIn(out).empty()) << "no FFmpeg to stop";
        kill(child.pid, signalNumber);
        const Finished run = Wait(child, seen);

        EXPECT_EQ(run.exitCode, 130) << run.err;
        ASSERT_FALSE(Lines(run.err).empty());
        EXPECT_EQ(Lines(run.err).back(), "kadrix: export cancelled; '" + old + "' is as it was before");
        EXPECT_TRUE(EncodersWorkingIn(out).empty()) << "FFmpeg outlived kadrix";
        EXPECT_EQ(ReadFile(old), "the video from yesterday");
        EXPECT_TRUE(TemporaryFilesIn(out).empty());
    }
}

// A script standing in for FFmpeg, made executable.
std::string WriteScript(const std::string& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
}

TEST_F(KadrixBinary, AnExitCodeOfZeroIsNotEnoughToReplaceTheOutput) {
    const std::string out = FreshFolder("exit0");
    const std::string old = out + "/keep.mp4";
    const std::string fakeProgress =
        WriteScript(out + "/fake-progress", "printf 'frame=  500 fps=0.0 q=-1.0 size=0kB time=00:00:20.00\\r\\n' >&2\n");
    for (const std::string& encoder : {std::string("/bin/true"), fakeProgress}) {
        WriteFile(old, "old");
        const Finished run = RunKadrix({Frame(1), "-o", old, "--ffmpeg", encoder});
        EXPECT_EQ(run.exitCode, 1) << encoder << "\n" << run.out << run.err;
        EXPECT_EQ(Lines(run.err).back(),
                  "kadrix: export failed: FFmpeg ended without writing a video; the chosen file was left as it was.")
            << run.err;
        EXPECT_FALSE(Contains(run.out, "wrote ")) << run.out;
        EXPECT_EQ(ReadFile(old), "old");
        EXPECT_TRUE(TemporaryFilesIn(out).empty());
    }
}

// FFmpeg's last word names the failure when no line of it reads like an
// error: here FFmpeg 5.1's words for an experimental encoder.
TEST_F(KadrixBinary, AFailureWithNoErrorLineNamesFfmpegsLastWord) {
    const std::string out = FreshFolder("lastword");
    const std::string encoder = WriteScript(
        out + "/experimental",
        "printf 'Press [q] to stop, [?] for help\\n' >&2\n"
        "printf \"[vorbis @ 0x55ee67e7f340] The encoder 'vorbis' is experimental but experimental codecs are not "
        "enabled, add '-strict -2' if you want to use it.\\n\" >&2\n"
        "printf \"[vorbis @ 0x55ee67e7f340] Alternatively use the non experimental encoder 'libvorbis'.\\n\" >&2\n"
        "printf 'Conversion failed!\\n' >&2\n"
        "exit 1\n");
    const Finished run = RunKadrix({Frame(1), "-o", out + "/clip.mp4", "--ffmpeg", encoder});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(Lines(run.err).back(),
              "kadrix: export failed: FFmpeg error (exit code 1). Check codec/GPU settings. FFmpeg said: [vorbis] The "
              "encoder 'vorbis' is experimental but experimental codecs are not enabled, add '-strict -2' if you want "
              "to use it. Alternatively use the non experimental encoder 'libvorbis'.")
        << run.err;
}

TEST_F(KadrixBinary, EmptyFramesAreMissingAndTwoPaddingsDoNotMix) {
    const std::string out = FreshFolder("holes");
    Sh("cp " + Quoted(frames) + "/shot_00*.png " + Quoted(out));
    // A crashed render node's frame, first and in the middle.
    WriteFile(out + "/shot_0001.png", "");
    WriteFile(out + "/shot_0024.png", "");
    // The same shot rendered again at another padding.
    MakeFrames(out, "shot_%03d.png", 6, "128x72");
    const Finished run = RunKadrix({out + "/shot_0010.png", "-o", out + "/v.mp4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 46 frames in ")) << run.out;
    EXPECT_EQ(Probe(out + "/v.mp4")["nb_read_frames"], "46");

    const Finished other = RunKadrix({out + "/shot_003.png", "-o", out + "/three.mp4"});
    ASSERT_EQ(other.exitCode, 0) << other.err;
    EXPECT_TRUE(Contains(other.out, "wrote 6 frames in ")) << other.out;
}

TEST_F(KadrixBinary, AFrameFfmpegCannotDecodeIsReportedWithExitCode4) {
    const std::string out = FreshFolder("truncated");
    Sh("cp " + Quoted(frames) + "/shot_00*.png " + Quoted(out));
    const std::string bytes = ReadFile(out + "/shot_0024.png");
    WriteFile(out + "/shot_0024.png", bytes.substr(0, 200));
    const Finished run = RunKadrix({out + "/shot_0001.png", "-o", out + "/v.mp4"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 48 frames in ")) << run.out;
    // Named: FFmpeg's own words do not say which file it was.
    EXPECT_TRUE(Contains(Lines(run.err).back(),
                         "kadrix: warning: Export finished with a warning: FFmpeg could not decode frame 24 "
                         "(shot_0024.png) and shows the next good frame in its place."))
        << run.err;
    EXPECT_EQ(Probe(out + "/v.mp4")["nb_read_frames"], "48");

    EXPECT_TRUE(Contains(RunKadrix({"--help"}).out, "  4    the video was written, but some frames could not be decoded"));
}

TEST_F(KadrixBinary, KillingKadrixOutrightEndsItsFfmpeg) {
    const std::string long_frames = FreshFolder("killed-frames");
    MakeFrames(long_frames, "long_%04d.png", 150, "640x360");
    const std::string out = FreshFolder("killed");
    Child child = Start({long_frames + "/long_0001.png", "-o", out + "/v.mp4", "--codec", "h265", "--preset",
                         "veryslow"});
    ASSERT_GT(child.pid, 0);
    std::string seen = ReadUntil(child, "progress ");
    ASSERT_TRUE(Contains(seen, "progress ")) << seen;
    ASSERT_FALSE(EncodersWorkingIn(out).empty()) << "no FFmpeg to outlive kadrix";

    kill(child.pid, SIGKILL);  // no handler runs, nothing is cleaned up by kadrix
    Wait(child, seen);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::string> left = EncodersWorkingIn(out);
    while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        left = EncodersWorkingIn(out);
    }
    EXPECT_TRUE(left.empty()) << "FFmpeg still encoding 30 s after kadrix was killed: " << left.front();
}

TEST_F(KadrixBinary, NamesWiderThanFfmpegsPatternGoThroughAFrameList) {
    const std::string out = FreshFolder("wide-numbers");
    for (int number = 1; number <= 5; ++number) {
        char name[48];
        snprintf(name, sizeof name, "/f_%023d.png", number);
        WriteFile(out + name, ReadFile(Frame(number)));
    }
    const Finished run = RunKadrix({out + "/f_00000000000000000000001.png", "-o", out + "/v.mp4"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 5 frames in ")) << run.out;
    EXPECT_EQ(Probe(out + "/v.mp4")["nb_read_frames"], "5");
}

TEST_F(KadrixBinary, RangeNumbersAreTheNumbersInTheNames) {
    const std::string out = FreshFolder("named-range");
    Sh("cp " + Quoted(frames) + "/shot_00*.png " + Quoted(out));
    for (int missing : {10, 11, 30}) {
        char name[32];
        snprintf(name, sizeof name, "/shot_%04d.png", missing);
        std::remove((out + name).c_str());
    }
    const Finished run = RunKadrix({out + "/shot_0001.png", "-o", out + "/v.mp4", "--range", "12-40"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Files 12 to 40 that exist: 29 numbers less the missing 30.
    EXPECT_TRUE(Contains(run.out, "wrote 28 frames in ")) << run.out;
    EXPECT_EQ(Probe(out + "/v.mp4")["nb_read_frames"], "28");
}

// One solid grey frame: shade is its level, 0-255.
void MakeShadeFrame(const std::string& path, int shade) {
    char colour[16];
    snprintf(colour, sizeof colour, "0x%02x%02x%02x", shade, shade, shade);
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i color=c=" + std::string(colour) + ":s=64x48 -frames:v 1 " +
                   Quoted(path)))
        << "Debian's ffmpeg could not make " << path;
}

// The grey level of every frame of a video, in order (the middle pixel's green).
std::vector<int> ShadesOf(const std::string& video) {
    std::vector<int> shades;
    for (const auto& pixel : PixelOfEachFrame(video, 32, 24)) shades.push_back(pixel[1]);
    return shades;
}

// Each decoded shade within a few levels of the expected one: the encoder
// rounds a flat grey by a level or two.
void ExpectShades(const std::vector<int>& seen, const std::vector<int>& expected, const std::string& what) {
    ASSERT_EQ(seen.size(), expected.size()) << what;
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 5) << what << ", output frame " << i;
}

// Numbers past 32 bits (either side of 2^31; time stamps in milliseconds)
// export every frame, in the order of the names' numbers, and --range names
// them. FFmpeg's pattern reader stops at 2^31 - 1, so they go through a list.
TEST_F(KadrixBinary, FrameNumbersPast32BitsExportEveryFrameInOrder) {
    struct Case {
        const char* folder;
        std::vector<std::string> names;  // in number order; shades 40, 80, 120, 160
        std::string range;               // the middle two frames
    };
    const Case cases[] = {
        {"across-2-31", {"f_2147483646.png", "f_2147483647.png", "f_2147483648.png", "f_2147483649.png"},
         "2147483647-2147483648"},
        {"time-stamps",
         {"img_1702800000000.png", "img_1702800000040.png", "img_1702800000080.png", "img_1702800000120.png"},
         "1702800000040-1702800000080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string out = FreshFolder(c.folder);
        // Made last to first, so the listing's order is not the numbers' order by chance.
        for (size_t i = c.names.size(); i-- > 0;) MakeShadeFrame(out + "/" + c.names[i], 40 * static_cast<int>(i + 1));

        const Finished whole = RunKadrix({out + "/" + c.names[1], "-o", out + "/whole.mp4"});
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        EXPECT_TRUE(Contains(whole.out, "wrote 4 frames in ")) << whole.out;
        EXPECT_EQ(Probe(out + "/whole.mp4")["nb_read_frames"], "4");
        ExpectShades(ShadesOf(out + "/whole.mp4"), {40, 80, 120, 160}, "the whole sequence");

        const Finished range = RunKadrix({out + "/" + c.names[0], "-o", out + "/range.mp4", "--range", c.range});
        ASSERT_EQ(range.exitCode, 0) << range.err;
        EXPECT_TRUE(Contains(range.out, "wrote 2 frames in ")) << range.out;
        ExpectShades(ShadesOf(out + "/range.mp4"), {80, 120}, "--range " + c.range);
    }
}

// Holes in the numbers, an empty frame file among them, are named on stderr
// and skipped, held or refused as --missing says.
TEST_F(KadrixBinary, MissingFramesAreNamedAndSkippedHeldOrRefused) {
    const std::string out = FreshFolder("missing");
    for (int number = 1; number <= 12; ++number) {
        if (number >= 6 && number <= 9) continue;
        char name[32];
        snprintf(name, sizeof name, "/m_%04d.png", number);
        MakeShadeFrame(out + name, 15 * number);
    }
    WriteFile(out + "/m_0003.png", "");  // what a crashed render node leaves

    const Finished skip = RunKadrix({out + "/m_0001.png", "-o", out + "/skip.mp4"});
    ASSERT_EQ(skip.exitCode, 0) << skip.err;
    EXPECT_TRUE(Contains(skip.err, "kadrix: 5 frames missing (3, 6\u2013" "9); skipped\n")) << skip.err;
    EXPECT_TRUE(Contains(skip.out, "wrote 7 frames in ")) << skip.out;
    ExpectShades(ShadesOf(out + "/skip.mp4"), {15, 30, 60, 75, 150, 165, 180}, "skip");

    const Finished hold = RunKadrix({out + "/m_0001.png", "-o", out + "/hold.mp4", "--missing", "hold"});
    ASSERT_EQ(hold.exitCode, 0) << hold.err;
    EXPECT_TRUE(Contains(hold.err, "kadrix: 5 frames missing (3, 6\u2013" "9); held\n")) << hold.err;
    EXPECT_TRUE(Contains(hold.out, "wrote 12 frames in ")) << hold.out;
    EXPECT_EQ(Probe(out + "/hold.mp4")["nb_read_frames"], "12");
    ExpectShades(ShadesOf(out + "/hold.mp4"), {15, 30, 30, 60, 75, 75, 75, 75, 75, 150, 165, 180}, "hold");

    // A range without holes says nothing and exports as usual, even with fail.
    const Finished whole = RunKadrix({out + "/m_0010.png", "-o", out + "/end.mp4", "--range", "10-12",
                                      "--missing", "fail"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_FALSE(Contains(whole.err, "missing")) << whole.err;

    WriteFile(out + "/kept.mp4", "old");
    const Finished fail = RunKadrix({out + "/m_0001.png", "-o", out + "/kept.mp4", "--missing", "fail"});
    EXPECT_EQ(fail.exitCode, 5) << fail.err;
    EXPECT_EQ(fail.err, "kadrix: 5 frames missing (3, 6\u2013" "9); nothing was exported (--missing fail)\n");
    EXPECT_EQ(fail.out, "");
    EXPECT_EQ(ReadFile(out + "/kept.mp4"), "old");
    const Finished failNew = RunKadrix({out + "/m_0001.png", "-o", out + "/new.mp4", "--missing=FAIL"});
    EXPECT_EQ(failNew.exitCode, 5) << failNew.err;
    EXPECT_FALSE(Exists(out + "/new.mp4"));
    EXPECT_TRUE(TemporaryFilesIn(out).empty());

    EXPECT_EQ(RunKadrix({out + "/m_0001.png", "-o", out + "/x.mp4", "--missing", "keep"}).exitCode, 2);
    const std::string help = RunKadrix({"--help"}).out;
    EXPECT_TRUE(Contains(help, "--missing M")) << help;
    EXPECT_TRUE(Contains(help, "  5    frames are missing from the range and --missing fail was given")) << help;
}

// A farm job whose frame variable is unset passes an empty word; the
// current folder (full of frames here) is never what it meant.
TEST_F(KadrixBinary, AnEmptyInputIsBadUsage) {
    const std::string out = FreshFolder("empty-input");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"", "-o", out + "/e.mp4"}, std::vector<std::string>{"-o", out + "/e.mp4", "--", ""}}) {
        const Finished run = RunKadrix(args, frames);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        ASSERT_FALSE(Lines(run.err).empty());
        EXPECT_EQ(Lines(run.err).front(), "kadrix: an INPUT is empty: name a frame, several frames or a folder");
        EXPECT_FALSE(Exists(out + "/e.mp4"));
    }
}

// A job started with its standard streams closed: the numbers 0-2 must not
// go to FFmpeg's pipe or the video.
TEST_F(KadrixBinary, ClosedStandardStreamsStillMakeTheVideo) {
    const std::string out = FreshFolder("closed-streams");
    for (const char* closing : {">&- 2>&-", "<&- >&- 2>&-", ">/dev/null 2>&-"}) {
        const std::string video = out + "/v.mp4";
        unlink(video.c_str());
        const int status = std::system((Quoted(Env("KADRIX_CLI")) + " " + Quoted(Frame(1)) + " -o " + Quoted(video) +
                                        " " + closing)
                                           .c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << closing << ": status " << status;
        EXPECT_EQ(Probe(video)["nb_read_frames"], "48") << closing;
        EXPECT_TRUE(TemporaryFilesIn(out).empty()) << closing;
    }
}

// SIGTERM or SIGHUP while the sound file is being probed, before any export
// has begun: still the cancel, with its message and its code.
TEST_F(KadrixBinary, AStopSignalBeforeTheExportStillCancels) {
    const std::string standIn = FreshFolder("stand-in-probe");
    const std::string ffmpeg = WriteStandInFfmpeg(standIn);
    ASSERT_FALSE(ffmpeg.empty());
    for (int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signalNumber));
        const std::string out = FreshFolder("stopped-early");
        const std::string old = out + "/keep.mp4";
        WriteFile(old, "the video from yesterday");
        unlink((standIn + "/commands.txt").c_str());
        ASSERT_TRUE(HoldStandInAt(standIn, 0));
        Child child = Start({Frame(1), "-o", old, "--ffmpeg", ffmpeg, "--audio", Frame(2)});
        ASSERT_GT(child.pid, 0);
        // The stand-in notes each run as it starts: the probe is under way.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Exists(standIn + "/commands.txt") && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(Exists(standIn + "/commands.txt")) << "the sound probe never started";
        kill(child.pid, signalNumber);
        ASSERT_TRUE(FailStandIn(standIn, 1));  // the probe ends without an answer
        const Finished run = Wait(child);

        EXPECT_EQ(run.exitCode, 130) << run.err;
        ASSERT_FALSE(Lines(run.err).empty());
        EXPECT_EQ(Lines(run.err).back(), "kadrix: export cancelled; '" + old + "' is as it was before");
        EXPECT_EQ(ReadFile(old), "the video from yesterday");
        EXPECT_TRUE(TemporaryFilesIn(out).empty());
    }
}

// The note a writer leaves beside its temporary file, for a writer of this
// machine.
void WriteNote(const std::string& path, unsigned long processId, const std::string& target) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    TemporaryOutputWriter writer;
    writer.system = "posix";
    writer.host = host;
    writer.processId = processId;
    writer.target = target;
    WriteFile(path, WriterNoteText(writer));
}

TEST_F(KadrixBinary, TemporaryFilesOfAKilledRunGoWithTheNextRunOnThatOutput) {
    const std::string standIn = FreshFolder("stand-in-killed");
    const std::string ffmpeg = WriteStandInFfmpeg(standIn);
    ASSERT_FALSE(ffmpeg.empty());
    ASSERT_TRUE(HoldStandInAt(standIn, 12));
    const std::string out = FreshFolder("left-behind");
    const std::string video = out + "/keep.mp4";
    Child child = Start({Frame(1), "-o", video, "--ffmpeg", ffmpeg});
    ASSERT_GT(child.pid, 0);
    const std::string seen = ReadUntil(child, "progress 25% frame 12/48\n");
    ASSERT_TRUE(Contains(seen, "progress 25% frame 12/48\n")) << seen;
    kill(child.pid, SIGKILL);
    Wait(child, seen);
    const std::vector<std::string> killedLeft = TemporaryFilesIn(out);
    ASSERT_FALSE(killedLeft.empty()) << "the killed run should have left its temporary file";

    // What must stay: a writer that is still at work on this output (this
    // test), the leftovers of another output, and a temporary file whose
    // writer nobody noted.
    WriteFile(out + "/keep.mp4.kadrix-temp-7", "still being written");
    WriteNote(out + "/keep.mp4.kadrix-pid-7", static_cast<unsigned long>(getpid()), video);
    WriteFile(out + "/other.mp4.kadrix-temp-1", "another output's");
    WriteNote(out + "/other.mp4.kadrix-pid-1", static_cast<unsigned long>(child.pid), out + "/other.mp4");
    WriteFile(out + "/keep.mp4.kadrix-temp-9", "nobody's note");

    const Finished next = RunKadrix({Frame(1), "-o", video});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    for (const std::string& name : killedLeft) EXPECT_FALSE(Exists(out + "/" + name)) << "the killed run left " << name;
    std::vector<std::string> left = TemporaryFilesIn(out);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"keep.mp4.kadrix-pid-7", "keep.mp4.kadrix-temp-7",
                                              "keep.mp4.kadrix-temp-9", "other.mp4.kadrix-pid-1",
                                              "other.mp4.kadrix-temp-1"}));
}

// An output that is a link stays a link; the file replaced lends the new
// video its permissions.
TEST_F(KadrixBinary, TheReplacedFileKeepsItsLinkAndItsPermissions) {
    const std::string out = FreshFolder("replaced");
    Sh("mkdir -p " + Quoted(out + "/store"));
    const std::string stored = out + "/store/shot.mp4";
    const std::string plain = out + "/plain.mp4";
    WriteFile(stored, "old");
    WriteFile(plain, "old");
    ASSERT_EQ(chmod(stored.c_str(), 0664), 0);
    ASSERT_EQ(chmod(plain.c_str(), 0640), 0);
    ASSERT_EQ(symlink("store/shot.mp4", (out + "/link.mp4").c_str()), 0);
    // A link to a file not made yet: the video is made where it points.
    ASSERT_EQ(symlink("store/new.mp4", (out + "/ahead.mp4").c_str()), 0);
    struct Case {
        std::string output;
        std::string file;
        mode_t mode;
    };
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t fresh = 0666 & ~mask;
    for (const Case& c : {Case{out + "/link.mp4", stored, 0664}, Case{plain, plain, 0640},
                          Case{out + "/ahead.mp4", out + "/store/new.mp4", fresh}}) {
        const Finished run = RunKadrix({Frame(1), "-o", c.output});
        ASSERT_EQ(run.exitCode, 0) << c.output << "\n" << run.err;
        EXPECT_EQ(Probe(c.file)["nb_read_frames"], "48") << c.file;
        struct stat info;
        ASSERT_EQ(stat(c.file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode) << c.output;
        ASSERT_EQ(lstat(c.output.c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), c.output != c.file) << c.output;
    }
    EXPECT_TRUE(TemporaryFilesIn(out).empty());
    EXPECT_TRUE(TemporaryFilesIn(out + "/store").empty());
}

// The log is where --log says, and nowhere without it.
TEST_F(KadrixBinary, TheLogIsWrittenOnlyWhereLogSays) {
    const std::string out = FreshFolder("logged");
    const std::string video = out + "/v.mp4";
    const Finished done = RunKadrix({Frame(1), "-o", video, "--log", out + "/done.log"});
    ASSERT_EQ(done.exitCode, 0) << done.err;
    const std::string log = ReadFile(out + "/done.log");
    EXPECT_EQ(log.find("Output: " + video + "\r\n"), 0u) << log;
    EXPECT_TRUE(Contains(log, "Command line:\r\n")) << log;
    EXPECT_TRUE(Contains(log, " -f mp4 ")) << log;
    EXPECT_TRUE(Contains(log, "\r\nExit code: 0\r\n")) << log;

    const Finished failed = RunKadrix({Frame(1), "-o", video, "--gpu", "nvenc", "--log=" + out + "/failed.log"});
    ASSERT_EQ(failed.exitCode, 1) << failed.err;
    const std::string failedLog = ReadFile(out + "/failed.log");
    EXPECT_FALSE(Contains(failedLog, "\r\nExit code: 0\r\n")) << failedLog;
    EXPECT_TRUE(Contains(failedLog, "\r\nEnding: FFmpeg error (exit code ")) << failedLog;

    const Finished unlogged = RunKadrix({Frame(1), "-o", out + "/quiet.mp4"}, out);
    ASSERT_EQ(unlogged.exitCode, 0) << unlogged.err;
    std::vector<std::string> names;
    DIR* listing = opendir(out.c_str());
    while (dirent* entry = listing ? readdir(listing) : nullptr) {
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    }
    if (listing) closedir(listing);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"done.log", "failed.log", "quiet.mp4", "v.mp4"}));

    const Finished onVideo = RunKadrix({Frame(1), "-o", video, "--log", video});
    EXPECT_EQ(onVideo.exitCode, 2) << onVideo.err;
    EXPECT_EQ(Probe(video)["nb_read_frames"], "48");
}

// A crashed render node's empty frame at either end of the sequence is a
// missing frame there, not a shorter sequence: the range reaches it, and
// skip, hold and fail treat it as any hole.
TEST_F(KadrixBinary, EmptyFramesAtTheEndsAreMissingFrames) {
    const std::string out = FreshFolder("empty-ends");
    for (int number = 2; number <= 9; ++number) {
        char name[32];
        snprintf(name, sizeof name, "/z_%04d.png", number);
        MakeShadeFrame(out + name, 15 * number);
    }
    WriteFile(out + "/z_0001.png", "");
    WriteFile(out + "/z_0010.png", "");

    const Finished fail = RunKadrix({out + "/z_0005.png", "-o", out + "/z.mp4", "--missing", "fail"});
    EXPECT_EQ(fail.exitCode, 5) << fail.err;
    EXPECT_EQ(fail.err, "kadrix: 2 frames missing (1, 10); nothing was exported (--missing fail)\n");
    EXPECT_FALSE(Exists(out + "/z.mp4"));

    const Finished hold = RunKadrix({out + "/z_0005.png", "-o", out + "/hold.mp4", "--range", "1-10",
                                     "--missing", "hold"});
    ASSERT_EQ(hold.exitCode, 0) << hold.err;
    EXPECT_TRUE(Contains(hold.err, "kadrix: 2 frames missing (1, 10); held\n")) << hold.err;
    EXPECT_TRUE(Contains(hold.out, "wrote 10 frames in ")) << hold.out;
    ExpectShades(ShadesOf(out + "/hold.mp4"), {30, 30, 45, 60, 75, 90, 105, 120, 135, 135}, "hold");

    const Finished skip = RunKadrix({out + "/z_0005.png", "-o", out + "/skip.mp4", "--range", "1-9"});
    ASSERT_EQ(skip.exitCode, 0) << skip.err;
    EXPECT_TRUE(Contains(skip.err, "kadrix: 1 frame missing (1); skipped\n")) << skip.err;
    EXPECT_TRUE(Contains(skip.out, "wrote 8 frames in ")) << skip.out;

    // A range that stops short of the empty ends has nothing missing.
    const Finished inside = RunKadrix({out + "/z_0005.png", "-o", out + "/inside.mp4", "--range", "2-9",
                                       "--missing", "fail"});
    EXPECT_EQ(inside.exitCode, 0) << inside.err;
}

// A sequence with holes goes through a frame list; a frame FFmpeg cannot
// decode there is named, and its neighbour fills its place as the pattern
// fills it, so the video keeps its length.
TEST_F(KadrixBinary, AnUndecodableFrameInAFrameListIsNamedAndItsPlaceFilled) {
    const std::string out = FreshFolder("list-undecodable");
    for (int number = 1; number <= 20; ++number) {
        if (number == 5 || number == 6) continue;
        char name[32];
        snprintf(name, sizeof name, "/x_%04d.png", number);
        MakeShadeFrame(out + name, 10 * number);
    }
    WriteFile(out + "/x_0012.png", ReadFile(out + "/x_0012.png").substr(0, 40));
    const std::string named =
        "kadrix: warning: Export finished with a warning: FFmpeg could not decode frame 12 (x_0012.png) and shows "
        "the next good frame in its place.";

    const Finished skip = RunKadrix({out + "/x_0001.png", "-o", out + "/skip.mp4"});
    EXPECT_EQ(skip.exitCode, 4) << skip.err;
    EXPECT_TRUE(Contains(skip.out, "wrote 18 frames in ")) << skip.out;
    EXPECT_TRUE(Contains(skip.err, named)) << skip.err;
    ExpectShades(ShadesOf(out + "/skip.mp4"),
                 {10, 20, 30, 40, 70, 80, 90, 100, 110, 130, 130, 140, 150, 160, 170, 180, 190, 200}, "skip");

    const Finished hold = RunKadrix({out + "/x_0001.png", "-o", out + "/hold.mp4", "--missing", "hold"});
    EXPECT_EQ(hold.exitCode, 4) << hold.err;
    EXPECT_TRUE(Contains(hold.out, "wrote 20 frames in ")) << hold.out;
    EXPECT_TRUE(Contains(hold.err, named)) << hold.err;
    EXPECT_EQ(Probe(out + "/hold.mp4")["nb_read_frames"], "20");
    EXPECT_TRUE(TemporaryFilesIn(out).empty());
}

// A JPEG cut short decodes, padded with garbage, and FFmpeg goes on without
// an error: the frame is named as one it could only partly decode.
TEST_F(KadrixBinary, AJpegCutShortIsNamedAsPartlyDecoded) {
    const std::string out = FreshFolder("jpeg-cut");
    ASSERT_TRUE(Sh("ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=25 -frames:v 10 -start_number 1 " +
                   Quoted(out + "/j_%04d.jpg")));
    const std::string bytes = ReadFile(out + "/j_0005.jpg");
    WriteFile(out + "/j_0005.jpg", bytes.substr(0, bytes.size() / 2));

    const Finished run = RunKadrix({out + "/j_0001.jpg", "-o", out + "/v.mp4"});
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 10 frames in ")) << run.out;
    EXPECT_TRUE(Contains(run.err,
                         "kadrix: warning: Export finished with a warning: FFmpeg could only partly decode frame 5 "
                         "(j_0005.jpg)."))
        << run.err;
    EXPECT_TRUE(Exists(out + "/v.mp4"));
}

// FFmpeg's pattern reader takes paths of up to 1,023 bytes: frames deeper
// than that are read through a frame list.
TEST_F(KadrixBinary, FramesDeeperThanFfmpegsPatternReaderTakesAreExported) {
    const std::string shallow = FreshFolder("deep");
    std::string deep = shallow;
    while (deep.size() < 1020) deep += "/" + std::string(100, 'd');
    ASSERT_TRUE(Sh("mkdir -p " + Quoted(deep)));
    // Debian's FFmpeg cannot write them there either: made above, then moved.
    MakeFrames(shallow, "l_%04d.png", 5, "64x48");
    ASSERT_TRUE(Sh("mv " + Quoted(shallow) + "/l_*.png " + Quoted(deep)));
    ASSERT_GT((deep + "/l_0001.png").size(), 1023u);

    const Finished run = RunKadrix({deep + "/l_0001.png", "-o", FreshFolder("deep-out") + "/v.mp4"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 5 frames in ")) << run.out;
}

// A sound track with the frames: 72 frames (3 s at 24 fps) and a sound
// whose only noise is a click 2.0 s in, where the sequence's frame 49 is.
class KadrixSound : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = FreshFolder("sound");
        MakeFrames(folder, "s_%04d.png", 72, "64x36");
        ASSERT_TRUE(MakeClickSound(folder + "/click.wav", 4, 2.0)) << "Debian's ffmpeg could not make the sound";
        ASSERT_TRUE(MakeClickSound(folder + "/short.wav", 2.5, 2.0));
    }

    void SetUp() override { ASSERT_TRUE(Exists(Env("KADRIX_CLI"))) << "KADRIX_CLI must name the kadrix binary"; }

    static std::string First() { return folder + "/s_0001.png"; }

    static std::string folder;
};

std::string KadrixSound::folder;

// Each container gets its own codec, at 48 kHz in stereo; the video's
// length decides, so a longer sound is cut and a shorter one padded, and
// both streams end together.
TEST_F(KadrixSound, EachFormatCarriesItsCodecAndTheStreamsEndTogether) {
    struct Case {
        std::string name;
        std::vector<std::string> options;
        std::string sound;
        std::string video, audio;
        double seconds;
    } cases[] = {
        {"h264.mp4", {}, "click.wav", "h264", "aac,48000,2", 3.0},
        {"h265.mov", {"--codec", "h265", "--range", "1-60"}, "short.wav", "hevc", "aac,48000,2", 2.5},
        {"prores.mov", {"--alpha", "preserve"}, "short.wav", "prores", "pcm_s24le,48000,2", 3.0},
        {"vp9.webm", {"--range", "13-72"}, "click.wav", "vp9", "opus,48000,2", 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = folder + "/" + c.name;
        std::vector<std::string> args = {First(), "-o", output, "--audio", folder + "/" + c.sound};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Finished run = RunKadrix(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        auto codecs = StreamCodecs(output);
        EXPECT_EQ(codecs["video"], c.video);
        EXPECT_EQ(codecs["audio"], c.audio);
        const StreamEnds ends = EndsOfStreams(output);
        EXPECT_NEAR(ends.video, c.seconds, 0.05);
        EXPECT_NEAR(ends.audio, ends.video, kOneAudioFrame);
    }
}

// Frame F plays the sound at (F - first - offset) / fps: the click at the
// sound's 2.0 s comes 2.0 s into an export from frame 1 and 1.0 s into one
// from frame 25, and an offset moves it by whole frames.
TEST_F(KadrixSound, TheClickArrivesWithItsFrame) {
    struct Case {
        std::string name;
        std::vector<std::string> options;
        double clickAt;
    } cases[] = {
        {"from1.mp4", {}, 2.0},
        {"from25.mp4", {"--range", "25-72"}, 1.0},
        {"later12.mp4", {"--audio-offset", "12"}, 2.5},
        {"earlier24.mp4", {"--audio-offset", "-24", "--range", "13-72"}, 0.5},
        {"later12from25.webm", {"--audio-offset", "12", "--range", "25-72"}, 1.5},
        {"film.mov", {"--fps", "23.976", "--range", "25-72"}, 2.0 - 1.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string output = folder + "/" + c.name;
        std::vector<std::string> args = {First(), "-o", output, "--audio", folder + "/click.wav"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Finished run = RunKadrix(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NEAR(FirstSoundAt(output), c.clickAt, kOneAudioFrame);
    }
}

// A file FFmpeg cannot read as sound is refused with FFmpeg's reason
// before anything starts; an existing video stays as it was.
TEST_F(KadrixSound, ABadSoundFileIsRefusedBeforeAnythingStarts) {
    const std::string old = folder + "/old.mp4";
    WriteFile(folder + "/notes.wav", "not a sound at all");
    struct Case {
        std::string sound;
        std::string reason;
    } cases[] = {
        {folder + "/gone.wav", "No such file or directory"},
        {folder + "/notes.wav", "Invalid data found when processing input"},
        {First(), "it holds no audio stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sound);
        WriteFile(old, "the video from yesterday");
        const Finished run = RunKadrix({First(), "-o", old, "--audio", c.sound});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "kadrix: cannot use the sound file '" + c.sound + "': " + c.reason +
                               "; nothing was exported\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile(old), "the video from yesterday");
        EXPECT_TRUE(TemporaryFilesIn(folder).empty());
    }
    // A relative name is read from the folder kadrix was started in, and
    // named from the root.
    const Finished relative = RunKadrix({"s_0001.png", "-o", "old.mp4", "--audio", "nothing.wav"}, folder);
    EXPECT_EQ(relative.exitCode, 1);
    EXPECT_TRUE(Contains(relative.err, "'" + folder + "/nothing.wav'")) << relative.err;
}

// A dry run shows the sound's words and starts nothing.
TEST_F(KadrixSound, DryRunShowsTheSound) {
    const Finished run = RunKadrix({First(), "-o", folder + "/dry.mp4", "--audio", folder + "/click.wav",
                                    "--audio-offset", "-24", "--dry-run"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, " -ss 1.000000 -i " + folder + "/click.wav ")) << run.out;
    EXPECT_TRUE(Contains(run.out, " -map 0:v:0 -map 1:a:0 -af ")) << run.out;
    EXPECT_FALSE(Exists(folder + "/dry.mp4"));
}

}  // namespace
