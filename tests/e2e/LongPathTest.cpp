// Render trees deeper than the 260 characters old Windows allowed: a frame
// there opens (from the command line and handed over by a second instance),
// previews and exports through the window, and ffmpeg.exe, which is not
// long-path aware, is given such paths in their extended form (\\?\...).
// Wine enforces no limit, so the form handed on is read from the command
// line the stand-in FFmpeg received. A path no Windows can hold (a name over
// 255 characters) is refused with a message that says it is too long.
#include <algorithm>
#include <string>

#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr DWORD kExportTimeoutMs = 120000;

// base\render_tree_level_0_xxx…\render_tree_level_1_xxx…, each name 60
// characters, until the folder's path is at least length long. Made in the
// extended form, as a Windows that enforces the limit requires.
std::wstring DeepFolder(const std::wstring& base, size_t length) {
    std::wstring folder = base;
    for (int level = 0; folder.size() < length; ++level) {
        const std::wstring name = L"render_tree_level_" + std::to_wstring(level) + L"_";
        folder += L"\\" + name + std::wstring(60 - name.size(), L'x');
        CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    }
    return folder;
}

std::wstring Wide(const std::string& utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &text[0], size);
    return text;
}

// The bars of WriteBarFrames (red, green, blue, grey from the left) in the
// preview panel, judged at the middle of the first three bars of the fitted
// picture. Empty when they are there; otherwise what was seen.
std::string BarsMissing(HWND preview, int imageWidth, int imageHeight) {
    RECT panel = {};
    GetClientRect(preview, &panel);
    const double scale = std::min(static_cast<double>(panel.right) / imageWidth,
                                  static_cast<double>(panel.bottom) / imageHeight);
    const int width = static_cast<int>(imageWidth * scale), height = static_cast<int>(imageHeight * scale);
    const int left = (panel.right - width) / 2, middle = (panel.bottom - height) / 2 + height / 2;
    const Screenshot shot = CaptureClient(preview);
    if (shot.Empty()) return "no picture of the preview";
    std::string seen;
    const uint32_t bars[] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        const uint32_t at = shot.At(left + width * (2 * i + 1) / 8, middle);
        if (ColourDistance(at, bars[i]) > 8) seen += " bar " + std::to_string(i) + " shows " + Narrow(ColourText(at));
    }
    return seen;
}

class LongPathTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }
    TempFolder root;
};

// With the real ffmpeg.exe of the build: it reads the frames through the
// extended form, and the log shows the words it was given.
TEST_F(LongPathTest, AFrameDeepInARenderTreeOpensPreviewsAndExports) {
    const std::wstring folder = DeepFolder(root.path, 300);
    ASSERT_TRUE(WriteBarFrames(folder, L"deep_", 1, 4, 160, 90));
    const std::wstring first = folder + L"\\" + FrameName(L"deep_", 1);
    ASSERT_GT(first.size(), 300u);

    auto app = Launch(Quoted(first));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    EXPECT_EQ(app->FileField(), first);
    EXPECT_EQ(app->CounterText(), L"1 / 4 frames");
    EXPECT_NE(app->Summary().find(L"160x90"), std::wstring::npos) << Narrow(app->Summary());
    std::string missing;
    EXPECT_TRUE(Eventually("the preview to show the deep frame's bars",
                           [&] { return (missing = BarsMissing(app->Control(kPreviewPanel), 160, 90)).empty(); },
                           [&] { return missing; }));
    KeepPicture(app->Handle(), L"long_path_loaded");

    // Exported through the save dialog, which (Wine's at least) cannot
    // start in or name a folder that deep: the video goes beside the tree;
    // a video written deep is ExportJobTest's.
    const std::wstring output = root / L"clip.mp4";
    const std::wstring before = app->Status();
    ASSERT_TRUE(StartExportTo(*app, output));
    EXPECT_EQ(WaitForExportEnd(*app, before, kExportTimeoutMs), L"Export complete!");
    const std::string video = ReadBytes(output);
    ASSERT_GT(video.size(), 1000u) << "no video at " << Narrow(output);
    EXPECT_EQ(video.substr(4, 4), "ftyp");

    const std::wstring log = Wide(ReadBytes(FolderOf(SettingsPath()) + L"\\last_export.log"));
    EXPECT_NE(log.find(L"-i \"\\\\?\\" + folder + L"\\deep_%04d.png\""), std::wstring::npos) << Narrow(log);
    EXPECT_NE(log.find(L" \"" + output + L".kadrix-temp-1\""), std::wstring::npos) << "a short path stays as it is";
    KeepPicture(app->Handle(), L"long_path_exported");
}

TEST_F(LongPathTest, ADeepFrameHandedOverOpensAndANameNoWindowsCanHoldIsCalledTooLong) {
    ASSERT_TRUE(WriteBarFrames(root.path, L"short_", 1, 3, 64, 36));
    const std::wstring folder = DeepFolder(root.path, 320);
    ASSERT_TRUE(WriteBarFrames(folder, L"handed_", 5, 9, 160, 90));
    auto app = Launch(Quoted(root / FrameName(L"short_", 1)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    // A second instance hands the deep frame over.
    const std::wstring handed = folder + L"\\" + FrameName(L"handed_", 7);
    ChildProcess second = StartInstance(Quoted(handed));
    const auto code = second.WaitForExit(kStateTimeoutMs);
    ASSERT_TRUE(code.has_value()) << "the second instance still runs";
    ASSERT_TRUE(app->OpenQueuedPathsNow());
    ASSERT_TRUE(TextBecomes([&] { return app->FileField(); }, handed));
    EXPECT_EQ(app->Status(), kLoadedText);
    EXPECT_EQ(app->CounterText(), L"1 / 5 frames");
    std::string missing;
    EXPECT_TRUE(Eventually("the preview to show the handed frame's bars",
                           [&] { return (missing = BarsMissing(app->Control(kPreviewPanel), 160, 90)).empty(); },
                           [&] { return missing; }));

    // A name of 300 characters: no Windows file system holds it, and the
    // status line says so; the loaded sequence stays.
    const std::wstring tooLong = root.path + L"\\" + std::wstring(300, L'n') + L"\\" + FrameName(L"f_", 1);
    ASSERT_TRUE(app->Type(kFileEdit, tooLong));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); },
                            L"Windows cannot open this path: it is too long (" + std::to_wstring(tooLong.size()) +
                                L" characters; a single name may have at most 255): " + tooLong));
    EXPECT_EQ(app->FileField(), handed);
    KeepPicture(app->Handle(), L"long_path_too_long");
}

// Add Sound… from a deep render tree: its dialog opens (Wine's crashes when
// told to start in a folder of 260 characters or more), and a cancel
// changes nothing.
TEST_F(LongPathTest, TheSoundDialogOpensFromADeepRenderTree) {
    const std::wstring folder = DeepFolder(root.path, 300);
    ASSERT_TRUE(WriteBarFrames(folder, L"deep_", 1, 4, 160, 90));
    auto app = Launch(Quoted(folder + L"\\" + FrameName(L"deep_", 1)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    const std::wstring summary = app->Summary();

    app->PostClick(kSoundButton);
    HWND dialog = WaitForTopLevel(app->ProcessId(), L"#32770", L"Choose the sound for the video", kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << DescribeTopLevels(app->ProcessId());
    ASSERT_TRUE(PressDialogButton(dialog, IDCANCEL));
    ASSERT_TRUE(Closes(dialog));
    EXPECT_EQ(app->Summary(), summary);
    EXPECT_EQ(app->Status(), kLoadedText);
}

// A path typed into the save dialog that is longer than the dialog's own
// buffers (Wine's crashes making it canonical) is checked and taken by the
// program: a folder that is not there, a name no Windows can hold and a file
// the user will not replace are refused over the dialog, which stays open;
// a path that can be written is exported to.
TEST_F(LongPathTest, ATypedPathLongerThanTheSaveDialogTakesIsCheckedThenExportedTo) {
    ASSERT_TRUE(WriteBarFrames(root.path, L"short_", 1, 3, 64, 36));
    ASSERT_TRUE(CreateDirectoryW((root / L"out").c_str(), nullptr));
    const std::wstring deep = DeepFolder(root / L"out", 300);
    const std::wstring output = deep + L"\\clip.mp4";
    ASSERT_TRUE(WriteTextFile(L"\\\\?\\" + output, "an earlier video"));
    auto app = LaunchWithStandIn(Quoted(root / FrameName(L"short_", 1)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(FinishStandIn(StandInFolder(), 3));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << DescribeTopLevels(app->ProcessId());

    const struct {
        std::wstring typed;
        const wchar_t* says;
        int answer;
    } refused[] = {
        {deep + L"\\no_such_folder\\clip.mp4", L"The folder does not exist", IDOK},
        {deep + L"\\" + std::wstring(256, L'n') + L".mp4", L"too long for Windows (", IDOK},
        {output, L"clip.mp4 already exists.", IDNO},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(Narrow(r.says));
        ASSERT_TRUE(SetDialogFileName(dialog, r.typed));
        ASSERT_TRUE(PressDialogButton(dialog, IDOK));
        HWND box = WaitForOwnedDialog(app->ProcessId(), dialog, kStateTimeoutMs);
        ASSERT_NE(box, nullptr) << DescribeTopLevels(app->ProcessId());
        EXPECT_NE(MessageBoxText(box).find(r.says), std::wstring::npos) << Narrow(MessageBoxText(box));
        ASSERT_TRUE(PressDialogButton(box, r.answer));
        ASSERT_TRUE(Closes(box));
        ASSERT_TRUE(app->Settle());
        EXPECT_TRUE(IsWindowVisible(dialog)) << "the save dialog closed on a path it refused";
    }
    EXPECT_EQ(ReadBytes(L"\\\\?\\" + output), "an earlier video");
    KeepPicture(dialog, L"save_dialog_long_path");

    // Typed relative to the folder the dialog shows, and replaced once the
    // user agrees.
    ASSERT_TRUE(SetDialogFileName(dialog, output.substr(root.path.size() + 1)));
    bool asked = false;
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDYES, kStateTimeoutMs, &asked)) << "the save dialog did not close";
    EXPECT_TRUE(asked) << "replaced without asking";
    EXPECT_EQ(WaitForExportEnd(*app, kLoadedText, kExportTimeoutMs), L"Export complete!");
    const std::string video = ReadBytes(L"\\\\?\\" + output);
    EXPECT_NE(video, "an earlier video");
    EXPECT_GT(video.size(), 16u);
}

// The save dialog for a sequence deeper than the dialog can start in: Enter
// on the name it proposes saves beside the frames, never in the folder of the
// previous export (the dialog's own choice), where that name may be another
// shot's video.
TEST_F(LongPathTest, TheSaveDialogForADeepSequenceSavesBesideItsFrames) {
    const std::wstring other = root / L"other_shot";
    ASSERT_TRUE(CreateDirectoryW(other.c_str(), nullptr));
    ASSERT_TRUE(WriteBarFrames(other, L"shot_", 1, 3, 64, 36));
    ASSERT_TRUE(CreateDirectoryW((root / L"deep").c_str(), nullptr));
    const std::wstring deep = DeepFolder(root / L"deep", 300);
    ASSERT_TRUE(WriteBarFrames(deep, L"shot_", 1, 3, 64, 36));
    ASSERT_TRUE(WriteSettings({{L"showExportDone", 0}}));  // no popup over the window between the exports
    auto app = LaunchWithStandIn(Quoted(other + L"\\" + FrameName(L"shot_", 1)));
    ASSERT_TRUE(app);
    ASSERT_TRUE(FinishStandIn(StandInFolder(), 3));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));
    ASSERT_TRUE(app->Choose(kFormatCombo, 1));  // MOV

    // The other shot's video, saved through the dialog, which remembers where.
    ASSERT_TRUE(StartExportTo(*app, other + L"\\shot.mov"));
    ASSERT_EQ(WaitForExportEnd(*app, kLoadedText, kExportTimeoutMs), L"Export complete!");
    // Told apart from any video the stand-in writes.
    const std::string otherVideo = "the other shot's video";
    ASSERT_TRUE(WriteTextFile(other + L"\\shot.mov", otherVideo));

    const std::wstring deepFrame = deep + L"\\" + FrameName(L"shot_", 1);
    ASSERT_TRUE(app->Type(kFileEdit, deepFrame));
    ASSERT_TRUE(app->PostKey(VK_RETURN));
    ASSERT_TRUE(TextBecomes([&] { return app->FileField(); }, deepFrame));
    ASSERT_TRUE(TextBecomes([&] { return app->Status(); }, kLoadedText));

    HWND dialog = OpenSaveDialog(*app, kStateTimeoutMs);
    ASSERT_NE(dialog, nullptr) << DescribeTopLevels(app->ProcessId());
    KeepPicture(dialog, L"save_dialog_deep_sequence");
    // Enter, and Yes to a question should one come: a user in a hurry.
    bool asked = false;
    ASSERT_TRUE(ConfirmSaveDialog(dialog, IDYES, kStateTimeoutMs, &asked)) << "the save dialog did not close";
    EXPECT_FALSE(asked) << "asked to replace a file";
    EXPECT_EQ(WaitForExportEnd(*app, kLoadedText, kExportTimeoutMs), L"Export complete!");
    EXPECT_EQ(ReadBytes(other + L"\\shot.mov"), otherVideo) << "the other shot's video was replaced";
    EXPECT_GT(ReadBytes(L"\\\\?\\" + deep + L"\\shot.mov").size(), 16u) << "no video beside the deep frames";
}

}  // namespace
}  // namespace e2e
