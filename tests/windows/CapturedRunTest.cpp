// Helper runs of the real ffmpeg.exe: its output arrives whole, a program that
// talks too long is ended at the limit, and one that cannot start says so.
#include <gtest/gtest.h>

#include "export/CapturedRun.h"
#include "tests/windows/TestFiles.h"

namespace {

std::wstring Encoder() {
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"KADRIX_TEST_FFMPEG", path, MAX_PATH);
    return path;
}

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// A deadline no start of ffmpeg.exe comes near, even under Wine on a machine
// whose every core is busy: a run that reaches it was not stopped otherwise.
constexpr DWORD kFarDeadlineMs = 300000;

TEST(CapturedRun, KeepsTheWholeOutputOfAShortRun) {
    ASSERT_TRUE(FileExists(Encoder())) << "KADRIX_TEST_FFMPEG must name the Windows ffmpeg.exe";
    const CapturedRun run = RunCapturingOutput(Quoted(Encoder()) + L" -hide_banner -version", kFarDeadlineMs, 1 << 20);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.output.rfind("ffmpeg version ", 0), 0u) << run.output;
}

TEST(CapturedRun, EndsAProgramThatWritesPastTheLimitOrTheDeadline) {
    ASSERT_TRUE(FileExists(Encoder()));
    // An endless test picture: only the limit stops it.
    const std::wstring endless =
        Quoted(Encoder()) + L" -hide_banner -f lavfi -i testsrc=s=64x64:r=25 -f rawvideo -pix_fmt bgra -";
    const ULONGLONG start = GetTickCount64();
    const CapturedRun limited = RunCapturingOutput(endless, kFarDeadlineMs, 100000);
    EXPECT_TRUE(limited.started);
    EXPECT_TRUE(limited.timedOut);
    EXPECT_EQ(limited.output.size(), 100000u);
    EXPECT_LT(GetTickCount64() - start, kFarDeadlineMs) << "the deadline, not the limit, ended it";

    // An endless source paced at one small frame a second (-re) stays far
    // under any byte limit, so only the deadline stops it.
    const std::wstring slow = Quoted(Encoder()) +
                              L" -hide_banner -re -f lavfi -i testsrc=s=16x16:r=1 -f rawvideo -pix_fmt gray -";
    size_t seen = 0;
    const CapturedRun late = RunCapturingOutput(slow, 1500, [&](const char*, size_t size) {
        seen += size;
        return true;
    });
    EXPECT_TRUE(late.started);
    EXPECT_TRUE(late.timedOut);
    EXPECT_LT(seen, 16u * 16u * 10u);  // a second and a half of one frame per second
}

// Ended while Wine is still starting it, a program can leave the pipe's
// write end open, so that a read waits for ever: the run must come back all
// the same.
TEST(CapturedRun, ComesBackWhenTheProgramIsEndedWhileStarting) {
    ASSERT_TRUE(FileExists(Encoder()));
    for (int attempt = 0; attempt < 5; ++attempt) {
        const ULONGLONG start = GetTickCount64();
        const CapturedRun run = RunCapturingOutput(Quoted(Encoder()) + L" -hide_banner -version", 1, 1 << 20);
        EXPECT_TRUE(run.started);
        EXPECT_LT(GetTickCount64() - start, kFarDeadlineMs) << "attempt " << attempt;
    }
}

TEST(CapturedRun, SaysWhenTheProgramCannotStart) {
    const CapturedRun run = RunCapturingOutput(L"\"C:\\no such folder\\ffmpeg.exe\" -version", 5000, 1000);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(run.output.empty());
}

}  // namespace
