// A sound with the frames, in the window: dropped on it or chosen with
// "Add Sound…", named on the summary line with a × beside it that takes it
// off, refused with FFmpeg's reason when FFmpeg cannot read it, gone with a
// new sequence, played along (silent where there is no sound device) and
// exported into the video.
#include <cstdio>
#include <vector>

#include "AppTest.h"
#include "driver/Keyboard.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

const wchar_t kSummary[] = L"d  \u2502  48 frames  \u2502  64x36  \u2502  png";
const wchar_t kWithSound[] = L"d  \u2502  48 frames  \u2502  64x36  \u2502  png  \u2502  \u266A click.wav 0:04";

class SoundTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
        sound = TestOutputFolder() + L"\\sound\\click.wav";
        ASSERT_TRUE(PathExists(sound)) << "the click_sound test makes " << Narrow(sound);
        ASSERT_TRUE(WriteBarFrames(frames.path, L"d_", 1, 48, 64, 36));
    }

    std::unique_ptr<KadrixWindow> LaunchLoaded() {
        auto app = Launch(Quoted(frames / L"d_0001.png"));
        if (app && !TextBecomes([&] { return app->Status(); }, kLoadedText)) return nullptr;
        return app;
    }

    // Drops the sound and waits until the summary line names it.
    testing::AssertionResult DropSound(KadrixWindow& app) {
        if (!DropOn(app.Handle(), app.ProcessId(), {sound})) return testing::AssertionFailure() << "no drop";
        return TextBecomes([&] { return app.Summary(); }, kWithSound, kStateTimeoutMs);
    }

    TempFolder frames;
    std::wstring sound;
};

TEST_F(SoundTest, ADroppedSoundIsNamedOnTheSummaryLineAndTheCrossTakesItOff) {
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Summary(), kSummary);
    EXPECT_TRUE(app->Visible(kSoundButton));
    EXPECT_TRUE(app->Enabled(kSoundButton));
    EXPECT_FALSE(app->Visible(kSoundRemoveButton));

    ASSERT_TRUE(DropSound(*app));
    EXPECT_EQ(app->Status(), L"Sound added: click.wav.");
    EXPECT_FALSE(app->Visible(kSoundButton));
    ASSERT_TRUE(app->Visible(kSoundRemoveButton));
    // The × sits right after the text, in the summary line's row.
    const RECT cross = RectInParent(app->Control(kSoundRemoveButton));
    const RECT summary = RectInParent(app->InfoLabel());
    EXPECT_GT(cross.left, summary.left + 200);
    EXPECT_LT(cross.left, summary.left + 480);
    EXPECT_LE(cross.top, summary.top);
    EXPECT_GE(cross.bottom, summary.bottom);
    KeepPicture(app->Handle(), L"sound_dark");

    app->PostClick(kSoundRemoveButton);
    EXPECT_TRUE(TextBecomes([&] { return app->Summary(); }, kSummary, kStateTimeoutMs));
    EXPECT_EQ(app->Status(), L"Sound removed: click.wav.");
    EXPECT_TRUE(app->Visible(kSoundButton));
    EXPECT_FALSE(app->Visible(kSoundRemoveButton));

    // Another sequence comes without the sound.
    ASSERT_TRUE(DropSound(*app));
    TempFolder other;
    ASSERT_TRUE(WriteBarFrames(other.path, L"e_", 1, 5, 64, 36));
    ASSERT_TRUE(DropOn(app->Handle(), app->ProcessId(), {other / L"e_0001.png"}));
    ASSERT_TRUE(app->OpenQueuedPathsNow());
    EXPECT_EQ(app->Summary(), L"e  \u2502  5 frames  \u2502  64x36  \u2502  png");
    EXPECT_TRUE(app->Visible(kSoundButton));
    EXPECT_FALSE(app->Visible(kSoundRemoveButton));
}

TEST_F(SoundTest, OnTheLightThemeToo) {
    ASSERT_TRUE(WriteSettings({{L"theme", 1}}));
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    KeepPicture(app->Handle(), L"sound_light_none");
    ASSERT_TRUE(DropSound(*app));
    KeepPicture(app->Handle(), L"sound_light");
}

TEST_F(SoundTest, AFileFfmpegCannotReadIsRefusedWithItsReason) {
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    const std::wstring notes = frames / L"notes.wav";
    ASSERT_TRUE(WriteBytes(notes, "not a sound at all"));
    ASSERT_TRUE(DropOn(app->Handle(), app->ProcessId(), {notes}));
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Sound File", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << DescribeTopLevels(app->ProcessId());
    EXPECT_EQ(MessageBoxText(box),
              L"Cannot use the sound file " + notes + L": Invalid data found when processing input.");
    KeepPicture(box, L"sound_refused");
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(Closes(box));
    EXPECT_EQ(app->Summary(), kSummary);
    EXPECT_TRUE(app->Visible(kSoundButton));
}

// Under Wine here there is no sound device: playback runs, silent, and
// says so; with a device it plays the sound.
TEST_F(SoundTest, PlaybackWithASoundRunsWithOrWithoutADevice) {
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    ASSERT_TRUE(DropSound(*app));
    ASSERT_TRUE(app->Focus(app->Control(kTimeline)));
    ASSERT_TRUE(app->PostKey(VK_SPACE));
    const auto playing = [&] {
        const std::wstring status = app->Status();
        return status.rfind(L"Playing at 24 fps", 0) == 0;
    };
    ASSERT_TRUE(WaitUntil(playing, kStateTimeoutMs)) << Narrow(app->Status());
    std::vector<std::wstring> seen;
    WaitUntil(
        [&] {
            const std::wstring counter = app->CounterText();
            if (seen.empty() || seen.back() != counter) seen.push_back(counter);
            return seen.size() >= 5;
        },
        kStateTimeoutMs, 5);
    EXPECT_GE(seen.size(), 5u) << Printable(seen);
    std::printf("[ playback ] %s\n", Narrow(app->Status()).c_str());
    ASSERT_TRUE(app->PostKey(VK_SPACE));
    EXPECT_TRUE(TextBecomes([&] { return app->Status(); }, L"Sound added: click.wav.", kStateTimeoutMs));
    EXPECT_TRUE(first_.Running());
}

// The window's export carries the sound: checked with Debian's ffprobe by
// tests/probe/WindowExportTest.cpp.
TEST_F(SoundTest, TheExportCarriesTheSound) {
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    ASSERT_TRUE(DropSound(*app));
    const std::wstring output = TestOutputFolder() + L"\\window_sound.mp4";
    const std::wstring before = app->Status();
    ASSERT_TRUE(StartExportTo(*app, output));
    const std::wstring ending = WaitForExportEnd(*app, before, 300000);
    EXPECT_EQ(ending, L"Export complete!");
    EXPECT_TRUE(PathExists(output));
}

// While a sound is on, its offset in whole frames stands where "Add Sound…"
// stood: reached with Tab after the ×, either sign, and taken by the export
// as kadrix --audio-offset takes it. Taking the sound off takes the offset.
TEST_F(SoundTest, TheSoundOffsetIsTypedInFramesAndTheExportTakesIt) {
    const std::wstring log = FolderOf(SettingsPath()) + L"\\last_export.log";
    DeleteFileW(log.c_str());
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    EXPECT_FALSE(app->Visible(kSoundOffsetEdit));
    ASSERT_TRUE(DropSound(*app));
    ASSERT_TRUE(app->Visible(kSoundOffsetEdit));
    EXPECT_EQ(TextOf(app->Control(kSoundOffsetEdit)), L"0");
    ASSERT_TRUE(app->Focus(app->Control(kSoundRemoveButton)));
    ASSERT_TRUE(app->PostKey(VK_TAB));
    ASSERT_TRUE(WaitUntil([&] { return app->Focused() == app->Control(kSoundOffsetEdit); }, kStateTimeoutMs))
        << "Tab from the \u00D7 did not reach the offset";
    // -24 frames at 24 fps: the first frame plays the sound from 1 s on.
    ASSERT_TRUE(app->Type(kSoundOffsetEdit, L"-24"));
    KeepPicture(app->Handle(), L"sound_offset");
    const std::wstring output = TestOutputFolder() + L"\\window_sound_offset.mp4";
    const std::wstring before = app->Status();
    ASSERT_TRUE(StartExportTo(*app, output));
    EXPECT_EQ(WaitForExportEnd(*app, before, 300000), L"Export complete!");
    const std::string command = ReadBytes(log);
    EXPECT_NE(command.find("-ss 1.000000 -i "), std::string::npos) << command;

    if (HWND popup = WaitForDonePopup(app->ProcessId(), kStateTimeoutMs)) {
        ASSERT_TRUE(PressDialogButton(popup, IDOK));
        ASSERT_TRUE(Closes(popup));
    }
    app->PostClick(kSoundRemoveButton);
    ASSERT_TRUE(TextBecomes([&] { return app->Summary(); }, kSummary, kStateTimeoutMs));
    EXPECT_FALSE(app->Visible(kSoundOffsetEdit));
    EXPECT_EQ(TextOf(app->Control(kSoundOffsetEdit)), L"0");
}

// Alt+S names "Add Sound…"; while a sound is on (and the button has made
// way for the offset) it opens the sound dialog to replace that sound.
TEST_F(SoundTest, AltSChangesTheSoundWhileOneIsOn) {
    auto app = LaunchLoaded();
    ASSERT_TRUE(app);
    ASSERT_TRUE(DropSound(*app));
    app->BringToFront();
    ASSERT_TRUE(CaptureClientSettled(app->Handle()).width > 0);
    ASSERT_TRUE(PressChord({VK_MENU}, 'S'));
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Choose the sound for the video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << "Alt+S opened nothing; " << DescribeTopLevels(app->ProcessId());
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(Closes(dialog));
    EXPECT_EQ(app->Summary(), kWithSound) << "cancelling the dialog kept the sound";
}

}  // namespace
}  // namespace e2e
