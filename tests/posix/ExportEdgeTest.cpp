// The pieces under RunExport: finding FFmpeg, the temporary output, the frame
// list, the pattern decision and the child process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PosixTestFiles.h"
#include "export/ExportFrames.h"
#include "export/FrameListFile.h"
#include "export/FrameListText.h"
#include "export/TemporaryOutput.h"
#include "posix/ChildProcess.h"
#include "posix/EncoderSearch.h"
#include "posix/ScopedFd.h"

namespace {

// Writes a shell script that begins with its interpreter line and sets its permission bits; the
// default 0755 makes it runnable, while 0644 gives a file that exists but cannot be executed.
void WriteProgram(const std::string& path, const std::string& script, mode_t mode = 0755) {
    WriteBytes(path, "#!/bin/sh\n" + script + "\n");
    chmod(path.c_str(), mode);
}

// Each subfolder holds one kind of candidate: app, p3 and p4 a runnable ffmpeg, p1 one without
// execute permission, p2 a folder named ffmpeg, and empty nothing, so each row below isolates one
// rule of the search.
TEST(FindEncoder, BesideTheProgramFirstThenTheSearchPath) {
    const std::string root = ScratchFolder();
    for (const char* sub : {"app", "p1", "p2", "p3", "p4", "empty"}) MakeFolder(root + "/" + sub);
    WriteProgram(root + "/app/ffmpeg", "");
    WriteProgram(root + "/p1/ffmpeg", "", 0644);  // not executable
    MakeFolder(root + "/p2/ffmpeg");               // a folder
    WriteProgram(root + "/p3/ffmpeg", "");
    WriteProgram(root + "/p4/ffmpeg", "");
    const std::string app = root + "/app", p1 = root + "/p1", p2 = root + "/p2", p3 = root + "/p3",
                      p4 = root + "/p4", empty = root + "/empty";
    // Each row gives the program's own folder, a colon-separated search path and the expected
    // result; an empty result means no encoder was found.
    struct {
        std::string programFolder, path, found;
    } cases[] = {
        {app, p3, app + "/ffmpeg"},
        {empty, p1 + ":" + p2 + ":" + p3 + ":" + p4, p3 + "/ffmpeg"},
        {"", p4 + "/", p4 + "/ffmpeg"},
        {empty, p1 + ":" + empty, ""},
        {empty, "", ""},
    };
    // Traced: with the path p1:p2:p3:p4, p1 (not executable) and p2 (a folder) are passed over, so
    // p3 wins and p4 is never reached; "p4/" yields one slash, not two; the app row returns app's
    // copy even though p3 is on the path.
    for (const auto& c : cases) EXPECT_EQ(FindEncoderIn(c.programFolder, c.path), c.found) << c.path;

    // An empty entry is the current folder.
    char previous[4096];
    // The working folder is saved so the chdir below can be undone.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(p3.c_str()), 0);
    // "p1::p4" has an empty entry between the colons; p1's copy is not runnable, so the empty
    // entry, resolved in the current folder p3, is found before p4.
    const std::string found = FindEncoderIn(empty, p1 + "::" + p4);
    // The folder is restored before the result is checked, so a mismatch does not leave later
    // tests running inside p3.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(found, "./ffmpeg");
}

TEST(TemporaryOutput, NeverTakesOverAnExistingName) {
    const std::string folder = ScratchFolder();
    const std::string target = folder + "/shot.mp4";
    // Suffixes 1 to 3 are taken by a file, a folder and a dangling symbolic link, so the first
    // free name is suffix 4.
    WriteBytes(folder + "/shot.mp4.kadrix-temp-1", "someone else's");
    MakeFolder(folder + "/shot.mp4.kadrix-temp-2");
    ASSERT_EQ(symlink("nowhere", (folder + "/shot.mp4.kadrix-temp-3").c_str()), 0);

    const TemporaryOutput made = CreateTemporaryOutput(Wide(target));
    EXPECT_EQ(made.path, Wide(folder + "/shot.mp4.kadrix-temp-4"));
    EXPECT_EQ(ReadBytes(folder + "/shot.mp4.kadrix-temp-1"), "someone else's");
    // Had creation followed the link on suffix 3, it would have made the file "nowhere" that the
    // link points to.
    EXPECT_FALSE(Exists(folder + "/nowhere"));

    WriteBytes(folder + "/shot.mp4.kadrix-temp-4", "new video");
    WriteBytes(target, "old video");
    // The move replaces the target's content and leaves nothing under the temporary name.
    EXPECT_TRUE(MoveOverTarget(made.path, Wide(target)));
    EXPECT_EQ(ReadBytes(target), "new video");
    EXPECT_FALSE(Exists(folder + "/shot.mp4.kadrix-temp-4"));

    // An output whose folder does not exist gives an empty path, with the system error number kept
    // in error.
    const TemporaryOutput refused = CreateTemporaryOutput(Wide(folder + "/no such folder/x.mp4"));
    EXPECT_TRUE(refused.path.empty());
    EXPECT_EQ(refused.error, static_cast<unsigned long>(ENOENT));
}

TEST(WriteFrameList, OneFileOfItsOwnPerJobInTmpdir) {
    const std::string tmp = ScratchFolder();
    // TMPDIR points at the scratch folder so the lists can be found; it is unset before any
    // assertion can return early.
    setenv("TMPDIR", tmp.c_str(), 1);
    ExportOptions options;
    options.fpsIndex = 2;  // 23.976
    const std::vector<std::string> plain = {"/r/a.png", "/r/it's.png", "/r/caf\xc3\xa9.png"};
    // The same frames and options are written twice, and each call must make a file of its own.
    const std::wstring first = WriteFrameList(Wide(plain), options);
    const std::wstring second = WriteFrameList(Wide(plain), options);
    unsetenv("TMPDIR");

    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    for (const std::wstring& list : {first, second}) {
        const std::string path = NativeFromWide(list);
        // rfind at position 0 checks that the path starts with the scratch folder followed by the
        // fixed list name prefix.
        EXPECT_EQ(path.rfind(tmp + "/kadrix_v2_filelist.", 0), 0u) << path;
        // The same text the window writes for the same frames.
        EXPECT_EQ(ReadBytes(path), FrameListText(plain, FrameDuration(L"24000/1001")));
        struct stat status;
        ASSERT_EQ(stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u);  // other users cannot swap the frames
    }

    // On Linux a backslash is part of a name, not a separator.
    setenv("TMPDIR", tmp.c_str(), 1);
    // The expected text is the ffconcat header line, then one file line per frame with the path in
    // single quotes and the backslash kept.
    const std::wstring odd = WriteFrameList(Wide(std::vector<std::string>{"/r/a\\b.png"}), options);
    unsetenv("TMPDIR");
    EXPECT_EQ(ReadBytes(NativeFromWide(odd)), "ffconcat version 1.0\nfile '/r/a\\b.png'\n");

    setenv("TMPDIR", (tmp + "/missing").c_str(), 1);
    // A TMPDIR that does not exist gives an empty result rather than a list somewhere else.
    EXPECT_TRUE(WriteFrameList(Wide(plain), options).empty());
    unsetenv("TMPDIR");
}

// The number bounds and width are taken as given, not checked against the names, so a case can
// pair names with a pattern they do not match; frameCount comes from the names and each path is
// folder, '/', name.
SequenceRecord Sequence(const std::wstring& folder, const std::vector<std::wstring>& names, int first, int last,
                        int width = 4) {
    SequenceRecord sequence;
    sequence.folder = folder;
    sequence.prefix = L"s_";
    sequence.extension = L".png";
    sequence.numberWidth = width;
    sequence.firstNumber = first;
    sequence.lastNumber = last;
    sequence.frameCount = static_cast<int32_t>(names.size());
    for (const std::wstring& name : names) sequence.framePaths.push_back(folder + L"/" + name);
    sequence.loaded = true;
    return sequence;
}

TEST(NeedsFrameListOnPosix, OnlyWhenThePatternWouldNotOpenExactlyTheFrames) {
    ExportOptions whole;
    ExportOptions middle;
    // These options restrict the export to frames 2 to 3.
    middle.rangeStart = 2;
    middle.rangeEnd = 3;
    struct {
        const char* what;
        SequenceRecord sequence;
        ExportOptions options;
        bool list;
    } cases[] = {
        {"consecutive", Sequence(L"/r", {L"s_0001.png", L"s_0002.png", L"s_0003.png"}, 1, 3), whole, false},
        {"a gap", Sequence(L"/r", {L"s_0001.png", L"s_0002.png", L"s_0004.png"}, 1, 4), whole, true},
        {"a gap outside the range", Sequence(L"/r", {L"s_0001.png", L"s_0002.png", L"s_0003.png", L"s_0005.png"}, 1, 5),
         middle, false},
        {"another case: Linux would not open it", Sequence(L"/r", {L"s_0001.png", L"S_0002.PNG"}, 1, 2), whole, true},
        {"a width the names do not have", Sequence(L"/r", {L"s_1.png", L"s_2.png"}, 1, 2), whole, true},
        {"one picture", Sequence(L"/r", {L"s_0007.png"}, 7, 7), whole, false},
    };
    // Traced: 1, 2, 4 with bounds 1 to 4 has no file for 3; inside 2 to 3 the gap after 3 does not
    // matter; "s_1.png" does not match width 4; a single frame has no gap.
    for (const auto& c : cases) EXPECT_EQ(NeedsFrameList(c.sequence, c.options, kPosixPaths), c.list) << c.what;

    // The pattern joins folder and name with one more '/': "/r//s_0001.png"
    // is the same file, but not the same name, so a list is safer.
    SequenceRecord root = Sequence(L"/r", {L"s_0001.png", L"s_0002.png"}, 1, 2);
    root.folder = L"/r/";
    EXPECT_TRUE(NeedsFrameList(root, whole, kPosixPaths));

    SequenceRecord chosen = Sequence(L"/r", {L"s_0001.png", L"s_0002.png"}, 1, 2);
    chosen.explicitList = true;
    // A list chosen explicitly keeps its list even when the names are consecutive.
    EXPECT_TRUE(NeedsFrameList(chosen, whole, kPosixPaths));
}

// Signal 0 only checks that the pid exists, so an unreaped zombie still counts as alive here,
// unlike in Running.
bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

// Gone, or a zombie nobody has reaped yet (a container's first process may
// never reap the orphans it adopts): either way it runs no more.
bool Running(pid_t pid) {
    // The state letter follows the last ')', since the command name in parentheses may contain
    // ')'; for "42 (sleep) S 1" it is 'S'. An unreadable file means the process is gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

TEST(ChildProcess, StaysInOurGroupWithOutputInOnePipe) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ScopedFd readEnd(ends[0]), writeEnd(ends[1]);
    int error = -1;
    // The script writes to both streams, reads one line of input, prints field 5 of its own stat
    // line (its process group) and exits with 7.
    ChildProcess child = ChildProcess::Start(
        {"/bin/sh", "-c", "echo out; echo err >&2; read line; echo \"stdin:$line\"; cut -d' ' -f5 /proc/$$/stat; exit 7"},
        writeEnd.Get(), error);
    // The parent's copy of the write end is closed so the read loop reaches end of file once the
    // child's copy closes; otherwise the reads would block.
    writeEnd.Close();
    ASSERT_TRUE(child.Started()) << error;
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(readEnd.Get(), buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
    ASSERT_TRUE(child.WaitFor(std::chrono::milliseconds(-1)));
    EXPECT_EQ(child.ExitCode(), 7u);
    // Standard input is empty; the last line is the child's process group:
    // ours, so a farm manager's kill of the job's group reaches it.
    EXPECT_EQ(output, "out\nerr\nstdin:\n" + std::to_string(getpgrp()) + "\n");
}

// A process started with stdout and stderr closed gets its pipe back as
// fd 1 or 2, close-on-exec; the child must still have both.
TEST(ChildProcess, AnOutputThatIsAlreadyAStandardNumberReachesTheChild) {
    for (int place : {STDOUT_FILENO, STDERR_FILENO}) {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        ScopedFd readEnd(ends[0]), writeEnd(ends[1]);
        const ScopedFd saved(dup(place));
        // The pipe's write end now sits on the standard number itself with close-on-exec set, as
        // in a process started with that number closed.
        ASSERT_EQ(dup3(writeEnd.Get(), place, O_CLOEXEC), place);
        writeEnd.Close();
        int error = -1;
        ChildProcess child = ChildProcess::Start({"/bin/sh", "-c", "echo out; echo err >&2"}, place, error);
        // Restoring the saved descriptor also closes the pipe end held at place, which the read
        // loop needs in order to see end of file.
        dup2(saved.Get(), place);
        ASSERT_TRUE(child.Started()) << error;
        std::string output;
        char buffer[256];
        for (ssize_t n; (n = read(readEnd.Get(), buffer, sizeof buffer)) > 0;) {
            output.append(buffer, static_cast<size_t>(n));
        }
        ASSERT_TRUE(child.WaitFor(std::chrono::milliseconds(-1)));
        EXPECT_EQ(output, "out\nerr\n") << "output as fd " << place;
        EXPECT_EQ(child.ExitCode(), 0u) << "output as fd " << place;
    }
}

// A starter killed outright (SIGKILL: no handler, no destructor runs) takes
// its child with it.
TEST(ChildProcess, EndsWhenItsStarterIsKilled) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ScopedFd readEnd(ends[0]), writeEnd(ends[1]);
    // A separate starter holds the ChildProcess so it can be killed without taking this test
    // process with it.
    const pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        int error = 0;
        ChildProcess child = ChildProcess::Start({"/bin/sleep", "60"}, STDERR_FILENO, error);
        const pid_t pid = child.Started() ? child.Pid() : -1;
        (void)!write(writeEnd.Get(), &pid, sizeof(pid));
        for (;;) pause();
    }
    // With the write end closed here, a starter that dies before writing gives a short read
    // instead of a hang.
    writeEnd.Close();
    pid_t sleeper = -1;
    ASSERT_EQ(read(readEnd.Get(), &sleeper, sizeof(sleeper)), static_cast<ssize_t>(sizeof(sleeper)));
    ASSERT_GT(sleeper, 0) << "the starter could not start its child";
    EXPECT_TRUE(Running(sleeper));

    kill(starter, SIGKILL);
    waitpid(starter, nullptr, 0);
    // Polled every 10 ms for up to 30 s, giving a slow machine time to end the sleeper.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Running(sleeper) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(Running(sleeper)) << "pid " << sleeper << " still runs 30 s after its starter was killed";
    // A sleeper still running is killed so it does not outlive the test.
    if (Running(sleeper)) kill(sleeper, SIGKILL);
}

TEST(ChildProcess, StopEndsAChildThatIgnoresSigterm) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ScopedFd readEnd(ends[0]), writeEnd(ends[1]);
    int error = 0;
    // "ready" once SIGTERM is ignored: a stop before that would find a shell
    // that SIGTERM still ends.
    ChildProcess child = ChildProcess::Start(
        {"/bin/sh", "-c", "trap '' TERM; echo ready; while :; do sleep 0.05; done"}, writeEnd.Get(), error);
    writeEnd.Close();
    ASSERT_TRUE(child.Started());
    const pid_t pid = child.Pid();
    std::string said;
    char buffer[64];
    // Reads until a newline has arrived or the pipe ends, so the ready line is taken as soon as
    // the shell prints it.
    for (ssize_t n; said.find('\n') == std::string::npos && (n = read(readEnd.Get(), buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(n));
    ASSERT_EQ(said, "ready\n");
    // A zero wait only polls; false means the shell is still running.
    ASSERT_FALSE(child.WaitFor(std::chrono::milliseconds(0))) << "the shell ended by itself";
    const auto start = std::chrono::steady_clock::now();
    // SIGTERM is ignored, so Stop must wait out the whole 300 ms before killing, as the next line
    // checks; exit code 128 + SIGKILL (137 on Linux) shows the kill ended it.
    child.Stop(std::chrono::milliseconds(300));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_TRUE(child.Ended());
    EXPECT_EQ(child.ExitCode(), 128u + SIGKILL);
    EXPECT_FALSE(Alive(pid));  // reaped: not even a zombie
}

TEST(ChildProcess, AHolderThatGoesAwayLeavesNoProcess) {
    pid_t pid = 0;
    {
        int error = 0;
        ChildProcess child = ChildProcess::Start({"/bin/sleep", "30"}, STDERR_FILENO, error);
        ASSERT_TRUE(child.Started());
        pid = child.Pid();
        // The moved-from holder reports no process, and the move itself does not stop the sleeper.
        ChildProcess moved = std::move(child);
        EXPECT_FALSE(child.Started());
        EXPECT_TRUE(Alive(pid));
    }
    // Once the holder leaves scope its process is gone; since Alive counts zombies, it has been
    // reaped too.
    EXPECT_FALSE(Alive(pid));

    int error = 0;
    // A program that does not exist is reported by Start itself: not started, with ENOENT in
    // error.
    const ChildProcess missing = ChildProcess::Start({"/no/such/ffmpeg"}, STDERR_FILENO, error);
    EXPECT_FALSE(missing.Started());
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
