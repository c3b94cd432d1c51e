// "Export complete!" only for a whole video: FFmpeg's exit code checked
// against what it wrote, frames it could not read named, sequences of two
// paddings kept apart, and no FFmpeg left running when the program is ended
// from outside. A stand-in ffmpeg.exe (fake-ffmpeg/) plays the FFmpeg that
// misbehaves on purpose.
#include <cstdlib>
#include <memory>
#include <string>

#include "AppTest.h"
#include "driver/SaveDialog.h"
#include "driver/SettingsFile.h"
#include "../windows/TestFiles.h"

namespace e2e {
namespace {

constexpr DWORD kExportTimeoutMs = 120000;

std::wstring StandIn() {
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return FolderOf(self) + L"\\fake-ffmpeg\\ffmpeg.exe";
}

class WholeVideoTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(DeleteSettings());
    }

    // KadrixV2.exe with the stand-in as its ffmpeg.exe, in a folder of their own.
    void MakeBuild() {
        ASSERT_TRUE(PathExists(StandIn())) << "no stand-in at " << Narrow(StandIn());
        ASSERT_TRUE(CopyFileW(AppPath().c_str(), (build_ / L"KadrixV2.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(StandIn().c_str(), (build_ / L"ffmpeg.exe").c_str(), FALSE));
    }

    std::unique_ptr<KadrixWindow> Open(const std::wstring& frame, const std::wstring& exe = L"",
                                       const std::wstring& folder = L"") {
        auto app = Launch(Quoted(frame), exe, folder);
        if (app) {
            const auto loaded = TextBecomes([&] { return app->Status(); }, kLoadedText);
            if (!loaded) {
                ADD_FAILURE() << loaded.message();
                return nullptr;
            }
        }
        return app;
    }

    // Export to output, which already holds a file: the user agrees to replace it.
    testing::AssertionResult ExportOver(KadrixWindow& app, const std::wstring& output) {
        HWND dialog = OpenSaveDialog(app, kStateTimeoutMs);
        if (!dialog) return testing::AssertionFailure() << "no save dialog after Export";
        if (!SetDialogFileName(dialog, output)) return testing::AssertionFailure() << "the dialog took no name";
        if (!ConfirmSaveDialog(dialog, IDYES, kStateTimeoutMs)) return testing::AssertionFailure() << "the dialog stayed";
        return testing::AssertionSuccess();
    }

    TempFolder build_;
    TempFolder shots_;
};

TEST_F(WholeVideoTest, AnFfmpegThatEndsWellWithoutAVideoKeepsTheOldOne) {
    ASSERT_NO_FATAL_FAILURE(MakeBuild());
    // Exit code 0 after progress that claims 500 frames: a site wrapper that
    // loses FFmpeg's status, or a fake.
    ASSERT_TRUE(WriteBytes(build_ / L"succeed", ""));
    ASSERT_TRUE(WriteBytes(build_ / L"progress.txt", "frame=  500 fps=0.0 q=-1.0 size=0kB time=00:00:20.00\r\n"));
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"s_", 1, 8, 64, 48));
    const std::wstring output = shots_ / L"keep.mp4";
    ASSERT_TRUE(WriteBytes(output, "the video from yesterday"));

    auto app = Open(shots_ / L"s_0001.png", build_ / L"KadrixV2.exe", build_.path);
    ASSERT_TRUE(app);
    const std::wstring before = app->Status();
    ASSERT_TRUE(ExportOver(*app, output));
    const std::wstring ending = WaitForExportEnd(*app, before, kExportTimeoutMs);
    EXPECT_EQ(ending, L"FFmpeg ended without writing a video; the chosen file was left as it was.");
    KeepPicture(app->Handle(), L"export_without_video");
    EXPECT_EQ(ReadBytes(output), "the video from yesterday");
    EXPECT_EQ(FindDonePopup(app->ProcessId()), nullptr) << "a Done popup for a video that was not made";
}

TEST_F(WholeVideoTest, EndingTheProgramFromOutsideEndsItsFfmpeg) {
    ASSERT_NO_FATAL_FAILURE(MakeBuild());
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"k_", 1, 8, 64, 48));
    auto app = Open(shots_ / L"k_0001.png", build_ / L"KadrixV2.exe", build_.path);
    ASSERT_TRUE(app);
    // The stand-in's export waits while this file is there, as a long encode would.
    ASSERT_TRUE(WriteBytes(build_ / L"hold-export", ""));
    ASSERT_TRUE(StartExportTo(*app, shots_ / L"k.mp4"));
    DWORD encoderId = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            encoderId = static_cast<DWORD>(std::atoi(ReadBytes(build_ / L"export-pid.txt").c_str()));
            return encoderId != 0;
        },
        30000))
        << "the stand-in never started its export";
    HANDLE encoder = OpenProcess(SYNCHRONIZE, FALSE, encoderId);
    ASSERT_NE(encoder, nullptr) << "the stand-in ended before the program did";

    // What Task Manager's End task does: no message, no clean-up of its own.
    ASSERT_TRUE(TerminateProcess(first_.Handle(), 1));
    const DWORD waited = WaitForSingleObject(encoder, kStateTimeoutMs);
    CloseHandle(encoder);
    DeleteFileW((build_ / L"hold-export").c_str());
    EXPECT_EQ(waited, WAIT_OBJECT_0) << "ffmpeg.exe still running 10 s after KadrixV2.exe was ended";
}

TEST_F(WholeVideoTest, EmptyFramesAreMissingAndTwoPaddingsAreTwoSequences) {
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"f_", 1, 6, 64, 48));
    for (int n = 1; n <= 6; ++n) {
        ASSERT_TRUE(WriteShadedFrame(shots_ / FrameName(L"f_", n, 3), 64, 48, n));
    }
    // What a crashed render node leaves of frame 4.
    ASSERT_TRUE(WriteBytes(shots_ / L"f_0004.png", ""));
    auto app = Open(shots_ / L"f_0002.png");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->Summary(), L"f  \u2502  5 frames  \u2502  1 missing (4)  \u2502  64x48  \u2502  png");
}

TEST_F(WholeVideoTest, AFrameFfmpegCannotDecodeEndsInAWarningNotComplete) {
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"t_", 1, 8, 64, 48));
    const std::string bytes = ReadBytes(shots_ / L"t_0004.png");
    ASSERT_TRUE(WriteBytes(shots_ / L"t_0004.png", bytes.substr(0, 100)));
    auto app = Open(shots_ / L"t_0001.png");
    ASSERT_TRUE(app);
    const std::wstring before = app->Status();
    ASSERT_TRUE(StartExportTo(*app, shots_ / L"t.mp4"));
    const std::wstring ending = WaitForExportEnd(*app, before, kExportTimeoutMs);
    EXPECT_EQ(ending.rfind(L"Export finished with a warning: FFmpeg could not decode frame 4 (t_0004.png)", 0), 0u)
        << Narrow(ending);
    EXPECT_TRUE(PathExists(shots_ / L"t.mp4")) << "the warned video is kept";
    KeepPicture(app->Handle(), L"export_warning");
    EXPECT_EQ(FindDonePopup(app->ProcessId()), nullptr) << "a Done popup over a warning";
}

// From 1010 To 1004 on plate.1001-1012 is 1004 to 1010; Export, pressed
// while the text is still in the field, takes those frames and the fields
// then show them.
TEST_F(WholeVideoTest, AReversedRangeExportsTheFramesTheMarkersShow) {
    ASSERT_NO_FATAL_FAILURE(MakeBuild());
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"plate.", 1001, 1012, 64, 48));
    auto app = Open(shots_ / L"plate.1001.png", build_ / L"KadrixV2.exe", build_.path);
    ASSERT_TRUE(app);
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"1004"));
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"1010"));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->RangeStart(), L"1010");
    const std::wstring before = app->Status();
    ASSERT_TRUE(StartExportTo(*app, shots_ / L"plate.mp4"));
    WaitForExportEnd(*app, before, kExportTimeoutMs);  // the stand-in fails; its command line is what counts
    EXPECT_EQ(app->RangeStart(), L"1004");
    EXPECT_EQ(app->RangeEnd(), L"1010");
    const std::string commands = ReadBytes(build_ / L"commands.txt");
    EXPECT_NE(commands.find("-start_number 1004 "), std::string::npos) << commands;
    EXPECT_NE(commands.find("-vframes 7 "), std::string::npos) << commands;
}

// Files 1-5 and 10-12: the file _0010 is frame 10, and numbers typed into a
// hole move onto the frames around it.
TEST_F(WholeVideoTest, AGappedSequenceShowsTheNumbersInItsNames) {
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"g_", 1, 5, 64, 48));
    ASSERT_TRUE(WriteShadedFrames(shots_.path, L"g_", 10, 12, 64, 48));
    auto app = Open(shots_ / L"g_0001.png");
    ASSERT_TRUE(app);
    EXPECT_EQ(app->RangeStart(), L"1");
    EXPECT_EQ(app->RangeEnd(), L"12");
    HWND browse = app->Control(kBrowseButton);
    ASSERT_TRUE(app->Focus(browse));
    for (int step = 0; step < 5; ++step) ASSERT_TRUE(app->PostKey(VK_RIGHT));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->FrameText(), L"Frame 10");

    ASSERT_TRUE(app->Type(kRangeStartEdit, L"7"));
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"8"));
    ASSERT_TRUE(app->Focus(browse));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->RangeStart(), L"10");
    EXPECT_EQ(app->RangeEnd(), L"10");
    KeepPicture(app->Handle(), L"gapped_range");
}

// Time stamps in milliseconds as frame numbers: the labels and the range
// fields show them whole, and the fields take them typed (they are wider
// than the field, which scrolls).
TEST_F(WholeVideoTest, TimeStampNumbersShowAndCanBeTypedInTheRangeFields) {
    const wchar_t* const names[] = {L"img_1702800000000.png", L"img_1702800000040.png", L"img_1702800000080.png",
                                    L"img_1702800000120.png"};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(WriteShadedFrame(shots_ / names[i], 64, 48, i + 1));
    auto app = Open(shots_ / names[0]);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->RangeStart(), L"1702800000000");
    EXPECT_EQ(app->RangeEnd(), L"1702800000120");
    EXPECT_EQ(app->FrameText(), L"Frame 1702800000000");
    HWND browse = app->Control(kBrowseButton);
    ASSERT_TRUE(app->Focus(browse));
    ASSERT_TRUE(app->PostKey(VK_RIGHT));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->FrameText(), L"Frame 1702800000040");

    // Typed digit by digit: a field that did not scroll would stop taking
    // them at its right edge. 050 lies between two frames: the start moves on.
    ASSERT_TRUE(app->Type(kRangeStartEdit, L"1702800000050"));
    ASSERT_TRUE(app->Type(kRangeEndEdit, L"1702800000080"));
    ASSERT_TRUE(app->Focus(browse));
    ASSERT_TRUE(app->Settle());
    EXPECT_EQ(app->RangeStart(), L"1702800000080");
    EXPECT_EQ(app->RangeEnd(), L"1702800000080");
    KeepPicture(app->Handle(), L"time_stamp_range");
}

}  // namespace
}  // namespace e2e
