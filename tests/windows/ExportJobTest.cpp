// Real export jobs: the program's own StartExport runs the Windows ffmpeg.exe
// under the same process and pipe machinery as on a user's machine. The videos
// are left in the test output folder, where the ffprobe checks read them.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "export/EncoderCommandLine.h"
#include "export/ExportJob.h"
#include "export/ExportLog.h"
#include "export/ExportTexts.h"
#include "export/FfmpegProbe.h"
#include "export/FrameListFile.h"
#include "export/TemporaryOutputName.h"
#include "export/Utf8Text.h"
#include "sequence/MissingFrames.h"
#include "sequence/MultiFileSelection.h"
#include "sequence/SequenceDetection.h"

namespace {

struct JobEnding {
    bool done = false;
    WPARAM success = 0;
    std::wstring text;
    std::vector<std::pair<WPARAM, LPARAM>> progress;
};

JobEnding* receiving = nullptr;

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXPORT_PROGRESS && receiving) {
        receiving->progress.emplace_back(wParam, lParam);
        return 0;
    }
    if (message == WM_EXPORT_DONE) {
        std::unique_ptr<wchar_t[]> text(reinterpret_cast<wchar_t*>(lParam));
        if (receiving) {
            receiving->done = true;
            receiving->success = wParam;
            receiving->text = text.get();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(value) : std::wstring();
}

// The files FFmpeg was writing into that are still in folder.
std::vector<std::wstring> TemporaryFilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*.kadrix-temp-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string Narrow(const std::wstring& text) { return Utf8FromWide(text); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool IsMp4(const std::string& bytes) { return bytes.size() > 8 && bytes.compare(4, 4, "ftyp") == 0; }

bool FfmpegRunning() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"ffmpeg.exe") == 0) found = true;
    }
    CloseHandle(snapshot);
    return found;
}

class ExportJobTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KadrixExportTestReceiver";
        RegisterClassExW(&windowClass);
    }

    void SetUp() override {
        encoder = Environment(L"KADRIX_TEST_FFMPEG");
        ASSERT_FALSE(encoder.empty()) << "KADRIX_TEST_FFMPEG must name the Windows ffmpeg.exe";
        ASSERT_TRUE(FileExists(encoder)) << "no ffmpeg.exe at KADRIX_TEST_FFMPEG";
        outputFolder = Environment(L"KADRIX_TEST_OUTPUT");
        if (outputFolder.empty()) outputFolder = frames.path;
        CreateDirectoryW(outputFolder.c_str(), nullptr);
        // Left by an earlier run that was stopped half-way; each test here
        // checks that its own jobs leave none.
        for (const std::wstring& name : TemporaryFilesIn(outputFolder)) DeleteFileW(Output(name.c_str()).c_str());
        // A hidden window, as the program's main window would be for the job.
        window = CreateWindowExW(0, L"KadrixExportTestReceiver", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        receiving = &ending;
    }

    void TearDown() override {
        if (IsExportRunning()) CancelExport();
        if (window) Pump(60000);
        JoinExportWorker();
        receiving = nullptr;
        if (window) DestroyWindow(window);
    }

    // Delivers the worker's posts until its ending arrives.
    void Pump(DWORD timeoutMs) {
        const ULONGLONG deadline = GetTickCount64() + timeoutMs;
        MSG message;
        while (!ending.done && GetTickCount64() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
    }

    void WriteSequence(const std::wstring& prefix, int first, int last, UINT width = 64, UINT height = 48) {
        for (int number = first; number <= last; ++number) {
            wchar_t digits[16];
            swprintf(digits, 16, L"%04d", number);
            ASSERT_TRUE(WriteShadedFrame(frames / (prefix + digits + L".png"), width, height, number));
        }
    }

    std::wstring Output(const wchar_t* name) const { return outputFolder + L"\\" + name; }

    // Runs one job to its end and checks what every ending must satisfy.
    void Export(const SequenceRecord& sequence, const ExportOptions& options, const std::wstring& output,
                const std::wstring& encoderPath, bool keepExisting = false) {
        if (!keepExisting) DeleteFileW(output.c_str());
        RunToItsEnd(sequence, options, output, encoderPath);
        EXPECT_TRUE(TemporaryFilesIn(outputFolder).empty()) << "FFmpeg's temporary file outlived its job";
    }

    void RunToItsEnd(const SequenceRecord& sequence, const ExportOptions& options, const std::wstring& output,
                     const std::wstring& encoderPath) {
        StartExport(window, sequence, options, output, encoderPath, holdGaps);
        Pump(600000);
        ASSERT_TRUE(ending.done) << "no WM_EXPORT_DONE";
        JoinExportWorker();
        EXPECT_FALSE(IsExportRunning());
        EXPECT_FALSE(FileExists(FrameListPath())) << "the frame list outlived its job";
    }

    // The command line a job for output is started with, when no earlier
    // temporary file takes the first name.
    std::wstring CommandLineFor(const SequenceRecord& sequence, const ExportOptions& options,
                                const std::wstring& output) const {
        return BuildEncoderCommandLine(sequence, options, TemporaryOutputName(output, 1), encoder, L"");
    }

    void ExportsCompletely(const SequenceRecord& sequence, const ExportOptions& options, const wchar_t* name) {
        ASSERT_TRUE(sequence.loaded);
        Export(sequence, options, Output(name), encoder);
        EXPECT_EQ(ending.text, L"Export complete!");
        EXPECT_EQ(ending.success, 1u);
        EXPECT_TRUE(FileExists(Output(name)));
    }

    TempFolder frames;
    std::wstring encoder;
    std::wstring outputFolder;
    HWND window = nullptr;
    JobEnding ending;
    bool holdGaps = false;  // what the jobs of RunToItsEnd are started with
};

TEST_F(ExportJobTest, DefaultMp4ReportsProgressUpToTheTotal) {
    WriteSequence(L"shot_", 1, 48);
    ExportsCompletely(DetectSequence(frames / L"shot_0001.png"), ExportOptions(), L"h264_default.mp4");
    ASSERT_FALSE(ending.progress.empty());
    WPARAM newest = 0;
    for (const auto& [written, total] : ending.progress) {
        EXPECT_EQ(total, 48);
        EXPECT_LE(written, 48u);
        newest = std::max(newest, written);
    }
    EXPECT_EQ(ending.progress.back().first, 48u);
    EXPECT_EQ(newest, 48u);
}

TEST_F(ExportJobTest, CodecsContainersAndAlpha) {
    WriteSequence(L"shot_", 1, 48);
    const SequenceRecord sequence = DetectSequence(frames / L"shot_0001.png");
    struct Case { const wchar_t* name; ExportOptions options; };
    ExportOptions h265, prores, vp9, white, fps23976, blackMov;
    h265.codecIndex = 1;
    prores.formatIndex = kFormatMov;
    prores.alphaIndex = kAlphaPreserve;
    vp9.formatIndex = kFormatWebm;
    vp9.alphaIndex = kAlphaPreserve;
    white.alphaIndex = kAlphaWhite;
    white.fpsIndex = 2;  // 23.976: the white background must keep the rate
    fps23976.fpsIndex = 2;
    blackMov.formatIndex = kFormatMov;
    blackMov.alphaIndex = kAlphaBlack;
    for (const Case& c : {Case{L"h265.mp4", h265}, Case{L"prores4444.mov", prores}, Case{L"vp9_alpha.webm", vp9},
                          Case{L"white_bg.mp4", white}, Case{L"fps23976.mp4", fps23976},
                          Case{L"black_bg.mov", blackMov}}) {
        SCOPED_TRACE(testing::Message() << "output " << std::string(c.name, c.name + wcslen(c.name)));
        ending = JobEnding();
        ExportsCompletely(sequence, c.options, c.name);
    }
}

TEST_F(ExportJobTest, RangesExportExactlyTheirFrames) {
    WriteSequence(L"shot_", 1, 48);
    const SequenceRecord sequence = DetectSequence(frames / L"shot_0001.png");
    ExportOptions range;
    range.rangeStart = 11;
    range.rangeEnd = 20;
    ExportsCompletely(sequence, range, L"range_11_20.mp4");
    EXPECT_EQ(ending.progress.back(), std::make_pair(WPARAM(10), LPARAM(10)));

    // Typed numbers beyond the sequence are clamped to it.
    ending = JobEnding();
    ExportOptions beyond;
    beyond.rangeStart = -5;
    beyond.rangeEnd = 100000;
    ExportsCompletely(sequence, beyond, L"range_clamped.mp4");
}

TEST_F(ExportJobTest, GapsAndDoubledNumbersGoThroughAListOfTheRange) {
    WriteSequence(L"gap_", 1, 5);
    WriteSequence(L"gap_", 10, 12);
    const SequenceRecord gap = DetectSequence(frames / L"gap_0003.png");
    ASSERT_EQ(gap.frameCount, 8);
    ExportsCompletely(gap, ExportOptions(), L"gap_all.mp4");
    EXPECT_EQ(ending.progress.back().first, 8u);

    // Range 3..10 is the files that carry those numbers: 3, 4, 5 and 10.
    ending = JobEnding();
    ExportOptions range;
    range.rangeStart = 3;
    range.rangeEnd = 10;
    ExportsCompletely(gap, range, L"gap_range.mp4");
    EXPECT_EQ(ending.progress.back(), std::make_pair(WPARAM(4), LPARAM(4)));
}

// Held: the frame before the hole stays for the hole's length, so the video
// has a frame time for every number of the span (tests/probe checks which
// frame each one shows).
TEST_F(ExportJobTest, HeldGapsGiveEveryNumberOfTheSpanAFrameTime) {
    WriteSequence(L"gap_", 1, 5);
    WriteSequence(L"gap_", 10, 12);
    const SequenceRecord gap = DetectSequence(frames / L"gap_0003.png");
    ASSERT_EQ(gap.frameCount, 8);
    holdGaps = true;
    ExportsCompletely(gap, ExportOptions(), L"gap_held.mp4");
    EXPECT_EQ(ending.progress.back(), std::make_pair(WPARAM(12), LPARAM(12)));

    // The numbers 3 to 10: 3, 4 and 5, 5 held over 6 to 9, then 10.
    ending = JobEnding();
    ExportOptions range;
    range.rangeStart = 3;
    range.rangeEnd = 10;
    ExportsCompletely(gap, range, L"gap_range_held.mp4");
    EXPECT_EQ(ending.progress.back(), std::make_pair(WPARAM(8), LPARAM(8)));

    // Nothing to hold in a span without a hole: the pattern job as always.
    ending = JobEnding();
    ExportOptions clear;
    clear.rangeStart = 2;
    clear.rangeEnd = 4;
    ExportsCompletely(gap, clear, L"gap_clear_held.mp4");
    EXPECT_EQ(ending.progress.back(), std::make_pair(WPARAM(3), LPARAM(3)));
}

TEST_F(ExportJobTest, ListJobsKeepTheFrameRate) {
    WriteSequence(L"pick_", 1, 24);
    std::vector<std::wstring> picked;
    for (int number = 1; number <= 24; number += (number == 12 ? 3 : 1)) {
        wchar_t name[32];
        swprintf(name, 32, L"pick_%04d.png", number);
        picked.push_back(frames / name);
    }
    const SequenceRecord sequence = BuildSequenceFromFiles(picked);
    ASSERT_TRUE(sequence.explicitList);
    ASSERT_EQ(sequence.frameCount, 22);
    ExportOptions options;
    options.fpsIndex = 3;  // 24
    ExportsCompletely(sequence, options, L"list_24.mp4");
    ExportOptions mov = options;
    mov.formatIndex = kFormatMov;
    ending = JobEnding();
    ExportsCompletely(sequence, mov, L"list_24.mov");

    // Above 25 fps a list once came out with frames doubled and lost; a
    // held hole and a backing filter must keep every frame time too.
    const struct {
        int32_t fpsIndex;
        int32_t alphaIndex;
        const wchar_t* name;
    } faster[] = {{5, kAlphaIgnore, L"list_2997.mp4"}, {8, kAlphaBlack, L"list_50_black.mp4"},
                  {10, kAlphaIgnore, L"list_60.mp4"}};
    for (const auto& rate : faster) {
        ExportOptions fast;
        fast.fpsIndex = rate.fpsIndex;
        fast.alphaIndex = rate.alphaIndex;
        ending = JobEnding();
        ExportsCompletely(sequence, fast, rate.name);
    }
    WriteSequence(L"gap_", 1, 5);
    WriteSequence(L"gap_", 10, 12);
    ExportOptions sixty;
    sixty.fpsIndex = 10;
    holdGaps = true;
    ending = JobEnding();
    ExportsCompletely(DetectSequence(frames / L"gap_0001.png"), sixty, L"gap_held_60.mp4");
}

TEST_F(ExportJobTest, OddAndUnknownSizesAndPercentNames) {
    WriteSequence(L"odd_", 1, 6, 321, 241);
    SequenceRecord odd = DetectSequence(frames / L"odd_0001.png");
    ASSERT_EQ(odd.imageWidth, 321u);
    ExportsCompletely(odd, ExportOptions(), L"odd_size.mp4");

    // A first frame the decoder could not read (an EXR, say) leaves the size unknown.
    odd.imageWidth = 0;
    odd.imageHeight = 0;
    ExportOptions white;
    white.alphaIndex = kAlphaWhite;
    ending = JobEnding();
    ExportsCompletely(odd, white, L"white_unknown_size.mp4");

    WriteSequence(L"100%_done_", 1, 5);
    ending = JobEnding();
    ExportsCompletely(DetectSequence(frames / L"100%_done_0001.png"), ExportOptions(), L"percent_name.mp4");
}

TEST_F(ExportJobTest, ApostrophesAndNonAsciiNamesReachFfmpegIntact) {
    // The list quotes names with '\'' and carries UTF-8; the pattern and the
    // output path travel in the wide command line.
    const std::wstring folder = frames / L"it's \x043A\x0430\x0434\x0440 \xD83C\xDFAC";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    for (int number = 1; number <= 4; ++number) {
        ASSERT_TRUE(WriteShadedFrame(folder + L"\\o'clock_000" + std::to_wstring(number) + L".png", 64, 48, number));
    }
    ExportsCompletely(DetectSequence(folder + L"\\o'clock_0001.png"), ExportOptions(), L"unicode_pattern.mp4");
    ending = JobEnding();
    const SequenceRecord list = BuildSequenceFromFiles(
        {folder + L"\\o'clock_0001.png", folder + L"\\o'clock_0002.png", folder + L"\\o'clock_0004.png"});
    ASSERT_TRUE(list.explicitList);
    ExportsCompletely(list, ExportOptions(), L"unicode_list \x043A\x0430\x0434\x0440.mp4");
}

// A render tree deeper than 260 characters, read as a pattern and as a list,
// and a video written there: this FFmpeg opens such paths only in their
// extended form.
TEST_F(ExportJobTest, FramesAndVideoDeeperThanTwoHundredSixtyCharacters) {
    std::wstring deep = frames.path;
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(50, L'd');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
    }
    for (int number = 1; number <= 4; ++number) {
        ASSERT_TRUE(WriteShadedFrame(L"\\\\?\\" + deep + L"\\deep_000" + std::to_wstring(number) + L".png", 64,
                                     48, number));
    }
    const std::wstring output = deep + L"\\deep.mp4";
    const SequenceRecord pattern = DetectSequence(deep + L"\\deep_0001.png");
    ASSERT_TRUE(pattern.loaded);
    const SequenceRecord list = BuildSequenceFromFiles({deep + L"\\deep_0001.png", deep + L"\\deep_0004.png"});
    ASSERT_TRUE(list.explicitList);
    for (const SequenceRecord* sequence : {&pattern, &list}) {
        ending = JobEnding();
        Export(*sequence, ExportOptions(), output, encoder);
        EXPECT_EQ(ending.text, L"Export complete!");
        EXPECT_GT(ReadBytes(L"\\\\?\\" + output).size(), 1000u);
        const std::string log = ReadBytes(LastExportLogPath());
        EXPECT_TRUE(Contains(log, " \"\\\\?\\" + Narrow(output) + ".kadrix-temp-1\"")) << log;
    }
}

// ffmpeg.exe installed deeper than 260 characters (a studio's tool tree):
// Windows starts such a program only when it is named apart from the command
// line, so asking it for its version and exporting with it both work.
TEST_F(ExportJobTest, FfmpegInstalledDeeperThanTwoHundredSixtyCharactersRuns) {
    std::wstring deep = frames.path;
    while (deep.size() < 300) {
        deep += L"\\" + std::wstring(50, L't');
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr)) << GetLastError();
    }
    const std::wstring deepEncoder = deep + L"\\ffmpeg.exe";
    ASSERT_TRUE(CopyFileW(encoder.c_str(), (L"\\\\?\\" + deepEncoder).c_str(), FALSE)) << GetLastError();

    const FfmpegFacts facts = ProbeFfmpeg(deepEncoder, 60000);
    EXPECT_TRUE(facts.known) << "the deep FFmpeg did not answer for its version and encoders";
    WriteSequence(L"tool_", 1, 3);
    Export(DetectSequence(frames / L"tool_0001.png"), ExportOptions(), Output(L"deep_ffmpeg.mp4"), deepEncoder);
    EXPECT_EQ(ending.text, L"Export complete!");
    EXPECT_GT(ReadBytes(Output(L"deep_ffmpeg.mp4")).size(), 1000u);
    const std::string log = ReadBytes(LastExportLogPath());
    EXPECT_TRUE(Contains(log, "\"" + Narrow(deepEncoder) + "\" ")) << log;
}

// The stand-in ffmpeg.exe the build leaves beside this program
// (tests/e2e/fake-ffmpeg), copied into folder with its order: an export it
// runs reports frame and goes on until it is ended.
std::wstring PlaceStandIn(const std::wstring& folder, int frame) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring built = self;
    built = built.substr(0, built.find_last_of(L'\\')) + L"\\fake-ffmpeg\\ffmpeg.exe";
    const std::wstring placed = folder + L"\\ffmpeg.exe";
    if (!CopyFileW(built.c_str(), placed.c_str(), FALSE)) return L"";
    if (!WriteBytes(folder + L"\\hold", std::to_string(frame) + "\n")) return L"";
    return placed;
}

TEST_F(ExportJobTest, CancelEndsTheJobAndLeavesNoFfmpegBehind) {
    WriteSequence(L"c_", 1, 3);
    const SequenceRecord sequence = BuildSequenceFromFiles({frames / L"c_0001.png", frames / L"c_0003.png"});
    ASSERT_TRUE(sequence.explicitList) << "the job should have a frame list to clean up";
    // The stand-in holds the job at its first frame until the cancel ends it.
    TempFolder standInFolder;
    const std::wstring standIn = PlaceStandIn(standInFolder.path, 1);
    ASSERT_FALSE(standIn.empty()) << "no stand-in FFmpeg beside the test program";

    // The user agreed to replace this file with a finished video, not to lose it.
    const std::string oldVideo = "the video that was there before";
    ASSERT_TRUE(WriteBytes(Output(L"cancelled.mp4"), oldVideo));

    StartExport(window, sequence, ExportOptions(), Output(L"cancelled.mp4"), standIn);
    const ULONGLONG deadline = GetTickCount64() + 300000;
    MSG message;
    while (ending.progress.empty() && !ending.done && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    ASSERT_FALSE(ending.progress.empty()) << "the job never reported progress" << (ending.done ? "; it ended with \"" +
                                              Narrow(ending.text) + "\"" : std::string("; it is still running"));
    EXPECT_EQ(ending.progress.front().first, 1u) << "not the frame the stand-in reports";
    ASSERT_TRUE(IsExportRunning());
    EXPECT_TRUE(FileExists(FrameListPath()));
    EXPECT_EQ(TemporaryFilesIn(outputFolder), std::vector<std::wstring>{L"cancelled.mp4.kadrix-temp-1"})
        << "FFmpeg writes beside the chosen file";

    // A second start while the job runs changes nothing.
    StartExport(window, sequence, ExportOptions(), Output(L"second.mp4"), standIn);

    CancelExport();
    Pump(300000);
    ASSERT_TRUE(ending.done);
    EXPECT_EQ(ending.text, L"Export cancelled.");
    EXPECT_EQ(ending.success, 0u);
    JoinExportWorker();
    EXPECT_FALSE(FfmpegRunning());
    EXPECT_FALSE(FileExists(FrameListPath()));
    EXPECT_FALSE(FileExists(Output(L"second.mp4")));
    EXPECT_EQ(ReadBytes(Output(L"cancelled.mp4")), oldVideo);
    EXPECT_TRUE(TemporaryFilesIn(outputFolder).empty());
}

TEST_F(ExportJobTest, StartFailuresAndEncoderErrorsAreReported) {
    WriteSequence(L"a_", 1, 3);
    const SequenceRecord list = BuildSequenceFromFiles({frames / L"a_0001.png", frames / L"a_0003.png"});
    ASSERT_TRUE(list.explicitList);

    ASSERT_TRUE(WriteBytes(Output(L"never.mp4"), "old"));
    Export(list, ExportOptions(), Output(L"never.mp4"), frames / L"no such folder\\ffmpeg.exe", true);
    EXPECT_EQ(ending.text, L"Failed to start FFmpeg. Make sure ffmpeg.exe is available.");
    EXPECT_EQ(ending.success, 0u);
    EXPECT_TRUE(ending.progress.empty());
    EXPECT_EQ(ReadBytes(Output(L"never.mp4")), "old");

    // No file can be made where the video was to go: nothing starts.
    ending = JobEnding();
    Export(list, ExportOptions(), frames / L"no such folder\\out.mp4", encoder);
    // In the system's own words, which differ between Windows and Wine.
    wchar_t words[512] = {};
    ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_PATH_NOT_FOUND,
                             0, words, 512, nullptr),
              0u);
    std::wstring reason = words;
    while (!reason.empty() && std::wstring(L"\r\n .").find(reason.back()) != std::wstring::npos) reason.pop_back();
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(ending.text, L"Cannot create the video in the folder " + (frames / L"no such folder") + L" (" + reason +
                               L"). Nothing was exported and no file was changed.");
    EXPECT_EQ(ending.success, 0u);
    EXPECT_TRUE(ending.progress.empty());
}

TEST_F(ExportJobTest, FfmpegsOwnReasonEndsTheErrorTextAndTheLogKeepsTheRun) {
    WriteSequence(L"a_", 1, 3);
    const SequenceRecord sequence = DetectSequence(frames / L"a_0001.png");
    const std::wstring prefix = L"FFmpeg error (exit code 1). Check codec/GPU settings. FFmpeg said: ";

    // This machine has no NVIDIA encoder, and this FFmpeg knows no "p5" preset.
    ExportOptions nvenc;
    nvenc.gpuIndex = 1;
    Export(sequence, nvenc, Output(L"nvenc.mp4"), encoder);
    EXPECT_EQ(ending.success, 0u);
    EXPECT_EQ(ending.text, prefix + L"[h264_nvenc] Unable to parse option value \"p5\"");
    std::printf("NVENC failure: %s\n", Narrow(ending.text).c_str());

    const std::string log = ReadBytes(LastExportLogPath());
    EXPECT_TRUE(Contains(log, "Output: " + Narrow(Output(L"nvenc.mp4")) + "\r\n")) << log;
    EXPECT_TRUE(Contains(log, "Command line:\r\n" + Narrow(CommandLineFor(sequence, nvenc, Output(L"nvenc.mp4"))) +
                                  "\r\n"))
        << log;
    EXPECT_TRUE(Contains(log, "Unable to parse option value \"p5\"\r\n")) << log;
    EXPECT_TRUE(Contains(log, "\r\nExit code: 1\r\nEnding: " + Narrow(ending.text) + "\r\n")) << log;

    // A folder that is gone since the sequence was opened.
    ending = JobEnding();
    SequenceRecord gone = DetectSequence(frames / L"a_0001.png");
    gone.folder = frames / L"gone";
    for (std::wstring& path : gone.framePaths) path = gone.folder + path.substr(frames.path.size());
    Export(gone, ExportOptions(), Output(L"gone.mp4"), encoder);
    EXPECT_EQ(ending.success, 0u);
    const std::wstring pattern = gone.folder + L"\\a_%04d.png";
    // About a folder, not the encoder: no codec/GPU advice.
    EXPECT_EQ(ending.text, L"FFmpeg error (exit code 1). FFmpeg said: [image2] Could find no file with path '" + pattern +
                               L"' and index in the range 1-5");
    std::printf("Missing input folder: %s\n", Narrow(ending.text).c_str());
    EXPECT_TRUE(Contains(ReadBytes(LastExportLogPath()), "Exit code: 1\r\n"));

    // A clean run overwrites the log with its own.
    ending = JobEnding();
    ExportsCompletely(sequence, ExportOptions(), L"logged.mp4");
    const std::string cleanLog = ReadBytes(LastExportLogPath());
    EXPECT_TRUE(Contains(cleanLog, "Exit code: 0\r\nEnding: Export complete!\r\n")) << cleanLog;
    EXPECT_FALSE(Contains(cleanLog, "nvenc")) << cleanLog;
    // FFmpeg's last progress line, the one that counts every frame.
    EXPECT_TRUE(Contains(cleanLog, "\r\nframe=    3 ")) << cleanLog;
}

TEST_F(ExportJobTest, OnlyAFinishedVideoReplacesTheChosenFile) {
    WriteSequence(L"keep_", 1, 3);
    const SequenceRecord sequence = DetectSequence(frames / L"keep_0001.png");
    // What the user had: a video made earlier.
    ExportsCompletely(sequence, ExportOptions(), L"keep.mp4");
    const std::string kept = ReadBytes(Output(L"keep.mp4"));
    ASSERT_TRUE(IsMp4(kept));

    // FFmpeg opens its output before it finds out that the encoder cannot start.
    ending = JobEnding();
    ExportOptions nvenc;
    nvenc.gpuIndex = 1;
    Export(sequence, nvenc, Output(L"keep.mp4"), encoder, true);
    EXPECT_EQ(ending.success, 0u);
    EXPECT_EQ(ReadBytes(Output(L"keep.mp4")), kept);
    std::printf("keep.mp4: %zu bytes before the failed export, %zu after\n", kept.size(),
                ReadBytes(Output(L"keep.mp4")).size());

    // A clean finish replaces the file.
    ending = JobEnding();
    ASSERT_TRUE(WriteBytes(Output(L"replaced.mp4"), "an older file under the chosen name"));
    Export(sequence, ExportOptions(), Output(L"replaced.mp4"), encoder, true);
    EXPECT_EQ(ending.text, L"Export complete!");
    EXPECT_TRUE(IsMp4(ReadBytes(Output(L"replaced.mp4"))));

    // A temporary name someone else's file already has is left alone.
    ending = JobEnding();
    const std::string theirs = "not ours";
    ASSERT_TRUE(WriteBytes(Output(L"taken.mp4.kadrix-temp-1"), theirs));
    StartExport(window, sequence, ExportOptions(), Output(L"taken.mp4"), encoder);
    EXPECT_TRUE(FileExists(Output(L"taken.mp4.kadrix-temp-2")));
    Pump(240000);
    JoinExportWorker();
    EXPECT_EQ(ending.text, L"Export complete!");
    EXPECT_TRUE(IsMp4(ReadBytes(Output(L"taken.mp4"))));
    EXPECT_EQ(ReadBytes(Output(L"taken.mp4.kadrix-temp-1")), theirs);
    EXPECT_FALSE(FileExists(Output(L"taken.mp4.kadrix-temp-2")));
    DeleteFileW(Output(L"taken.mp4.kadrix-temp-1").c_str());
}

TEST_F(ExportJobTest, ATargetThatCannotBeReplacedKeepsBothVideos) {
    WriteSequence(L"held_", 1, 3);
    const SequenceRecord sequence = DetectSequence(frames / L"held_0001.png");
    const std::string oldVideo = "the old video, open in a player";
    const std::wstring target = Output(L"held.mp4");
    ASSERT_TRUE(WriteBytes(target, oldVideo));
    // A player that opened it without sharing.
    HANDLE player = CreateFileW(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(player, INVALID_HANDLE_VALUE);

    RunToItsEnd(sequence, ExportOptions(), target, encoder);
    CloseHandle(player);
    const std::wstring newVideo = Output(L"held.mp4.kadrix-temp-1");
    EXPECT_EQ(ending.text, ReplaceFailedText(target, newVideo));
    EXPECT_EQ(ending.success, 0u);
    EXPECT_EQ(ReadBytes(target), oldVideo);
    EXPECT_TRUE(IsMp4(ReadBytes(newVideo)));
    std::printf("Held target: %s\n", Narrow(ending.text).c_str());
    // The test's own clean-up: the program never deletes a video it kept.
    DeleteFileW(newVideo.c_str());
}

TEST_F(ExportJobTest, ColourBarsForEveryYuvOutput) {
    for (int number = 1; number <= 6; ++number) {
        ASSERT_TRUE(WriteColourBars(frames / (L"bars_000" + std::to_wstring(number) + L".png"), 192, 64));
    }
    const SequenceRecord sequence = DetectSequence(frames / L"bars_0001.png");
    struct Case { const wchar_t* name; ExportOptions options; };
    ExportOptions h265, prores, vp9, vp9Alpha, white, mov;
    h265.codecIndex = 1;
    prores.formatIndex = kFormatMov;
    prores.alphaIndex = kAlphaPreserve;
    vp9.formatIndex = kFormatWebm;
    vp9Alpha.formatIndex = kFormatWebm;
    vp9Alpha.alphaIndex = kAlphaPreserve;
    white.alphaIndex = kAlphaWhite;
    mov.formatIndex = kFormatMov;
    for (const Case& c : {Case{L"bars_h264.mp4", ExportOptions()}, Case{L"bars_h265.mp4", h265},
                          Case{L"bars_prores.mov", prores}, Case{L"bars_vp9.webm", vp9},
                          Case{L"bars_vp9_alpha.webm", vp9Alpha}, Case{L"bars_white_bg.mp4", white},
                          Case{L"bars_h264.mov", mov}}) {
        SCOPED_TRACE(Narrow(c.name));
        ending = JobEnding();
        ExportsCompletely(sequence, c.options, c.name);
    }
}

TEST_F(ExportJobTest, LinearExrFramesAreReadWithTheSrgbTransfer) {
    // Written in linear light with Debian's ffmpeg by tests/probe/Fixtures.cmake.
    const std::wstring folder = outputFolder + L"\\linear-exr";
    ASSERT_TRUE(FileExists(folder + L"\\bars_0001.exr"))
        << "no linear EXR frames in " << Narrow(folder) << "; the linear_exr_frames test makes them";
    const SequenceRecord sequence = DetectSequence(folder + L"\\bars_0001.exr");
    ASSERT_TRUE(sequence.loaded);
    ASSERT_EQ(sequence.frameCount, 6);
    ExportsCompletely(sequence, ExportOptions(), L"bars_exr.mp4");
}

}  // namespace

namespace {

// The stand-in FFmpeg built for the end-to-end tests, copied into a folder
// of this test's own, where the files that steer it are written.
std::wstring StandInIn(const TempFolder& folder) {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring built = self;
    built = built.substr(0, built.find_last_of(L'\\')) + L"\\fake-ffmpeg\\ffmpeg.exe";
    const std::wstring copy = folder / L"ffmpeg.exe";
    return CopyFileW(built.c_str(), copy.c_str(), FALSE) ? copy : std::wstring();
}

// Holds every worker at its start until released: the moment between the
// Export click and the worker's first step, made as long as a test needs.
HANDLE workerGate = nullptr;
void WaitAtGate() { WaitForSingleObject(workerGate, 60000); }

}  // namespace

TEST_F(ExportJobTest, AnExitCodeOfZeroWithoutAVideoKeepsTheOldOne) {
    WriteSequence(L"z_", 1, 8);
    const SequenceRecord sequence = DetectSequence(frames / L"z_0001.png");
    TempFolder standInFolder;
    const std::wstring standIn = StandInIn(standInFolder);
    ASSERT_FALSE(standIn.empty()) << "no stand-in FFmpeg beside the tests";
    ASSERT_TRUE(WriteBytes(standInFolder / L"succeed", ""));

    const wchar_t* const expected = L"FFmpeg ended without writing a video; the chosen file was left as it was.";
    // Nothing printed (a wrapper that lost FFmpeg's status), then progress
    // that claims more than was asked.
    for (const std::string& progress : {std::string(), std::string("frame=  500 fps=0.0 q=-1.0 size=0kB\r\n")}) {
        ending = JobEnding();
        ASSERT_TRUE(WriteBytes(standInFolder / L"progress.txt", progress));
        ASSERT_TRUE(WriteBytes(Output(L"keep_old.mp4"), "old"));
        Export(sequence, ExportOptions(), Output(L"keep_old.mp4"), standIn, true);
        EXPECT_EQ(ending.success, 0u);
        EXPECT_EQ(ending.text, expected);
        EXPECT_EQ(ReadBytes(Output(L"keep_old.mp4")), "old");
    }
}

TEST_F(ExportJobTest, AnEmptyFrameIsAHoleAndAFrameEmptiedLaterFailsTheExport) {
    WriteSequence(L"e_", 1, 48);
    const SequenceRecord whole = DetectSequence(frames / L"e_0001.png");
    ASSERT_EQ(whole.frameCount, 48);
    // What a crashed render node leaves behind, here after the sequence was
    // opened: FFmpeg stops at it with exit code 0, which alone would pass a
    // short video off as whole.
    ASSERT_TRUE(WriteBytes(frames / L"e_0024.png", ""));
    ASSERT_TRUE(WriteBytes(Output(L"short.mp4"), "old"));
    Export(whole, ExportOptions(), Output(L"short.mp4"), encoder, true);
    EXPECT_EQ(ending.success, 0u);
    EXPECT_EQ(ending.text.rfind(L"FFmpeg wrote 23 of 48 frames; the chosen file was left as it was.", 0), 0u)
        << Narrow(ending.text);
    EXPECT_EQ(ReadBytes(Output(L"short.mp4")), "old");

    // Opened now, the empty file is a missing frame: a hole, skipped here.
    const SequenceRecord holed = DetectSequence(frames / L"e_0001.png");
    ASSERT_EQ(holed.frameCount, 47);
    EXPECT_EQ(FindMissingFrames(holed), (std::vector<FrameHole>{{22, 24, 24}}));
    ending = JobEnding();
    ExportsCompletely(holed, ExportOptions(), L"empty_frame_skipped.mp4");

    // The same through the frame list a sequence with a hole is read from.
    ASSERT_TRUE(WriteBytes(frames / L"e_0030.png", ""));
    ending = JobEnding();
    Export(holed, ExportOptions(), Output(L"short.mp4"), encoder, true);
    EXPECT_EQ(ending.success, 0u) << Narrow(ending.text);
    EXPECT_EQ(ReadBytes(Output(L"short.mp4")), "old");
    std::printf("a frame list with an emptied frame: %s\n", Narrow(ending.text).c_str());
}

TEST_F(ExportJobTest, AFrameFfmpegCannotDecodeEndsInAWarningAndTheVideoIsKept) {
    WriteSequence(L"t_", 1, 48);
    // A frame cut short: FFmpeg shows the next frame in its place.
    std::string bytes = ReadBytes(frames / L"t_0024.png");
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_TRUE(WriteBytes(frames / L"t_0024.png", bytes.substr(0, 100)));
    const SequenceRecord sequence = DetectSequence(frames / L"t_0001.png");
    ASSERT_EQ(sequence.frameCount, 48);
    Export(sequence, ExportOptions(), Output(L"undecoded.mp4"), encoder);
    EXPECT_EQ(ending.success, static_cast<WPARAM>(kExportWarned));
    // Named by a second run over the frames: FFmpeg's own words do not say which.
    EXPECT_EQ(ending.text.rfind(L"Export finished with a warning: FFmpeg could not decode frame 24 (t_0024.png) "
                                L"and shows the next good frame in its place.",
                                0),
              0u)
        << Narrow(ending.text);
    EXPECT_TRUE(IsMp4(ReadBytes(Output(L"undecoded.mp4"))));
    std::printf("%s\n", Narrow(ending.text).c_str());
}

TEST_F(ExportJobTest, ACancelBeforeTheWorkerBeginsIsNotLostAndOneAfterTheEndChangesNothing) {
    WriteSequence(L"g_", 1, 3);
    const SequenceRecord sequence = DetectSequence(frames / L"g_0001.png");
    ASSERT_TRUE(WriteBytes(Output(L"gated.mp4"), "old"));
    workerGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(workerGate, nullptr);
    exportWorkerStartHook = WaitAtGate;

    StartExport(window, sequence, ExportOptions(), Output(L"gated.mp4"), encoder);
    EXPECT_TRUE(IsExportRunning()) << "the job is running from the moment it is started";
    EXPECT_TRUE(CancelExport());
    SetEvent(workerGate);
    Pump(60000);
    exportWorkerStartHook = nullptr;
    CloseHandle(workerGate);
    workerGate = nullptr;
    ASSERT_TRUE(ending.done);
    JoinExportWorker();
    EXPECT_EQ(ending.text, L"Export cancelled.");
    EXPECT_EQ(ending.success, 0u);
    EXPECT_EQ(ReadBytes(Output(L"gated.mp4")), "old");
    EXPECT_TRUE(TemporaryFilesIn(outputFolder).empty());

    // Nothing runs: a Cancel is refused and the next export is not touched by it.
    EXPECT_FALSE(CancelExport());
    ending = JobEnding();
    Export(sequence, ExportOptions(), Output(L"gated.mp4"), encoder, true);
    EXPECT_EQ(ending.text, L"Export complete!");
    EXPECT_TRUE(IsMp4(ReadBytes(Output(L"gated.mp4"))));
}
