// The user's own FFmpeg: what the window learns from it at start-up, shown in
// the drop-down lists and in Options, and the exports it refuses because the
// build lacks their encoder. The test build (npm's 4.1.0) has every encoder
// the window offers, so a stand-in ffmpeg.exe plays a smaller build.
#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// Three questions, each a start of a large ffmpeg.exe under Wine.
constexpr DWORD kProbeTimeoutMs = 90000;
// The Options window's two lines on the FFmpeg in use.
constexpr int kFfmpegVersion = 1003;
constexpr int kFfmpegPath = 1004;
constexpr int kChooseFfmpeg = 1005;

const std::vector<std::wstring> kCodecRows = {L"H.264", L"H.265 (HEVC)"};
const std::vector<std::wstring> kFormatRows = {L"MP4", L"MOV", L"WebM"};
const std::vector<std::wstring> kGpuRows = {L"None (CPU)", L"NVIDIA NVENC", L"AMD AMF", L"Intel QSV"};
const std::vector<std::wstring> kAlphaRows = {L"Ignore", L"Black BG", L"White BG", L"Preserve"};

std::wstring Marked(const std::wstring& label) { return label + L" (not in this FFmpeg)"; }

// The rows of a drop-down list as it shows them.
std::vector<std::wstring> Rows(HWND combo) {
    std::vector<std::wstring> rows;
    const LRESULT count = SendWithin(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        SendWithin(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

testing::AssertionResult RowsBecome(HWND combo, const std::vector<std::wstring>& expected) {
    std::vector<std::wstring> seen;
    if (WaitUntil([&] { return (seen = Rows(combo)) == expected; }, kProbeTimeoutMs, 100))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the list shows" << Printable(seen) << "\n  where belongs" << Printable(expected);
}

bool WriteText(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size();
    CloseHandle(file);
    return ok;
}

std::string ReadText(const std::wstring& path) {
    std::string text;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(file);
    return text;
}

// The stand-in built beside this test program (see fake-ffmpeg/).
std::wstring FakeFfmpeg() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return FolderOf(self) + L"\\fake-ffmpeg\\ffmpeg.exe";
}

// The head of FFmpeg's encoder table, then one row per name.
std::string EncoderTable(const std::vector<std::string>& names) {
    std::string text =
        "Encoders:\r\n V..... = Video\r\n A..... = Audio\r\n S..... = Subtitle\r\n .F.... = Frame-level "
        "multithreading\r\n ..S... = Slice-level multithreading\r\n ...X.. = Codec is experimental\r\n ....B. = "
        "Supports draw_horiz_band\r\n .....D = Supports direct rendering method 1\r\n ------\r\n";
    for (const std::string& name : names) text += " V..... " + name + std::string(21 - name.size(), ' ') + "encoder\r\n";
    return text;
}

class FfmpegBuildTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }

    // KadrixV2.exe with the stand-in as its ffmpeg.exe in a folder of their
    // own; the stand-in answers version and encoders as given.
    void MakeBuild(const std::string& version, const std::vector<std::string>& encoders) {
        ASSERT_TRUE(PathExists(FakeFfmpeg())) << "no stand-in at " << Narrow(FakeFfmpeg());
        ASSERT_TRUE(CopyFileW(AppPath().c_str(), (build_ / L"KadrixV2.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(FakeFfmpeg().c_str(), (build_ / L"ffmpeg.exe").c_str(), FALSE));
        ASSERT_TRUE(WriteText(build_ / L"version.txt", "ffmpeg version " + version +
                                                          " Copyright (c) 2000-2019 the FFmpeg developers\r\n"));
        ASSERT_TRUE(WriteText(build_ / L"encoders.txt", EncoderTable(encoders)));
    }

    HWND OpenOptions(KadrixWindow& app) {
        app.PostClick(kOptionsButton);
        return WaitForOptions(app.ProcessId(), kStateTimeoutMs);
    }

    void CloseOptions(HWND options) {
        ASSERT_TRUE(PressDialogButton(options, IDOK));
        ASSERT_TRUE(Closes(options));
    }

    TempFolder build_;
};

TEST_F(FfmpegBuildTest, TheTestBuildHasEveryEncoderAndOptionsNamesItsVersionAndPath) {
    ASSERT_TRUE(WriteBarFrames(build_.path, L"clip_", 1, 5, 64, 36));
    auto app = Launch(Quoted(build_ / L"clip_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    HWND options = OpenOptions(*app);
    ASSERT_NE(options, nullptr);
    // Room for the two FFmpeg lines above the Close button.
    ExpectCentredOn(options, app->Handle(), 560, 270);
    HWND version = GetDlgItem(options, kFfmpegVersion);
    // npm's 4.1.0 package holds a git build of those days, which prints no
    // release number.
    EXPECT_TRUE(TextBecomes([&] { return TextOf(version); }, L"FFmpeg N-92722-gf22fcd4483", kProbeTimeoutMs));
    EXPECT_EQ(TextOf(GetDlgItem(options, kFfmpegPath)), FolderOf(AppPath()) + L"\\ffmpeg.exe");
    KeepPicture(options, L"options_ffmpeg_line");
    ASSERT_NO_FATAL_FAILURE(CloseOptions(options));

    // The answer is in, and nothing is marked.
    EXPECT_EQ(Rows(app->Control(kGpuCombo)), kGpuRows);
    EXPECT_EQ(Rows(app->Control(kCodecCombo)), kCodecRows);
    EXPECT_EQ(Rows(app->Control(kFormatCombo)), kFormatRows);
    EXPECT_EQ(Rows(app->Control(kAlphaCombo)), kAlphaRows);
    for (int combo : {kCodecCombo, kFormatCombo, kGpuCombo, kAlphaCombo})
        std::printf("combo %d with the test FFmpeg:%s\n", combo, Printable(Rows(app->Control(combo))).c_str());

    // NVENC at "Lowest": this build takes no p1..p7, so the words carry the
    // name it has. With no NVIDIA card it then fails to load the driver, not
    // to read the words ("Unable to parse option value "p5"" before).
    ASSERT_TRUE(app->Choose(kGpuCombo, 1));
    ASSERT_TRUE(app->Choose(kQualityCombo, 0));
    ASSERT_TRUE(StartExportTo(*app, build_ / L"nvenc.mp4"));
    const std::wstring ending = WaitForExportEnd(*app, L"Encoding...", 60000);
    std::printf("NVENC export with the test FFmpeg: %s\n", Narrow(ending).c_str());
    EXPECT_EQ(ending.find(L"parse"), std::wstring::npos) << Narrow(ending);
    EXPECT_EQ(ending.find(L"Error setting option"), std::wstring::npos) << Narrow(ending);
    const std::wstring log = FolderOf(SettingsPath()) + L"\\last_export.log";
    const std::string logText = ReadText(log);
    EXPECT_NE(logText.find("-c:v h264_nvenc -preset medium -rc constqp -qp 35 "), std::string::npos)
        << Narrow(log) << ":\n" << logText;
}

TEST_F(FfmpegBuildTest, ASmallerBuildMarksItsMissingEncodersAndRefusesExportsThatNeedThem) {
    // An older release without HEVC NVENC, AMF, QSV or VP9.
    ASSERT_NO_FATAL_FAILURE(MakeBuild("4.2.2", {"h264_nvenc", "libx264", "libx265", "png", "prores_ks"}));
    ASSERT_TRUE(WriteBarFrames(build_.path, L"clip_", 1, 5, 64, 36));
    // Stored choices: AMD AMF, which this build lacks, stays chosen.
    ASSERT_TRUE(WriteSettings({{L"gpu", 2}}));
    auto app = Launch(Quoted(build_ / L"clip_0001.png"), build_ / L"KadrixV2.exe", build_.path);
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    HWND gpu = app->Control(kGpuCombo);
    EXPECT_TRUE(RowsBecome(gpu, {L"None (CPU)", L"NVIDIA NVENC", Marked(L"AMD AMF"), Marked(L"Intel QSV")}));
    EXPECT_EQ(app->Selection(kGpuCombo), 2) << "the marking moved the selection";
    EXPECT_EQ(app->ComboText(kGpuCombo), Marked(L"AMD AMF"));
    // With AMF chosen, neither codec has its encoder.
    EXPECT_EQ(Rows(app->Control(kCodecCombo)), (std::vector<std::wstring>{Marked(L"H.264"), Marked(L"H.265 (HEVC)")}));
    EXPECT_EQ(Rows(app->Control(kFormatCombo)), (std::vector<std::wstring>{L"MP4", L"MOV", Marked(L"WebM")}));
    EXPECT_EQ(Rows(app->Control(kAlphaCombo)), kAlphaRows) << "ProRes is there for Preserve";

    // The drop-down open, as the user sees it.
    SendWithin(gpu, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(app->Settle());
    KeepPicture(app->Handle(), L"gpu_list_marked");
    SendWithin(gpu, CB_SHOWDROPDOWN, FALSE, 0);

    // Export with AMF: the message, before any save dialog, and nothing runs.
    app->PostClick(kExportButton);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Encoder Missing", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "no \"Encoder Missing\" message box";
    EXPECT_EQ(MessageBoxText(box), L"This FFmpeg has no h264_amf encoder, which H.264 with AMD AMF needs.\n\nChoose "
                                   L"another GPU Accel or Codec, or use an FFmpeg build that includes h264_amf.\n\n"
                                   L"FFmpeg in use: " + build_.path + L"\\ffmpeg.exe");
    KeepPicture(box, L"encoder_missing_box");
    EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", L"Export Video"), nullptr);
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(Closes(box));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Status(), kLoadedText);
    EXPECT_FALSE(PathExists(build_ / L"commands.txt")) << "FFmpeg was started";

    // NVENC: its H.264 is there, its HEVC is not.
    ASSERT_TRUE(app->Choose(kGpuCombo, 1));
    EXPECT_EQ(Rows(app->Control(kCodecCombo)), (std::vector<std::wstring>{L"H.264", Marked(L"H.265 (HEVC)")}));
    EXPECT_EQ(Rows(gpu), (std::vector<std::wstring>{L"None (CPU)", L"NVIDIA NVENC", Marked(L"AMD AMF"),
                                                    Marked(L"Intel QSV")}));
    ASSERT_TRUE(app->Choose(kCodecCombo, 1));
    EXPECT_EQ(Rows(gpu), (std::vector<std::wstring>{L"None (CPU)", Marked(L"NVIDIA NVENC"), Marked(L"AMD AMF"),
                                                    Marked(L"Intel QSV")}));
    EXPECT_EQ(app->Selection(kCodecCombo), 1);
    EXPECT_EQ(app->Selection(kGpuCombo), 1);
    ASSERT_TRUE(app->Choose(kCodecCombo, 0));

    // H.264 with NVENC starts, with the preset names of a build before 4.3
    // and the quality in -qp.
    const std::wstring output = build_ / L"clip.mp4";
    ASSERT_TRUE(StartExportTo(*app, output));
    WaitForExportEnd(*app, L"Encoding...", 30000);
    const std::string commands = ReadText(build_ / L"commands.txt");
    EXPECT_NE(commands.find("-c:v h264_nvenc -preset medium -rc constqp -qp 23 "), std::string::npos) << commands;

    HWND options = OpenOptions(*app);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(options, kFfmpegVersion)), L"FFmpeg 4.2.2");
    EXPECT_EQ(TextOf(GetDlgItem(options, kFfmpegPath)), build_.path + L"\\ffmpeg.exe");
    ASSERT_NO_FATAL_FAILURE(CloseOptions(options));
}

TEST_F(FfmpegBuildTest, AnFfmpegThatNeverAnswersNeitherDelaysNorHoldsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(MakeBuild("4.2.2", {"libx264"}));
    // The stand-in sleeps while this file is there.
    ASSERT_TRUE(WriteText(build_ / L"hang", ""));
    const ULONGLONG start = GetTickCount64();
    auto app = Launch(L"", build_ / L"KadrixV2.exe", build_.path);
    ASSERT_TRUE(app);
    std::printf("window up and answering after %llu ms\n", GetTickCount64() - start);

    // No answer: everything as with no question asked.
    EXPECT_EQ(Rows(app->Control(kGpuCombo)), kGpuRows);
    EXPECT_EQ(Rows(app->Control(kFormatCombo)), kFormatRows);
    HWND options = OpenOptions(*app);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(options, kFfmpegVersion)), L"FFmpeg (version unknown)");
    ASSERT_NO_FATAL_FAILURE(CloseOptions(options));

    const ULONGLONG closing = GetTickCount64();
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    const auto code = first_.WaitForExit(kStateTimeoutMs);
    EXPECT_EQ(code.value_or(12345), 0u) << "the program did not end while FFmpeg hung";
    std::printf("closed after %llu ms\n", GetTickCount64() - closing);
    // Lets the stand-in go.
    DeleteFileW((build_ / L"hang").c_str());
}

// "Choose FFmpeg…" in Options, from the keyboard: the choice is used at once,
// kept in the settings, and wins over an ffmpeg.exe beside the program at
// the next start.
TEST_F(FfmpegBuildTest, AnFfmpegChosenInOptionsIsUsedAtOnceKeptAndPreferredNextTime) {
    // The program alone: nothing beside it, nothing on the prefix's PATH.
    ASSERT_TRUE(CopyFileW(AppPath().c_str(), (build_ / L"KadrixV2.exe").c_str(), FALSE));
    const std::wstring chosenFolder = build_ / L"My FFmpeg";
    const std::wstring chosen = chosenFolder + L"\\ffmpeg.exe";
    ASSERT_TRUE(CreateDirectoryW(chosenFolder.c_str(), nullptr));
    ASSERT_TRUE(CopyFileW(FakeFfmpeg().c_str(), chosen.c_str(), FALSE));
    ASSERT_TRUE(WriteText(chosenFolder + L"\\version.txt", "ffmpeg version 6.1.1 Copyright (c) 2000-2023 the FFmpeg developers\r\n"));
    ASSERT_TRUE(WriteText(chosenFolder + L"\\encoders.txt", EncoderTable({"libx264", "libx265", "libvpx-vp9", "prores_ks"})));

    {
        auto app = Launch(L"", build_ / L"KadrixV2.exe", build_.path);
        ASSERT_TRUE(app);
        ASSERT_TRUE(TextBecomes([&] { return app->Status(); },
                                L"Warning: ffmpeg.exe not found. Place it next to KadrixV2.exe or add to PATH."));
        HWND options = OpenOptions(*app);
        ASSERT_NE(options, nullptr);
        ExpectCentredOn(options, app->Handle(), 560, 220);
        HWND choose = GetDlgItem(options, kChooseFfmpeg);
        ASSERT_NE(choose, nullptr) << "no \"Choose FFmpeg\u2026\" button";
        EXPECT_EQ(TextOf(choose), L"Choose FFmpeg\u2026");
        const RECT place = RectInParent(choose);
        EXPECT_EQ(place.left, 20);
        EXPECT_EQ(place.top, 170) << "on the Close button's row";

        // Tab reaches it from the theme list; Space presses it.
        ASSERT_TRUE(PressKeyOn(GetDlgItem(options, kThemeList), VK_TAB));
        ASSERT_TRUE(WaitUntil([&] { return app->Focused() == choose; }, kStateTimeoutMs)) << "Tab did not reach the button";
        ASSERT_TRUE(PressKeyOn(choose, VK_SPACE));
        HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Choose FFmpeg", kStateTimeoutMs);
        ASSERT_NE(dialog, nullptr) << "Space on the button opened no \"Choose FFmpeg\" dialog";
        ASSERT_TRUE(SetDialogFileName(dialog, chosen));
        ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs));

        // The dialog is gone before the program has taken its answer.
        std::wstring stored;
        EXPECT_TRUE(WaitUntil([&] { return (stored = ReadSettingText(L"ffmpegPath")) == chosen; }, kStateTimeoutMs, 50))
            << "the settings file holds ffmpegPath " << Narrow(stored) << " after the choice, not " << Narrow(chosen);
        EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, L"Ready")) << "the warning stays after the choice";
        // The window makes room for the two lines naming it.
        EXPECT_TRUE(WaitUntil([&] { return ClientSizeOf(options).cy == 270; }, kStateTimeoutMs))
            << "Options is " << ClientSizeOf(options).cy << " high, not 270";
        EXPECT_EQ(RectInParent(GetDlgItem(options, IDOK)).top, 220);
        EXPECT_EQ(RectInParent(choose).top, 220);
        EXPECT_EQ(TextOf(GetDlgItem(options, kFfmpegPath)), chosen);
        EXPECT_TRUE(TextBecomes([&] { return TextOf(GetDlgItem(options, kFfmpegVersion)); }, L"FFmpeg 6.1.1",
                                kProbeTimeoutMs));
        // This build lacks every hardware encoder: the lists say so.
        EXPECT_TRUE(RowsBecome(app->Control(kGpuCombo), {L"None (CPU)", Marked(L"NVIDIA NVENC"), Marked(L"AMD AMF"),
                                                         Marked(L"Intel QSV")}));
        KeepPicture(options, L"options_chosen_ffmpeg");
        ASSERT_NO_FATAL_FAILURE(CloseOptions(options));
        PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
        ASSERT_EQ(first_.WaitForExit(30000).value_or(12345), 0u);
    }
    EXPECT_EQ(ReadSettingText(L"ffmpegPath"), chosen) << "saving at the close lost the choice";

    // Next start, now with another ffmpeg.exe beside the program: the choice
    // still comes first.
    ASSERT_TRUE(CopyFileW(FakeFfmpeg().c_str(), (build_ / L"ffmpeg.exe").c_str(), FALSE));
    ASSERT_TRUE(WriteText(build_ / L"version.txt", "ffmpeg version 4.2.2 Copyright (c) 2000-2019 the FFmpeg developers\r\n"));
    ASSERT_TRUE(WriteText(build_ / L"encoders.txt", EncoderTable({"libx264"})));
    auto app = Launch(L"", build_ / L"KadrixV2.exe", build_.path);
    ASSERT_TRUE(app);
    HWND options = OpenOptions(*app);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(options, kFfmpegPath)), chosen);
    EXPECT_TRUE(TextBecomes([&] { return TextOf(GetDlgItem(options, kFfmpegVersion)); }, L"FFmpeg 6.1.1", kProbeTimeoutMs));
    ASSERT_NO_FATAL_FAILURE(CloseOptions(options));
}

}  // namespace
}  // namespace e2e
