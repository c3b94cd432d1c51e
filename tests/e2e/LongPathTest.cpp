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

}  // namespace
}  // namespace e2e
