// The name given in the save dialog: an extension of another of the three
// formats makes the format follow the name (through the options' interlock,
// said in the status line, with the encoder check run again for the new
// choice, asked first where it would drop the alpha kept); any other ending
// gets the format's own extension added.
#include <string>
#include <vector>

#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr DWORD kExportTimeoutMs = 120000;

// The head of FFmpeg's encoder table, then one video row per name.
std::string EncoderTable(const std::vector<std::string>& names) {
    std::string text = "Encoders:\r\n V..... = Video\r\n A..... = Audio\r\n ------\r\n";
    for (const std::string& name : names) text += " V..... " + name + std::string(21 - name.size(), ' ') + "encoder\r\n";
    return text;
}

// The lines of the stand-in's commands.txt: one per FFmpeg export it ran.
std::vector<std::string> Commands(const std::wstring& folder) {
    std::vector<std::string> lines;
    const std::string text = ReadBytes(folder + L"\\commands.txt");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The ids of the alpha question's buttons besides Cancel.
constexpr int kKeepFormat = 1001;
constexpr int kUseNamedFormat = 1002;

class SaveNameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }

    // Exports to output through the save dialog (no overwrite question expected).
    void SaveAs(KadrixWindow& app, const std::wstring& output) {
        HWND dialog = OpenSaveDialog(app, kStateTimeoutMs);
        ASSERT_NE(dialog, nullptr) << "no save dialog after Export";
        ASSERT_TRUE(SetDialogFileName(dialog, output));
        ASSERT_TRUE(ConfirmSaveDialog(dialog, IDNO, kStateTimeoutMs)) << "the save dialog did not close";
    }

    // The question a name brings whose format would drop the alpha kept:
    // its three buttons, and the one pressed.
    void AnswerAlphaQuestion(KadrixWindow& app, int button) {
        HWND question = WaitForTopLevel(app.ProcessId(), L"#32770", L"Export Video", kStateTimeoutMs);
        ASSERT_NE(question, nullptr) << "no question before the alpha is dropped: " << DescribeTopLevels(app.ProcessId());
        EXPECT_EQ(TextOf(GetDlgItem(question, kKeepFormat)), L"Keep WebM");
        EXPECT_EQ(TextOf(GetDlgItem(question, kUseNamedFormat)), L"Use MP4 without alpha");
        EXPECT_EQ(TextOf(GetDlgItem(question, IDCANCEL)), L"Cancel");
        KeepPicture(question, L"alpha_question");
        ASSERT_TRUE(PressDialogButton(question, button));
        ASSERT_TRUE(Closes(question));
    }

    TempFolder build, frames, out;
};

TEST_F(SaveNameTest, AnotherFormatsExtensionChoosesThatFormatAndAnyOtherGetsTheFormatsOwn) {
    std::wstring problem;
    ASSERT_TRUE(PlaceProgramWithStandIn(build.path, &problem)) << Narrow(problem);
    // No libx265: H.265 is the choice the encoder check refuses.
    ASSERT_TRUE(WriteTextFile(build / L"version.txt", "ffmpeg version 4.1 Copyright (c) 2000-2018\r\n"));
    ASSERT_TRUE(WriteTextFile(build / L"encoders.txt", EncoderTable({"libx264", "libvpx-vp9", "prores_ks"})));
    ASSERT_TRUE(FinishStandIn(build.path, 6));  // the whole sequence, six frames
    ASSERT_TRUE(WriteBarFrames(frames.path, L"name_", 1, 6, 64, 36));
    auto app = Launch(Quoted(frames / FrameName(L"name_", 1)), build / L"KadrixV2.exe", build.path);
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    // WebM with alpha kept, "clip.mp4" given and MP4 without alpha agreed to:
    // MP4, and the interlock takes Preserve away and unlocks the encoder choices.
    ASSERT_TRUE(app->Choose(kFormatCombo, 2));
    ASSERT_TRUE(app->Choose(kAlphaCombo, 3));
    ASSERT_FALSE(app->Enabled(kCodecCombo));
    ASSERT_NO_FATAL_FAILURE(SaveAs(*app, out / L"clip.mp4"));
    ASSERT_NO_FATAL_FAILURE(AnswerAlphaQuestion(*app, kUseNamedFormat));
    EXPECT_EQ(WaitForExportEnd(*app, kLoadedText, kExportTimeoutMs),
              L"Export complete! Format changed to MP4 to match the name clip.mp4, Alpha to Ignore.");
    EXPECT_EQ(app->Selection(kFormatCombo), 0);
    EXPECT_EQ(app->Selection(kAlphaCombo), 0);
    EXPECT_TRUE(app->Enabled(kCodecCombo));
    EXPECT_TRUE(PathExists(out / L"clip.mp4"));
    std::vector<std::string> commands = Commands(build.path);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(commands[0].find("-c:v libx264 "), std::string::npos) << commands[0];
    EXPECT_NE(commands[0].find(" -f mp4 "), std::string::npos) << commands[0];
    EXPECT_EQ(commands[0].find("vp9"), std::string::npos) << commands[0];
    KeepPicture(app->Handle(), L"format_follows_name");

    // H.265 in MP4, then WebM (which needs only VP9) passes the first check;
    // "take.mp4" brings MP4 and H.265 back, whose encoder this FFmpeg lacks:
    // refused before anything starts, with the change said.
    ASSERT_TRUE(app->Choose(kCodecCombo, 1));
    ASSERT_TRUE(app->Choose(kFormatCombo, 2));
    ASSERT_NO_FATAL_FAILURE(SaveAs(*app, out / L"take.mp4"));
    HWND box = WaitForTopLevel(app->ProcessId(), L"#32770", L"Encoder Missing", kStateTimeoutMs);
    ASSERT_NE(box, nullptr) << "no \"Encoder Missing\" message box for the format the name chose";
    EXPECT_NE(MessageBoxText(box).find(L"libx265"), std::wstring::npos) << Narrow(MessageBoxText(box));
    ASSERT_TRUE(PressDialogButton(box, IDOK));
    ASSERT_TRUE(Closes(box));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Status(), L"Format changed to MP4 to match the name take.mp4.");
    EXPECT_EQ(app->Selection(kFormatCombo), 0);
    EXPECT_EQ(Commands(build.path).size(), 1u) << "FFmpeg was started";
    EXPECT_FALSE(PathExists(out / L"take.mp4"));

    // Any other ending keeps the format and gets its extension.
    ASSERT_TRUE(app->Choose(kCodecCombo, 0));
    const std::wstring before = app->Status();
    ASSERT_NO_FATAL_FAILURE(SaveAs(*app, out / L"take.avi"));
    EXPECT_EQ(WaitForExportEnd(*app, before, kExportTimeoutMs), L"Export complete!");
    EXPECT_TRUE(PathExists(out / L"take.avi.mp4"));
    EXPECT_FALSE(PathExists(out / L"take.avi"));
    commands = Commands(build.path);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_NE(commands[1].find("take.avi.mp4.kadrix-temp-1\""), std::string::npos) << commands[1];
}

// WebM keeping alpha and a name ending in .mp4: the user is asked before the
// transparency goes. Keep WebM writes the name with WebM's extension and
// keeps the choices; Cancel starts nothing and changes nothing.
TEST_F(SaveNameTest, AnMp4NameForWebmWithAlphaAsksBeforeTheAlphaIsDropped) {
    std::wstring problem;
    ASSERT_TRUE(PlaceProgramWithStandIn(build.path, &problem)) << Narrow(problem);
    ASSERT_TRUE(WriteTextFile(build / L"version.txt", "ffmpeg version 4.1 Copyright (c) 2000-2018\r\n"));
    ASSERT_TRUE(WriteTextFile(build / L"encoders.txt", EncoderTable({"libx264", "libvpx-vp9", "prores_ks"})));
    ASSERT_TRUE(FinishStandIn(build.path, 6));
    ASSERT_TRUE(WriteBarFrames(frames.path, L"name_", 1, 6, 64, 36, true));
    auto app = Launch(Quoted(frames / FrameName(L"name_", 1)), build / L"KadrixV2.exe", build.path);
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_TRUE(app->Choose(kFormatCombo, 2));
    ASSERT_TRUE(app->Choose(kAlphaCombo, 3));

    ASSERT_NO_FATAL_FAILURE(SaveAs(*app, out / L"clip.mp4"));
    ASSERT_NO_FATAL_FAILURE(AnswerAlphaQuestion(*app, IDCANCEL));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->Status(), L"Export cancelled.");
    EXPECT_EQ(app->Selection(kFormatCombo), 2);
    EXPECT_EQ(app->Selection(kAlphaCombo), 3);
    EXPECT_TRUE(Commands(build.path).empty()) << "FFmpeg was started";

    ASSERT_NO_FATAL_FAILURE(SaveAs(*app, out / L"clip.mp4"));
    ASSERT_NO_FATAL_FAILURE(AnswerAlphaQuestion(*app, kKeepFormat));
    EXPECT_EQ(WaitForExportEnd(*app, L"Export cancelled.", kExportTimeoutMs), L"Export complete!");
    EXPECT_EQ(app->Selection(kFormatCombo), 2);
    EXPECT_EQ(app->Selection(kAlphaCombo), 3);
    EXPECT_TRUE(PathExists(out / L"clip.webm"));
    EXPECT_FALSE(PathExists(out / L"clip.mp4"));
    const std::vector<std::string> commands = Commands(build.path);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_NE(commands[0].find("libvpx-vp9"), std::string::npos) << commands[0];
    EXPECT_NE(commands[0].find("yuva420p"), std::string::npos) << commands[0];
    EXPECT_NE(commands[0].find("clip.webm.kadrix-temp-1\""), std::string::npos) << commands[0];
}

}  // namespace
}  // namespace e2e
