// Exports through the Export button and the save dialog: with the test's
// real ffmpeg.exe where the video matters (checked with ffprobe by
// tests/probe), with the stand-in where a test looks at an export in progress.
#include <cwchar>
#include <memory>
#include <regex>

#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

// The stand-in FFmpeg reports frames of these 120 while the tests look at an
// export in progress; the real one exports part of them.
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

// Every distinct status text from the moment the save dialog closed until
// the export has ended (a text other than before that shows no export at
// work), or timeoutMs passed.
std::vector<std::wstring> WatchExport(KadrixWindow& app, const std::wstring& before, DWORD timeoutMs) {
    std::vector<std::wstring> statuses;
    WaitUntil(
        "the export to end",
        [&] {
            const std::wstring text = app.Status();
            if (statuses.empty() || statuses.back() != text) statuses.push_back(text);
            return text != before && !IsExportRunningText(text);
        },
        [&] { return "these status texts:" + Printable(statuses); }, timeoutMs, 5);
    return statuses;
}

// The status line begins with exactly the progress text of done frames of total.
testing::AssertionResult ShowsProgress(const KadrixWindow& app, int done, int total) {
    wchar_t base[64];
    swprintf(base, 64, L"Encoding... %d%%  (frame %d / %d)", done * 100 / total, done, total);
    std::wstring seen;
    return Eventually(
        "the status line to begin \"" + Narrow(base) + "\"",
        [&] {
            seen = app.Status();
            return seen.rfind(base, 0) == 0 && IsProgressText(seen, total);
        },
        [&] { return "\"" + Narrow(seen) + "\""; });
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

    // The clip in the program as built (with the test's real ffmpeg.exe), or
    // in a copy with the stand-in that holds its exports.
    std::unique_ptr<KadrixWindow> OpenClip(bool standIn = false) {
        const std::wstring first = Quoted(*clip / L"clip_0001.png");
        auto app = standIn ? LaunchWithStandIn(first) : Launch(first);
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
        HWND dialog = OpenSaveDialog(app, kStateTimeoutMs);
        ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
        EXPECT_EQ(DialogFileName(dialog), proposed);
        ASSERT_TRUE(SetDialogFileName(dialog, output));
        ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs)) << "the save dialog did not close";
    }

    static void ExpectExporting(const KadrixWindow& app) {
        EXPECT_FALSE(app.Enabled(kExportButton));
        EXPECT_FALSE(app.Enabled(kBrowseButton));
        EXPECT_TRUE(app.Visible(kCancelButton));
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
        HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
        ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
        EXPECT_EQ(DialogFileName(dialog), p.proposed);
        EXPECT_EQ(DialogFileType(dialog), p.format) << "the filter of the chosen format is not preselected";
        // Cancelled: nothing is exported, and the status line says so.
        ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
        ASSERT_TRUE(Closes(dialog));
        ASSERT_TRUE(app->Settle());
        EXPECT_EQ(app->Status(), L"Export cancelled.");
        ExpectIdle(*app);
    }

    // Frames named 0001.png ... have an empty prefix; a second instance hands one over.
    ASSERT_TRUE(app->Choose(kFormatCombo, 0));
    ChildProcess second = StartInstance(Quoted(unnamed / L"0003.png"));
    EXPECT_EQ(second.WaitForExit(kStateTimeoutMs).value_or(12345), 0u);
    ASSERT_TRUE(TextBecomes([&] { return app->FileField(); }, unnamed / L"0003.png"));
    EXPECT_EQ(app->Status(), kLoadedText);
    EXPECT_EQ(app->Summary(), L"(unnamed)  \u2502  5 frames  \u2502  64x36  \u2502  png");
    EXPECT_EQ(app->Title(), L"Kadrix v2 \u2014 sequence (5 frames)");
    HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(DialogFileName(dialog), L"output.mp4");
    PressDialogButton(dialog, IDCANCEL);
    EXPECT_TRUE(Closes(dialog));
}

TEST_F(ExportTest, ExportWritesTheChosenVideo) {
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
    // However quickly FFmpeg is done, any progress shown on the way counts
    // the range's 60 frames.
    const std::vector<std::wstring> statuses = WatchExport(*app, kLoadedText, kExportTimeoutMs);
    EXPECT_EQ(statuses.back(), L"Export complete!") << "status texts seen:" << Printable(statuses);
    for (const auto& text : statuses) {
        if (text.rfind(L"Encoding... ", 0) == 0) {
            EXPECT_TRUE(IsProgressText(text, 60)) << "not a progress text for 60 frames: \"" << Narrow(text) << "\"";
        }
    }
    EXPECT_EQ(app->ProgressPosition(), 100);
    ExpectIdle(*app);
    EXPECT_GT(ReadBytes(output).size(), 1000u) << Narrow(output);

    // The "Done" popup (on by default) holds the main window until its OK.
    HWND popup = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs);
    ASSERT_NE(popup, nullptr) << "no \"Done\" popup after a successful export";
    ExpectCentredOn(popup, app->Handle(), 260, 140);
    EXPECT_FALSE(IsWindowEnabled(app->Handle())) << "the main window is usable while the popup is open";
    EXPECT_EQ(TextOf(GetDlgItem(popup, kDoneGlyph)), L"\u2714");
    EXPECT_EQ(TextOf(GetDlgItem(popup, kDoneMessage)), L"Video exported successfully!");
    EXPECT_EQ(TextOf(GetDlgItem(popup, kOwnedOkButton)), L"OK");
    ASSERT_TRUE(PressDialogButton(popup, IDOK));
    ASSERT_TRUE(Closes(popup)) << "OK did not close the popup";
    EXPECT_TRUE(Eventually("the main window enabled again", [&] { return IsWindowEnabled(app->Handle()) != FALSE; },
                           [] { return std::string("it stays disabled"); }))
        << "the main window stays disabled after the popup closed";
    EXPECT_EQ(app->Status(), L"Export complete!");
    ExpectIdle(*app);
    KeepPicture(app->Handle(), L"after_export");
}

// The stand-in FFmpeg holds the export at the frames the test names, for as
// long as the test looks at it.
TEST_F(ExportTest, AnExportShowsItsProgressWhileItRunsAndCancelStopsIt) {
    auto app = OpenClip(true);
    ASSERT_TRUE(app);
    ASSERT_TRUE(HoldStandInAt(StandInFolder(), 30));
    TempFolder out;
    ASSERT_NO_FATAL_FAILURE(ExportTo(*app, out / L"cancelled.mp4", L"clip.mp4"));

    ASSERT_TRUE(ShowsProgress(*app, 30, kClipFrames));
    ExpectExporting(*app);
    EXPECT_EQ(app->ProgressPosition(), 25);
    KeepPicture(app->Handle(), L"export_in_progress");
    ASSERT_TRUE(HoldStandInAt(StandInFolder(), 60));
    ASSERT_TRUE(ShowsProgress(*app, 60, kClipFrames));
    EXPECT_EQ(app->ProgressPosition(), 50);
    ExpectExporting(*app);

    // Sent, so the click has been handled when it returns. "Cancelling..."
    // and progress the worker had posted before it may show on the way, each
    // for a moment; nothing else may.
    SendWithin(app->Control(kCancelButton), BM_CLICK, 0, 0);
    const std::vector<std::wstring> seen =
        TextsUntil([&] { return app->Status(); }, L"Export cancelled.", kStateTimeoutMs);
    for (const auto& text : seen) {
        EXPECT_TRUE(text == L"Cancelling..." || text == L"Export cancelled." || IsProgressText(text, kClipFrames))
            << "status texts after Cancel:" << Printable(seen);
    }
    EXPECT_EQ(seen.back(), L"Export cancelled.") << "status texts after Cancel:" << Printable(seen);
    ExpectIdle(*app);
    EXPECT_EQ(app->ProgressPosition(), 0);
    // The ending has been handled, and the popup would have come with it.
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(FindDonePopup(app->ProcessId()), nullptr) << "a cancelled export shows no popup";
    EXPECT_TRUE(Eventually("no FFmpeg left running under the program",
                           [&] { return ChildrenOf(app->ProcessId(), L"ffmpeg.exe").empty(); },
                           [&] { return std::to_string(ChildrenOf(app->ProcessId(), L"ffmpeg.exe").size()) + " still running"; }));
    EXPECT_FALSE(FileExists(out / L"cancelled.mp4")) << "a cancelled export left a video behind";
    EXPECT_FALSE(FileExists(out / L"cancelled.mp4.kadrix-temp-1")) << "a cancelled export left its temporary file";
}

TEST_F(ExportTest, ExportNeedsASequenceAndAnEncoder) {
    {
        auto app = Launch(L"");
        ASSERT_TRUE(app);
        app->PostClick(kExportButton);
        HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"No Sequence", kStateTimeoutMs);
        ASSERT_NE(box, nullptr) << "no \"No Sequence\" message box";
        EXPECT_EQ(MessageBoxText(box), L"No sequence loaded. Browse for an image file first.");
        EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", L"Export Video"), nullptr);
        ASSERT_TRUE(PressDialogButton(box, IDOK));
        ASSERT_TRUE(Closes(box));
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
    // Started with no frame, the warning stays on the status line; started
    // with one, the load replaces it at once, too soon for a poll to be sure
    // of seeing it on a busy machine.
    const std::wstring warning = L"Warning: ffmpeg.exe not found. Place it next to KadrixV2.exe or add to PATH.";
    {
        auto bare = Launch(L"", copy, lonely.path);
        ASSERT_TRUE(bare);
        ASSERT_TRUE(TextBecomes([&] { return bare->Status(); }, warning));
        TerminateStartedPrograms();
    }
    auto app = Launch(Quoted(*clip / L"clip_0001.png"), copy, lonely.path);
    ASSERT_TRUE(app);
    const auto seen = TextsUntil([&] { return app->Status(); }, kLoadedText, kLoadTimeoutMs);
    ASSERT_EQ(seen.back(), kLoadedText) << "status texts seen:" << Printable(seen);
    app->PostClick(kExportButton);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"FFmpeg Missing", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "no \"FFmpeg Missing\" message box";
    EXPECT_EQ(MessageBoxText(box), L"FFmpeg not found.\n\nPlace ffmpeg.exe next to KadrixV2.exe or add it to your PATH.");
    EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", L"Export Video"), nullptr);
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(Closes(box));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Status(), kLoadedText);
    ExpectIdle(*app);
}

TEST_F(ExportTest, ClosingDuringAnExportAsksFirstAndSavesTheChoices) {
    auto app = OpenClip(true);
    ASSERT_TRUE(app);
    const std::pair<int, int> choices[] = {{kFpsCombo, 6},    {kQualityCombo, 4}, {kCodecCombo, 1}, {kPresetCombo, 8},
                                           {kFormatCombo, 1}, {kGpuCombo, 0},     {kAlphaCombo, 2}};
    for (const auto& [combo, index] : choices) ASSERT_TRUE(app->Choose(combo, index)) << "combo " << combo;
    ASSERT_TRUE(HoldStandInAt(StandInFolder(), 10));
    TempFolder out;
    ASSERT_NO_FATAL_FAILURE(ExportTo(*app, out / L"closed.mov", L"clip.mov"));
    ASSERT_TRUE(ShowsProgress(*app, 10, kClipFrames));

    // No: the window and the export stay.
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Confirm Exit", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "closing during an export asked nothing";
    EXPECT_EQ(MessageBoxText(box), L"Encoding in progress. Cancel and exit?");
    ASSERT_TRUE(PressDialogButton(box, IDNO));
    ASSERT_TRUE(Closes(box));
    ASSERT_TRUE(app->Settle());
    EXPECT_TRUE(app->Exists());
    EXPECT_TRUE(first_.Running());
    EXPECT_TRUE(IsExportRunningText(app->Status())) << Narrow(app->Status());
    EXPECT_TRUE(app->Visible(kCancelButton));
    ASSERT_TRUE(HoldStandInAt(StandInFolder(), 20));
    EXPECT_TRUE(ShowsProgress(*app, 20, kClipFrames)) << "the export stopped moving after No";

    // Two seconds into the progress the speed and the time left join the
    // text. The stand-in moves on a frame each time the window has shown the
    // one before, so the frames keep coming however slowly the machine runs.
    int frame = 20;
    std::wstring estimated;
    EXPECT_TRUE(Eventually(
        "the speed and the time left in the status line",
        [&] {
            estimated = app->Status();
            if (HasTimeLeft(estimated)) return true;
            const bool shown = estimated.find(L"(frame " + std::to_wstring(frame) + L" / ") != std::wstring::npos;
            if (shown && frame + 1 < kClipFrames) HoldStandInAt(StandInFolder(), ++frame);
            return false;
        },
        [&] { return "\"" + Narrow(estimated) + "\" with the stand-in at frame " + std::to_string(frame); }));
    EXPECT_TRUE(IsProgressText(estimated, kClipFrames)) << Narrow(estimated);
    if (HasTimeLeft(estimated)) KeepPicture(app->Handle(), L"export_time_left");

    // Yes: the export is cancelled and the program ends normally.
    PostMessageW(app->Handle(), WM_CLOSE, 0, 0);
    box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Confirm Exit", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "the second close asked nothing; the status line reads \"" << Narrow(app->Status())
                            << "\"";
    ASSERT_TRUE(PressDialogButton(box, IDYES));
    const auto code = first_.WaitForExit(kStateTimeoutMs);
    ASSERT_TRUE(code.has_value()) << "the program still runs " << kStateTimeoutMs << " ms after Yes";
    EXPECT_EQ(*code, 0u);

    const std::pair<const wchar_t*, int> saved[] = {{L"fps", 6},    {L"quality", 4}, {L"codec", 1},
                                                    {L"preset", 8}, {L"format", 1},  {L"gpu", 0},
                                                    {L"alpha", 2},  {L"theme", 0},   {L"showExportDone", 1}};
    for (const auto& [key, value] : saved) EXPECT_EQ(ReadSetting(key), value) << Narrow(key) << " in " << Narrow(SettingsPath());
}

// FFmpeg's first lines count the frames the encoder has taken while nothing
// is in the file yet (x264 takes 40 before it writes one). The speed and the
// time left are measured from the frames in the file, as the bar is: they
// join the text two seconds into the writing, long before it passes those
// 40. The stand-in writes a frame more each time the window has shown the
// one before, however slowly the machine runs.
TEST_F(ExportTest, SpeedAndTimeLeftFollowTheFramesInTheFile) {
    auto app = OpenClip(true);
    ASSERT_TRUE(app);
    constexpr int kTaken = 40;
    ASSERT_TRUE(HoldStandInBeforeWriting(StandInFolder(), kTaken));
    TempFolder out;
    ASSERT_NO_FATAL_FAILURE(ExportTo(*app, out / L"slow.mp4", L"clip.mp4"));
    ASSERT_TRUE(ShowsProgress(*app, kTaken, kClipFrames));

    int frame = 1;
    ASSERT_TRUE(HoldStandInAt(StandInFolder(), frame));
    std::wstring estimated;
    EXPECT_TRUE(Eventually(
        "the speed and the time left in the status line",
        [&] {
            estimated = app->Status();
            if (HasTimeLeft(estimated)) return true;
            const bool shown = estimated.find(L"(frame " + std::to_wstring(frame) + L" / ") != std::wstring::npos;
            if (shown && frame + 1 < kTaken) HoldStandInAt(StandInFolder(), ++frame);
            return false;
        },
        [&] { return "\"" + Narrow(estimated) + "\" with the stand-in at frame " + std::to_string(frame); }));
    EXPECT_LT(frame, kTaken);
    EXPECT_TRUE(IsProgressText(estimated, kClipFrames)) << Narrow(estimated);
    if (HasTimeLeft(estimated)) KeepPicture(app->Handle(), L"export_speed_from_the_file");
    app->PostClick(kCancelButton);
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, L"Export cancelled.", kStateTimeoutMs));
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

    HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ChooseDialogFileType(dialog, 3)) << "could not choose \"All Files (*.*)\"";
    ASSERT_TRUE(SetDialogFileName(dialog, victim));
    bool asked = false;
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDYES, kStateTimeoutMs, &asked));
    EXPECT_TRUE(asked) << "the dialog did not ask before replacing an existing file";

    HWND box = WaitForOwnedDialog(app->ProcessId(), app->Handle(), kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "no message box refused the frame as output; status: " << Narrow(app->Status());
    EXPECT_EQ(GetDlgItem(box, kFileNameField), nullptr) << "that is a file dialog, not a message box";
    const std::wstring message = MessageBoxText(box);
    std::printf("refusal \"%s\": %s\n", Narrow(TextOf(box)).c_str(), Narrow(message).c_str());
    EXPECT_NE(message.find(victim), std::wstring::npos) << "the message does not name the file: " << Narrow(message);
    EXPECT_EQ(app->Status(), kLoadedText);
    ExpectIdle(*app);
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(Closes(box));

    // The click's handler has returned: an export it started would have put
    // the window in its exporting state by now, and a dialog it opened next
    // would be there, shown or not.
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(FindOwnedDialog(app->ProcessId(), app->Handle()), nullptr);
    EXPECT_EQ(TopLevelWindows(app->ProcessId(), L"#32770", false), std::vector<HWND>{});
    EXPECT_EQ(app->Status(), kLoadedText);
    ExpectIdle(*app);
    EXPECT_EQ(ReadBytes(victim), original) << "the frame file was changed";
}

}  // namespace
}  // namespace e2e
