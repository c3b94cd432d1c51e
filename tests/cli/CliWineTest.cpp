// kadrix.exe run as a render farm runs it: a separate process with its
// output in pipes, against the Windows ffmpeg.exe. What it prints is held
// against the window's own functions for the same frames and options.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "../windows/TestFiles.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportLog.h"
#include "export/ExportFrames.h"
#include "export/FrameListFile.h"
#include "export/TemporaryOutputName.h"
#include "export/Utf8Text.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"

namespace {

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
}

struct Finished {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
};

// Everything until the pipe ends, on a thread of its own so that a full
// stderr never blocks a process that is still writing stdout.
std::thread Drain(HANDLE pipe, std::string& into) {
    return std::thread([pipe, &into] {
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(pipe, buffer, sizeof(buffer), &read, nullptr) && read > 0) into.append(buffer, read);
        CloseHandle(pipe);
    });
}

// Runs kadrix.exe with the words given; each word is quoted, which is enough
// for paths and option values (none ends in a backslash or holds a quote).
Finished RunKadrix(const std::vector<std::wstring>& words) {
    Finished finished;
    std::wstring commandLine = L"\"" + Environment(L"KADRIX_CLI") + L"\"";
    for (const std::wstring& word : words) commandLine += L" \"" + word + L"\"";

    SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inheritable, 0) || !CreatePipe(&errRead, &errWrite, &inheritable, 0)) {
        ADD_FAILURE() << "no pipes";
        return finished;
    }
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    const BOOL started = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    std::thread outReader = Drain(outRead, finished.out);
    std::thread errReader = Drain(errRead, finished.err);
    if (started) {
        if (WaitForSingleObject(process.hProcess, 300000) != WAIT_OBJECT_0) {
            ADD_FAILURE() << "kadrix.exe did not end";
            TerminateProcess(process.hProcess, 99);
        }
        GetExitCodeProcess(process.hProcess, &finished.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    } else {
        ADD_FAILURE() << "kadrix.exe did not start: " << Utf8FromWide(commandLine);
    }
    outReader.join();
    errReader.join();
    return finished;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool IsMp4Family(const std::string& bytes) { return bytes.size() > 8 && bytes.compare(4, 4, "ftyp") == 0; }

// kadrix.exe names its frame list after its process, kadrix_v2_filelist.<id>.txt;
// this turns that name back into the window's kadrix_v2_filelist.txt and says
// whether it was there.
bool StripProcessId(std::string& text) {
    const std::string stem = "kadrix_v2_filelist.";
    const size_t start = text.find(stem);
    if (start == std::string::npos) return false;
    size_t end = start + stem.size();
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == start + stem.size() || text.compare(end, 4, ".txt") != 0) return false;
    text.erase(start + stem.size() - 1, end - (start + stem.size() - 1));
    return true;
}

// Any frame list, the window's or a kadrix.exe's, left in the temporary folder.
bool AnyFrameListLeft() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((std::wstring(folder) + L"kadrix_v2_filelist*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

class KadrixExeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Environment(L"KADRIX_CLI").empty()) << "KADRIX_CLI must name kadrix.exe";
        encoder = Environment(L"KADRIX_TEST_FFMPEG");
        ASSERT_TRUE(FileExists(encoder)) << "KADRIX_TEST_FFMPEG must name ffmpeg.exe";
        outputFolder = Environment(L"KADRIX_TEST_OUTPUT");
        if (outputFolder.empty()) outputFolder = frames.path;
        outputFolder += L"\\cli";
        CreateDirectoryW(outputFolder.c_str(), nullptr);
        for (int number = 1; number <= 24; ++number) {
            ASSERT_TRUE(WriteShadedFrame(Frame(number), 64, 48, number));
        }
    }

    std::wstring Frame(int number) const {
        wchar_t name[32];
        swprintf(name, 32, L"shot_%04d.png", number);
        return frames / name;
    }

    std::wstring Output(const wchar_t* name) const { return outputFolder + L"\\" + name; }

    TempFolder frames;
    std::wstring encoder;
    std::wstring outputFolder;
};

TEST_F(KadrixExeTest, PatternJobWritesTheVideoAndReportsEachPercent) {
    const std::wstring output = Output(L"pattern.mp4");
    DeleteFileW(output.c_str());
    // No --ffmpeg: found beside kadrix.exe, as the window finds its own.
    const Finished run = RunKadrix({Frame(7), L"-o", output, L"--fps", L"25"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(Contains(run.out, "progress 100% frame 24/24\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "wrote 24 frames in ")) << run.out;
    EXPECT_TRUE(Contains(run.out, " to " + Utf8FromWide(output) + "\n")) << run.out;
    EXPECT_TRUE(IsMp4Family(ReadBytes(output)));
}

TEST_F(KadrixExeTest, ListJobOfChosenFilesWritesExactlyThoseFrames) {
    const std::wstring output = Output(L"list.mov");
    DeleteFileW(output.c_str());
    // 3, 5 and 11: not consecutive, so FFmpeg is given a list of the files.
    const Finished run =
        RunKadrix({Frame(11), Frame(3), Frame(5), L"-o", output, L"--ffmpeg", encoder, L"--quality", L"high"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 3 frames in ")) << run.out;
    EXPECT_TRUE(IsMp4Family(ReadBytes(output)));
    EXPECT_FALSE(AnyFrameListLeft()) << "the frame list outlived its job";
}

// With ffmpeg.exe 4.1: an empty last frame is missing, not cut off; and a
// frame it cannot decode in a list job (the sequence has a hole) is named and
// its place filled, so the video keeps its length.
TEST_F(KadrixExeTest, EmptyEndsAndUndecodableFramesInAListJob) {
    const std::wstring output = Output(L"broken.mp4");
    DeleteFileW(output.c_str());
    ASSERT_TRUE(WriteBytes(Frame(24), ""));
    const Finished fail = RunKadrix({Frame(5), L"-o", output, L"--ffmpeg", encoder, L"--missing", L"fail"});
    EXPECT_EQ(fail.exitCode, 5u) << fail.err;
    EXPECT_TRUE(Contains(fail.err, "1 frame missing (24); nothing was exported")) << fail.err;
    EXPECT_FALSE(FileExists(output));

    ASSERT_TRUE(DeleteFileW(Frame(24).c_str()));
    ASSERT_TRUE(DeleteFileW(Frame(7).c_str()));
    const std::string whole = ReadBytes(Frame(12));
    ASSERT_TRUE(WriteBytes(Frame(12), whole.substr(0, 40)));
    const Finished run = RunKadrix({Frame(1), L"-o", output, L"--ffmpeg", encoder, L"--missing", L"hold"});
    EXPECT_EQ(run.exitCode, 4u) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 23 frames in ")) << run.out;
    EXPECT_TRUE(Contains(run.err, "FFmpeg could not decode frame 12 (shot_0012.png) and shows the next good frame "
                                  "in its place."))
        << run.err;
    EXPECT_TRUE(IsMp4Family(ReadBytes(output)));
    EXPECT_FALSE(AnyFrameListLeft()) << "a frame list outlived its job";
}

// --dry-run prints, byte for byte, the command line the window's job builds
// for the same sequence and options (given the final output name), but for
// the frame list's name, which carries kadrix.exe's process id.
TEST_F(KadrixExeTest, DryRunPrintsTheWindowsCommandLine) {
    ExportOptions white;
    white.fpsIndex = 2;
    white.qualityIndex = 3;
    white.codecIndex = 1;
    white.presetIndex = 6;
    white.formatIndex = 1;
    white.alphaIndex = 2;
    white.rangeStart = 3;
    white.rangeEnd = 10;
    ExportOptions webm;
    webm.formatIndex = 2;
    webm.alphaIndex = 3;
    webm.qualityIndex = 0;
    ExportOptions nvenc;
    nvenc.gpuIndex = 1;
    nvenc.presetIndex = 0;
    struct Case {
        std::vector<std::wstring> inputs;
        std::vector<std::wstring> options;
        const wchar_t* output;
        ExportOptions expected;
        bool list;
    };
    const Case cases[] = {
        {{Frame(1)}, {}, L"plain.mp4", ExportOptions(), false},
        {{Frame(12)},
         {L"--fps", L"23.976", L"--quality", L"high", L"--codec", L"h265", L"--preset", L"slow", L"--alpha", L"white",
          L"--range", L"3-10"},
         L"white.mov", white, false},
        {{Frame(2)}, {L"--alpha", L"preserve", L"--quality", L"lowest"}, L"alpha.webm", webm, false},
        {{Frame(1), Frame(2), Frame(4)}, {L"--gpu", L"nvenc", L"--preset", L"ultrafast"}, L"nvenc.mp4", nvenc, true},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> words = c.inputs;
        words.insert(words.end(), {L"-o", Output(c.output), L"--ffmpeg", encoder, L"--dry-run"});
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Finished run = RunKadrix(words);
        EXPECT_EQ(run.exitCode, 0u) << run.err;

        const SequenceRecord sequence =
            c.inputs.size() == 1 ? DetectSequence(c.inputs.front()) : BuildSequenceFromFiles(c.inputs);
        ASSERT_TRUE(sequence.loaded);
        EXPECT_EQ(NeedsFrameList(sequence, c.expected), c.list) << Utf8FromWide(c.output);
        const std::wstring expected = BuildEncoderCommandLine(sequence, c.expected, Output(c.output), encoder,
                                                              c.list ? FrameListPath() : L"");
        std::string printed = run.out;
        EXPECT_EQ(StripProcessId(printed), c.list) << run.out;
        EXPECT_EQ(printed, Utf8FromWide(expected) + "\n");
        EXPECT_FALSE(FileExists(Output(c.output))) << "a dry run wrote the video";
    }
}

TEST_F(KadrixExeTest, RefusalsEndWithTheirExitCodes) {
    struct Case {
        std::vector<std::wstring> words;
        DWORD exitCode;
        const char* says;
    };
    const std::wstring mp4 = Output(L"refused.mp4");
    const Case cases[] = {
        {{Frame(1), L"-o", mp4, L"--alpha", L"preserve"}, 2, "MP4 cannot carry alpha"},
        {{Frame(1), L"-o", mp4, L"--range", L"20-30"}, 2, "is outside the sequence, whose frames are 1-24"},
        {{L"", L"-o", mp4}, 2, "an INPUT is empty"},
        {{frames / L"nothing_0001.png", L"-o", mp4}, 3, "does not exist"},
        // A name no Windows can hold: refused for its length, as the window refuses it.
        {{frames / (std::wstring(300, L'n') + L"_0001.png"), L"-o", mp4}, 3,
         "cannot be opened: its path is too long for Windows ("},
        {{Frame(1), L"-o", mp4, L"--ffmpeg", frames / L"no-ffmpeg.exe"}, 1, "export failed: Failed to start FFmpeg"},
    };
    for (const Case& c : cases) {
        const Finished run = RunKadrix(c.words);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        EXPECT_FALSE(FileExists(mp4));
    }
}

// The sound with ffmpeg.exe 4.1: its seek, its delay filter and its three
// encoders. The videos are looked at with Debian's ffprobe afterwards
// (tests/probe/CliSoundExportTest.cpp); here, that each was written and a
// bad sound is refused.
TEST_F(KadrixExeTest, SoundExportsWithTheWindowsFfmpeg) {
    const std::wstring sound = Environment(L"KADRIX_TEST_OUTPUT") + L"\\sound\\click.wav";
    ASSERT_TRUE(FileExists(sound)) << "the click_sound test makes " << Utf8FromWide(sound);
    for (int number = 25; number <= 72; ++number) {
        ASSERT_TRUE(WriteShadedFrame(Frame(number), 64, 48, number));
    }
    struct Case {
        const wchar_t* output;
        std::vector<std::wstring> options;
    } cases[] = {
        {L"sound_from1.mp4", {}},
        {L"sound_from25.mov", {L"--alpha", L"preserve", L"--range", L"25-72"}},
        {L"sound_later12.webm", {L"--audio-offset", L"12"}},
    };
    for (const Case& c : cases) {
        const std::wstring output = Output(c.output);
        DeleteFileW(output.c_str());
        std::vector<std::wstring> words = {Frame(1), L"-o", output, L"--ffmpeg", encoder, L"--audio", sound};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const Finished run = RunKadrix(words);
        EXPECT_EQ(run.exitCode, 0u) << Utf8FromWide(c.output) << "\n" << run.err;
        EXPECT_TRUE(FileExists(output)) << Utf8FromWide(c.output);
    }
    const std::wstring refused = Output(L"sound_refused.mp4");
    DeleteFileW(refused.c_str());
    const Finished run = RunKadrix({Frame(1), L"-o", refused, L"--ffmpeg", encoder, L"--audio", Frame(2)});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_TRUE(Contains(run.err, "it holds no audio stream; nothing was exported")) << run.err;
    EXPECT_FALSE(FileExists(refused));
}

// Any script of burnt-in numbers left in the temporary folder.
bool AnyBurnInScriptLeft() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((std::wstring(folder) + L"kadrix_v2_burnin*.txt").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// FFmpeg 4.1 with the font from the Windows Fonts folder (its drive letter
// and backslashes inside the filter), the text changing through a script
// for picked files, ProRes keeping alpha at half size. The videos stay in
// the output folder for the probe tests.
TEST_F(KadrixExeTest, BurntInNumbersAndASmallerSizeWithTheWindowsFfmpeg) {
    const std::wstring picked = Output(L"burnin_picked.mov");
    const std::wstring counted = Output(L"burnin_counted.mp4");
    DeleteFileW(picked.c_str());
    DeleteFileW(counted.c_str());
    Finished run = RunKadrix({Frame(1), Frame(2), Frame(5), Frame(9), L"-o", picked, L"--ffmpeg", encoder,
                              L"--burn-in", L"frame+name", L"--size", L"half", L"--alpha", L"preserve"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 4 frames in ")) << run.out;
    EXPECT_TRUE(IsMp4Family(ReadBytes(picked)));
    EXPECT_FALSE(AnyBurnInScriptLeft()) << "the burn-in script outlived its job";

    run = RunKadrix({Frame(3), L"-o", counted, L"--ffmpeg", encoder, L"--burn-in", L"frame", L"--range", L"3-14",
                     L"--size", L"32x32"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(Contains(run.out, "wrote 12 frames in ")) << run.out;
    EXPECT_TRUE(IsMp4Family(ReadBytes(counted)));
}

// The font is the first of the Windows list that has the names' characters:
// DejaVu Sans for Latin ones (Wine's prefix has no Segoe UI, Arial or
// Tahoma), WenQuanYi Micro Hei for Chinese ones, and FFmpeg 4.1 draws with it.
TEST_F(KadrixExeTest, ChineseNamesTakeTheFirstListedFontThatHasThem) {
    const std::wstring chinese = frames / L"\u955C\u5934_0001.png";
    ASSERT_TRUE(WriteShadedFrame(chinese, 64, 48, 1));
    ASSERT_TRUE(WriteShadedFrame(frames / L"\u955C\u5934_0002.png", 64, 48, 2));
    const std::wstring video = Output(L"burnin_chinese.mp4");
    Finished run = RunKadrix({chinese, L"-o", video, L"--ffmpeg", encoder, L"--burn-in", L"frame+name", L"--dry-run"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(Contains(run.out, "wqy-microhei.ttc")) << run.out;
    run = RunKadrix({Frame(1), L"-o", video, L"--ffmpeg", encoder, L"--burn-in", L"frame+name", L"--dry-run"});
    EXPECT_TRUE(Contains(run.out, "DejaVuSans.ttf")) << run.out;
    DeleteFileW(video.c_str());
    run = RunKadrix({chinese, L"-o", video, L"--ffmpeg", encoder, L"--burn-in", L"frame+name"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(IsMp4Family(ReadBytes(video)));
}

// The process id of a process that has ended and been let go of.
DWORD EndedProcessId() {
    std::wstring commandLine = L"\"" + Environment(L"KADRIX_CLI") + L"\" --version";
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, writable.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process)) {
        return 0;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return process.dwProcessId;
}

// A note as a writer on this machine leaves it beside its temporary file.
bool WriteNote(const std::wstring& path, DWORD processId, const std::wstring& target) {
    wchar_t host[256] = {};
    DWORD length = 255;
    if (!GetComputerNameExW(ComputerNameDnsHostname, host, &length)) return false;
    TemporaryOutputWriter writer;
    writer.system = "windows";
    writer.host = Utf8FromWide(host);
    writer.processId = processId;
    writer.target = Utf8FromWide(target);
    return WriteBytes(path, WriterNoteText(writer));
}

// A kadrix.exe ended outright leaves its temporary file and its note; the
// next run on that output removes them, and nothing whose writer lives or
// that belongs to another output.
TEST_F(KadrixExeTest, TemporaryFilesWhoseWriterIsGoneGoWithTheNextRun) {
    const std::wstring video = Output(L"left.mp4");
    const DWORD gone = EndedProcessId();
    ASSERT_NE(gone, 0u);
    struct Left {
        const wchar_t* name;
        DWORD writer;
        std::wstring target;
        bool stays;
    };
    const Left left[] = {
        {L"left.mp4.kadrix-temp-1", gone, video, false},
        {L"left.mp4.kadrix-temp-2", GetCurrentProcessId(), video, true},
        {L"other.mp4.kadrix-temp-1", gone, Output(L"other.mp4"), true},
    };
    for (const Left& l : left) {
        const std::wstring temporary = Output(l.name);
        ASSERT_TRUE(WriteBytes(temporary, "half a video"));
        ASSERT_TRUE(WriteNote(WriterNoteName(temporary), l.writer, l.target));
    }
    const std::wstring unnoted = Output(L"left.mp4.kadrix-temp-3");
    ASSERT_TRUE(WriteBytes(unnoted, "nobody's note"));

    const Finished run = RunKadrix({Frame(1), L"-o", video, L"--ffmpeg", encoder});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(IsMp4Family(ReadBytes(video)));
    for (const Left& l : left) {
        const std::wstring temporary = Output(l.name);
        EXPECT_EQ(FileExists(temporary), l.stays) << Utf8FromWide(l.name);
        EXPECT_EQ(FileExists(WriterNoteName(temporary)), l.stays) << Utf8FromWide(l.name);
        DeleteFileW(temporary.c_str());
        DeleteFileW(WriterNoteName(temporary).c_str());
    }
    EXPECT_TRUE(FileExists(unnoted));
    DeleteFileW(unnoted.c_str());
}

// Jobs side by side each keep their own log, and the window's last log is
// the window's.
TEST_F(KadrixExeTest, TheLogIsWrittenOnlyWhereLogSays) {
    const std::wstring windowLog = LastExportLogPath();
    const std::wstring program = Environment(L"KADRIX_CLI");
    const std::wstring besideProgram = program.substr(0, program.find_last_of(L'\\') + 1) + L"last_export.log";
    const std::string windowsOwn = "Output: the window's last export\r\n";
    ASSERT_TRUE(WriteBytes(windowLog, windowsOwn));
    const bool besideBefore = FileExists(besideProgram);
    const std::string besideText = ReadBytes(besideProgram);

    const std::wstring video = Output(L"logged.mp4");
    const std::wstring log = Output(L"logged.log");
    DeleteFileW(log.c_str());
    Finished run = RunKadrix({Frame(1), L"-o", video, L"--ffmpeg", encoder, L"--log", log});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const std::string written = ReadBytes(log);
    EXPECT_EQ(written.find("Output: " + Utf8FromWide(video) + "\r\n"), 0u) << written;
    EXPECT_TRUE(Contains(written, "\r\nExit code: 0\r\n")) << written;

    run = RunKadrix({Frame(1), L"-o", Output(L"unlogged.mp4"), L"--ffmpeg", encoder});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(ReadBytes(windowLog), windowsOwn);
    EXPECT_EQ(FileExists(besideProgram), besideBefore);
    EXPECT_EQ(ReadBytes(besideProgram), besideText);
    DeleteFileW(windowLog.c_str());
}

}  // namespace
