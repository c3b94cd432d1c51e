// Exports through the Export button, the save dialog and the real ffmpeg.exe.
// The video written here is checked with ffprobe by tests/probe.
#include <cwchar>
#include <memory>
#include <regex>

#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// Large enough that FFmpeg prints progress lines while it works (it prints
// one every half second) and that a cancel or a close finds it still running.
constexpr int kClipFrames = 120;
constexpr UINT kClipWidth = 640;
constexpr UINT kClipHeight = 360;
constexpr DWORD kExportTimeoutMs = 300000;

// "Encoding... N%  (frame a / b)" exactly, with N the truncated percentage,
// and once two seconds of progress exist "  12.3 fps, 0:12 left" after it.
bool IsProgressText(const std::wstring& text, int total) {
    int percent = 0, done = 0, all = 0;
    if (swscanf(text.c_str(), L"Encoding... %d%%  (frame %d / %d)", &percent, &done, &all) != 3) return false;
    wchar_t again[64];
    swprintf(again, 64, L"Encoding... %d%%  (frame %d / %d)", percent, done, all);
    const int expectedPercent = std::min(100, done * 100 / std::max(all, 1));
    const std::wstring base = again;
    if (text.compare(0, base.size(), base) != 0 || all != total || percent != expectedPercent) return false;
    static const std::wregex kEstimate(L"(  [0-9]+\\.[0-9] fps, ([0-9]+:)?[0-9]+:[0-5][0-9] left)?");
    return std::regex_match(text.substr(base.size()), kEstimate);
}

bool HasTimeLeft(const std::wstring& text) { return text.find(L" left") != std::wstring::npos; }

struct ExportWatch {
    std::vector<std::wstring> statuses;  // every distinct status text, in order
    bool sawExportingState = false;      // Export and Browse disabled, Cancel shown
    std::wstring last;
};

// Follows the status line from the moment the dialog closed until the export
// has ended (or timeoutMs passed).
ExportWatch WatchExport(KadrixWindow& app, DWORD timeoutMs, const std::function<void(const std::wstring&)>& onText = {}) {
    ExportWatch watch;
    bool started = false;
    WaitUntil(
        [&] {
            const std::wstring text = app.Status();
            if (watch.statuses.empty() || watch.statuses.back() != text) {
                watch.statuses.push_back(text);
                if (onText) onText(text);
            }
            if (IsExportRunningText(text)) {
                started = true;
                if (!watch.sawExportingState) {
                    watch.sawExportingState = !app.Enabled(kExportButton) && !app.Enabled(kBrowseButton) &&
                                              app.Visible(kCancelButton);
                }
            }
            watch.last = text;
            return started && !IsExportRunningText(text);
        },
        timeoutMs, 5);
    return watch;
}

class ExportTest : public AppTest {
protected:
    static void SetUpTestSuite() {
        clip = std::make_unique<TempFolder>();
        clipWritten = WriteShadedFrames(clip->path, L"clip_", 1, kClipFrames, kClipWidth, kClipHeight);
    }
    static void TearDownTestSuite() { clip.reset(); }

    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(clipWritten) << "could not write the clip frames";
        ASSERT_TRUE(DeleteSettings());
    }

    std::unique_ptr<KadrixWindow> OpenClip() {
        auto app = Launch(Quoted(*clip / L"clip_0001.png"));
        if (app) {
            const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
            if (!loaded) {
                ADD_FAILURE() << loaded.message();
                return nullptr;
            }
        }
        return app;
    }

    // Opens the save dialog, names the output and saves; the export starts.
    void ExportTo(KadrixWindow& app, const std::wstring& output, const std::wstring& proposed) {
        DeleteFileW(output.c_str());
        HWND dialog = OpenSaveDialog(app, 15000);
        ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
        EXPECT_EQ(DialogFileName(dialog), proposed);
        ASSERT_TRUE(SetDialogFileName(dialog, output));
        ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, 15000)) << "the save dialog did not close";
    }

    static void ExpectIdle(const KadrixWindow& app) {
        EXPECT_TRUE(app.Enabled(kExportButton));
        EXPECT_TRUE(app.Enabled(kBrowseButton));
        EXPECT_FALSE(app.Visible(kCancelButton));
    }

    static std::unique_ptr<TempFolder> clip;
    static bool clipWritten;
};

std::unique_ptr<TempFolder> ExportTest::clip;
bool ExportTest::clipWritten = false;

TEST_F(ExportTest, SaveDialogProposesANameFromThePrefixAndTheFormat) {
    TempFolder shots, unnamed;
    ASSERT_TRUE(WriteBarFrames(shots.path, L"shot_", 1, 5, 64, 36));
    ASSERT_TRUE(WriteBarFrames(unnamed.path, L"", 1, 5, 64, 36));
    auto app = Launch(Quoted(shots / L"shot_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    const struct {
        int format;
        const wchar_t* proposed;
    } proposals[] = {{0, L"shot.mp4"}, {2, L"shot.webm"}, {1, L"shot.mov"}};
    for (const auto& p : proposals) {
        SCOPED_TRACE(Narrow(p.proposed));
        ASSERT_TRUE(app->Choose(kFormatCombo, p.format));
        HWND dialog = OpenSaveDialog(*app, 15000);
        ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
        EXPECT_EQ(DialogFileName(dialog), p.proposed);
        EXPECT_EQ(DialogFileType(dialog), p.format) << "the filter of the chosen format is not preselected";
        // Cancelled: nothing is exported, and the status line says so.
        ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
        ASSERT_TRUE(app->Settle());
        EXPECT_EQ(app->Status(), L"Export cancelled.");
        ExpectIdle(*app);
    }

    // Frames named 0001.png ... have an empty prefix; a second instance hands one over.
    ASSERT_TRUE(app->Choose(kFormatCombo, 0));
    ChildProcess second = StartInstance(Quoted(unnamed / L"0003.png"));
    EXPECT_EQ(second.WaitForExit(20000).value_or(12345), 0u);
    ASSERT_TRUE(TextBecomes([&] { return app->FileField(); }, unnamed / L"0003.png"));
    EXPECT_EQ(app->Status(), kLoadedText);
    EXPECT_EQ(app->Summary(), L"(unnamed)  \u2502  5 frames  \u2502  64x36  \u2502  png");
    EXPECT_EQ(app->Title(), L"Kadrix v2 \u2014 sequence (5 frames)");
    HWND dialog = OpenSaveDialog(*app, 15000);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogFileName(dialog), L"output.mp4");
    PressDialogButton(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
}

TEST_F(ExportTest, ExportWritesTheChosenVideoAndShowsItsProgress) {
    auto app = OpenClip();
    ASSERT_TRUE(app);
    // 25 fps, High, H.265, fast, MOV, CPU, Black BG; frames 11 to 70.
    const std::pair<int, int> choices[] = {{kFpsCombo, 4},    {kQualityCombo, 3}, {kCodecCombo, 1}, {kPresetCombo, 4},
                                           {kFormatCombo, 1}, {kGpuCombo, 0},     {kAlphaCombo, 1}};
    for (const auto& [combo, index] : choices) ASSERT_TRUE(app->Choose(combo, index)) << "combo " << combo;
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"11"));
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"70"));

    const std::wstring output = TestOutputFolder() + L"\\window_export.mov";
    ASSERT_NO_FATAL_FAILURE(ExportTo(*app, output, L"clip.mov"));
    bool pictured = false;
    const ExportWatch watch = WatchExport(*app, kExportTimeoutMs, [&](const std::wstring& text) {
        if (!pictured && IsProgressText(text, 60)) {
            pictured = true;
            KeepPicture(app->Handle(), L"export_in_progress");
        }
    });

    EXPECT_EQ(watch.last, L"Export complete!") << "status texts seen:" << Printable(watch.statuses);
    EXPECT_TRUE(watch.sawExportingState) << "Export and Browse were not disabled with Cancel shown while encoding";
    int progressTexts = 0;
    for (const auto& text : watch.statuses) {
        if (text.rfind(L"Encoding... ", 0) == 0) {
            EXPECT_TRUE(IsProgressText(text, 60)) << "not a progress text for 60 frames: \"" << Narrow(text) << "\"";
            ++progressTexts;
        }
    }
    EXPECT_GE(progressTexts, 1) << "no progress text seen; status texts seen:" << Printable(watch.statuses);
    EXPECT_EQ(app->ProgressPosition(), 100);
    ExpectIdle(*app);
    EXPECT_GT(ReadBytes(output).size(), 1000u) << Narrow(output);

    // The "Done" popup (on by default) holds the main window until its OK.
    HWND popup = WaitForDonePopup(app->ProcessId(), 10000);
    ASSERT_NE(popup, nullptr) << "no \"Done\" popup after a successful export";
    ExpectCentredOn(popup, app->Handle(), 260, 140);
    EXPECT_FALSE(IsWindowEnabled(app->Handle())) << "the main window is usable while the popup is open";
    EXPECT_EQ(TextOf(GetDlgItem(popup, kDoneGlyph)), L"\u2714");
    EXPECT_EQ(TextOf(GetDlgItem(popup, kDoneMessage)), L"Video exported successfully!");
    EXPECT_EQ(TextOf(GetDlgItem(popup, kOwnedOkButton)), L"OK");
    ASSERT_TRUE(PressDialogButton(popup, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(popup); }, 10000)) << "OK did not close the popup";
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app->Handle()) != FALSE; }, 5000))
        << "the main window stays disabled after the popup closed";
    EXPECT_EQ(app->Status(), L"Export complete!");
    ExpectIdle(*app);
    KeepPicture(app->Handle(), L"after_export");
}

TEST_F(ExportTest, CancelStopsTheEncoderAndSaysSo) {
    auto app = OpenClip();
    ASSERT_TRUE(app);
    // H.265 at its slowest preset: still running when the cancel comes.
    ASSERT_TRUE(app->Choose(kCodecCombo, 1));
    ASSERT_TRUE(app->Choose(kPresetCombo, 8));
    TempFolder out;
    ASSERT_NO_FATAL_FAILURE(ExportTo(*app, out / L"cancelled.mp4", L"clip.mp4"));

    bool cancelled = false;
    std::wstring afterClick;
    const ExportWatch watch = WatchExport(*app, kExportTimeoutMs, [&](const std::wstring& text) {
        if (!cancelled && IsProgressText(text, kClipFrames)) {
            cancelled = true;
            // Sent, so the click has been handled when it returns; read at once,
            // before the worker's final message can replace the text.
            SendWithin(app->Control(kCancelButton), BM_CLICK, 0, 0);
            afterClick = app->Status();
        }
    });
    ASSERT_TRUE(cancelled) << "no progress text came to cancel at; status texts seen:" << Printable(watch.statuses);
    EXPECT_EQ(afterClick, L"Cancelling...");
    EXPECT_EQ(watch.last, L"Export cancelled.") << "status texts seen:" << Printable(watch.statuses);
    ExpectIdle(*app);
    EXPECT_EQ(app->ProgressPosition(), 0);
    Sleep(500);
    EXPECT_EQ(FindTopLevel(app->ProcessId(), L"KadrixV2Done", L"Done"), nullptr) << "a cancelled export shows no popup";
    EXPECT_FALSE(FileExists(out / L"cancelled.mp4")) << "a cancelled export left a video behind";
}

TEST_F(ExportTest, ExportNeedsASequenceAndAnEncoder) {
    {
        auto app = Launch(L"");
        ASSERT_TRUE(app);
        app->PostClick(kExportButton);
        HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"No Sequence", 10000);
        ASSERT_NE(box, nullptr) << "no \"No Sequence\" message box";
        EXPECT_EQ(MessageBoxText(box), L"No sequence loaded. Browse for an image file first.");
        EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", L"Export Video"), nullptr);
        ASSERT_TRUE(PressDialogButton(box, IDOK));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
        ASSERT_TRUE(app->Settle());
        EXPECT_EQ(app->Status(), L"Ready");
        ExpectIdle(*app);
        TerminateStartedPrograms();
    }

    // The program alone in a folder, started from there: no ffmpeg.exe beside
    // it, and none on the search path of a Wine prefix.
    TempFolder lonely;
    const std::wstring copy = lonely / L"KadrixV2.exe";
    ASSERT_TRUE(CopyFileW(AppPath().c_str(), copy.c_str(), FALSE));
    auto app = Launch(Quoted(*clip / L"clip_0001.png"), copy, lonely.path);
    ASSERT_TRUE(app);
    const auto seen = TextsUntil([&] { return app->Status(); }, kLoadedText, kLoadTimeoutMs);
    EXPECT_EQ(seen.front(), L"Warning: ffmpeg.exe not found. Place it next to KadrixV2.exe or add to PATH.")
        << "status texts seen:" << Printable(seen);
    ASSERT_EQ(seen.back(), kLoadedText);
    app->PostClick(kExportButton);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"FFmpeg Missing", 10000);
    ASSERT_NE(box, nullptr) << "no \"FFmpeg Missing\" message box";
    EXPECT_EQ(MessageBoxText(box), L"FFmpeg not found.\n\nPlace ffmpeg.exe next to KadrixV2.exe or add it to your PATH.");
    EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", L"Export Video"), nullptr);
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Status(), kLoadedText);
    ExpectIdle(*app);
}

TEST_F(ExportTest, ClosingDuringAnExportAsksFirstAndSavesTheChoices) {
    auto app = OpenClip();
    ASSERT_TRUE(app);
    const std::pair<int, int> choices[] = {{kFpsCombo, 6},    {kQualityCombo, 4}, {kCodecCombo, 1}, {kPresetCombo, 8},
                                           {kFormatCombo, 1}, {kGpuCombo, 0},     {kAlphaCombo, 2}};
    for (const auto& [combo, index] : choices) ASSERT_TRUE(app->Choose(combo, index)) << "combo " << combo;
    TempFolder out;
    ASSERT_NO_FATAL_FAILURE(ExportTo(*app, out / L"closed.mov", L"clip.mov"));
    ASSERT_TRUE(TextBecomes([&] { return app->Status().substr(0, 12); }, L"Encoding... ", 60000));

    // No: the window and the export stay.
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Confirm Exit", 10000);
    ASSERT_NE(box, nullptr) << "closing during an export asked nothing";
    EXPECT_EQ(MessageBoxText(box), L"Encoding in progress. Cancel and exit?");
    ASSERT_TRUE(PressDialogButton(box, IDNO));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    ASSERT_TRUE(app->Settle());
    EXPECT_TRUE(app->Exists());
    EXPECT_TRUE(first_.Running());
    const std::wstring before = app->Status();
    EXPECT_TRUE(IsExportRunningText(before)) << Narrow(before);
    EXPECT_TRUE(app->Visible(kCancelButton));
    EXPECT_TRUE(WaitUntil([&] { return app->Status() != before; }, 30000)) << "the export stopped moving after No";
    // Two seconds into the progress the speed and the time left join the text.
    std::wstring estimated;
    EXPECT_TRUE(WaitUntil(
        [&] {
            estimated = app->Status();
            return HasTimeLeft(estimated) || !IsExportRunningText(estimated);
        },
        30000));
    EXPECT_TRUE(HasTimeLeft(estimated) && IsProgressText(estimated, kClipFrames)) << Narrow(estimated);
    if (HasTimeLeft(estimated)) KeepPicture(app->Handle(), L"export_time_left");

    // Yes: the export is cancelled and the program ends normally.
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Confirm Exit", 10000);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(PressDialogButton(box, IDYES));
    const auto code = first_.WaitForExit(30000);
    ASSERT_TRUE(code.has_value()) << "the program still runs 30 s after Yes";
    EXPECT_EQ(*code, 0u);

    const std::pair<const wchar_t*, int> saved[] = {{L"fps", 6},    {L"quality", 4}, {L"codec", 1},
                                                    {L"preset", 8}, {L"format", 1},  {L"gpu", 0},
                                                    {L"alpha", 2},  {L"theme", 0},   {L"showExportDone", 1}};
    for (const auto& [key, value] : saved) EXPECT_EQ(ReadSetting(key), value) << Narrow(key) << " in " << Narrow(SettingsPath());
}

// Saving over one of the sequence's own frames would destroy it while FFmpeg
// reads it.
TEST_F(ExportTest, OutputOnOneOfTheFramesIsRefusedBeforeAnythingStarts) {
    TempFolder frames;
    ASSERT_TRUE(WriteBarFrames(frames.path, L"m_", 1, 5, 64, 36));
    const std::wstring victim = frames / L"m_0003.png";
    const std::string original = ReadBytes(victim);
    ASSERT_FALSE(original.empty());
    auto app = Launch(Quoted(frames / L"m_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    HWND dialog = OpenSaveDialog(*app, 15000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ChooseDialogFileType(dialog, 3)) << "could not choose \"All Files (*.*)\"";
    ASSERT_TRUE(SetDialogFileName(dialog, victim));
    bool asked = false;
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDYES, 15000, &asked));
    EXPECT_TRUE(asked) << "the dialog did not ask before replacing an existing file";

    HWND box = WaitForOwnedDialog(app->ProcessId(), app->Handle(), 10000);
    ASSERT_NE(box, nullptr) << "no message box refused the frame as output; status: " << Narrow(app->Status());
    EXPECT_EQ(GetDlgItem(box, kFileNameField), nullptr) << "that is a file dialog, not a message box";
    const std::wstring message = MessageBoxText(box);
    std::printf("refusal \"%s\": %s\n", Narrow(TextOf(box)).c_str(), Narrow(message).c_str());
    EXPECT_NE(message.find(victim), std::wstring::npos) << "the message does not name the file: " << Narrow(message);
    EXPECT_EQ(app->Status(), kLoadedText);
    ExpectIdle(*app);
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));

    Sleep(1500);  // an export that started anyway would show by now
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Status(), kLoadedText);
    ExpectIdle(*app);
    EXPECT_EQ(ReadBytes(victim), original) << "the frame file was changed";
}

}  // namespace
}  // namespace e2e
