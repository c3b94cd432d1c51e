// A sequence with missing numbers: the summary line names the holes, the
// timeline marks them, and an export of a range with holes asks whether to
// hold the frame before each one. The held video written here is checked
// with ffprobe by tests/probe.
#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr uint32_t kTickRed = 0xE02020;
const wchar_t kQuestionTitle[] = L"Missing Frames";
const wchar_t kHeldQuestion[] =
    L"4 frames are missing (6\u20139). Hold the frame before each gap so the video keeps the shot's length?";

// x of frame i of n on a timeline of the given width.
int TrackX(int i, int n, int width) {
    return 10 + static_cast<int>(static_cast<double>(i) / (n - 1) * (width - 20));
}

class MissingFramesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Frames 1-5 and 10-12: one hole of four after the fifth frame.
        ASSERT_TRUE(WriteShadedFrames(frames.path, L"gap_", 1, 5, 64, 48));
        ASSERT_TRUE(WriteShadedFrames(frames.path, L"gap_", 10, 12, 64, 48));
    }

    std::unique_ptr<KadrixWindow> OpenGaps() {
        auto app = Launch(Quoted(frames / L"gap_0003.png"));
        if (app) {
            const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
            if (!loaded) {
                ADD_FAILURE() << loaded.message();
                return nullptr;
            }
        }
        return app;
    }

    // Presses Export and waits for the question; null with a failure when the
    // save dialog or nothing came instead.
    HWND AskedAboutGaps(KadrixWindow& app) {
        app.PostClick(kExportButton);
        HWND box = WaitForTopLevel(app.ProcessId(), L"#32770", kQuestionTitle, kStateTimeoutMs);
        if (!box) ADD_FAILURE() << "Export of a range with a hole asked nothing";
        EXPECT_EQ(FindTopLevel(app.ProcessId(), L"#32770", L"Export Video"), nullptr)
            << "the save dialog came before the question";
        return box;
    }

    void Answer(HWND box, int button) {
        ASSERT_TRUE(PressDialogButton(box, button));
        ASSERT_TRUE(Closes(box));
    }

    TempFolder frames;
};

TEST_F(MissingFramesTest, TheSummaryNamesTheHoleAndTheTimelineMarksItInEveryTheme) {
    const wchar_t* const themes[] = {L"dark", L"light", L"retro", L"midnight"};
    for (int theme = 0; theme < 4; ++theme) {
        SCOPED_TRACE(Narrow(themes[theme]));
        ASSERT_TRUE(WriteSettings({{L"theme", theme}}));
        auto app = OpenGaps();
        ASSERT_TRUE(app);
        EXPECT_EQ(app->Summary(), L"gap  \u2502  8 frames  \u2502  4 missing (6\u20139)  \u2502  64x48  \u2502  png");

        // The tick stands under the track halfway between frames 5 and 10
        // (indexes 4 and 5 of 8); between frames 2 and 3 there is none.
        const int width = app->TimelineSize().cx;
        const int hole = (TrackX(4, 8, width) + TrackX(5, 8, width)) / 2;
        const int plain = (TrackX(1, 8, width) + TrackX(2, 8, width)) / 2;
        const int below = app->TimelineSize().cy / 2 + 7;
        Screenshot shot;
        WaitUntil(
            [&] {
                shot = CaptureClientSettled(app->Control(kTimeline));
                return !shot.Empty() && ColourDistance(shot.At(hole, below), kTickRed) <= 6;
            },
            kStateTimeoutMs, 50);
        ASSERT_FALSE(shot.Empty());
        EXPECT_LE(ColourDistance(shot.At(hole, below), kTickRed), 6) << Narrow(ColourText(shot.At(hole, below)));
        EXPECT_LE(ColourDistance(shot.At(hole - 1, below), kTickRed), 6);
        EXPECT_LE(ColourDistance(shot.At(hole + 1, below), kTickRed), 6);
        EXPECT_GT(ColourDistance(shot.At(plain, below), kTickRed), 60) << "a tick where no frame is missing";
        KeepPicture(app->Handle(), std::wstring(L"missing_frames_") + themes[theme]);
        TerminateStartedPrograms();
    }
}

TEST_F(MissingFramesTest, ExportAsksBeforeTheSaveDialogAndHoldsOnYes) {
    ASSERT_TRUE(DeleteSettings());
    auto app = OpenGaps();
    ASSERT_TRUE(app);

    // Cancel: nothing starts, no dialog follows.
    HWND box = AskedAboutGaps(*app);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), kHeldQuestion);
    KeepPicture(box, L"missing_frames_question");
    ASSERT_NO_FATAL_FAILURE(Answer(box, IDCANCEL));
    // The click's handler has returned, or sits in the next dialog's loop:
    // a save dialog that came anyway is there now, shown or not yet.
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(TopLevelWindows(app->ProcessId(), L"#32770", false), std::vector<HWND>{})
        << "Cancel went on to another dialog: " << DescribeTopLevels(app->ProcessId());
    EXPECT_EQ(app->Status(), L"Export cancelled.");
    EXPECT_TRUE(app->Enabled(kExportButton));

    // No: on to the save dialog (the holes are then skipped, as before).
    box = AskedAboutGaps(*app);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(Answer(box, IDNO));
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "No did not go on to the save dialog";
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(Closes(dialog));

    // Yes: the held export, 12 frame times for the numbers 1 to 12.
    box = AskedAboutGaps(*app);
    ASSERT_NE(box, nullptr);
    ASSERT_NO_FATAL_FAILURE(Answer(box, IDYES));
    dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "Yes did not go on to the save dialog";
    const std::wstring output = TestOutputFolder() + L"\\window_gaps_held.mp4";
    DeleteFileW(output.c_str());
    ASSERT_TRUE(SetDialogFileName(dialog, output));
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs));
    std::vector<std::wstring> seen;
    const bool ended = WaitUntil(
        [&] {
            const std::wstring text = app->Status();
            if (seen.empty() || seen.back() != text) seen.push_back(text);
            return text == L"Export complete!" || text.rfind(L"FFmpeg", 0) == 0 || text.rfind(L"Export c", 0) == 0;
        },
        300000, 5);
    ASSERT_TRUE(ended) << "status texts seen:" << Printable(seen);
    EXPECT_EQ(seen.back(), L"Export complete!") << "status texts seen:" << Printable(seen);
    for (const std::wstring& text : seen) {
        if (text.rfind(L"Encoding... ", 0) == 0 && text != L"Encoding...") {
            EXPECT_NE(text.find(L" / 12)"), std::wstring::npos) << "progress not out of 12: " << Narrow(text);
        }
    }
    EXPECT_TRUE(PathExists(output));
}

TEST_F(MissingFramesTest, ASequenceWithoutHolesAsksNothing) {
    ASSERT_TRUE(DeleteSettings());
    TempFolder dense;
    ASSERT_TRUE(WriteShadedFrames(dense.path, L"full_", 1, 12, 64, 48));
    auto app = Launch(Quoted(dense / L"full_0001.png"));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    EXPECT_EQ(app->Summary(), L"full  \u2502  12 frames  \u2502  64x48  \u2502  png");

    HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
    EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", kQuestionTitle), nullptr);
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(Closes(dialog));

    // A range that stays clear of the hole asks nothing either.
    TerminateStartedPrograms();
    app = OpenGaps();
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"2"));
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"5"));
    dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "a range without a hole did not go straight to the save dialog";
    EXPECT_EQ(FindTopLevel(app->ProcessId(), L"#32770", kQuestionTitle), nullptr);
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(Closes(dialog));
}

}  // namespace
}  // namespace e2e
