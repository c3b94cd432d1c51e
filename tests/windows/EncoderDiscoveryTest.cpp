/*
 * Tests the order in which FindEncoder looks for ffmpeg.exe. A copy beside the test program comes
 * before one found on PATH, and an empty string comes back when neither place has one.
 * SearchPathOverride points PATH at a temporary folder and puts it back when the test ends.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "export/EncoderDiscovery.h"

namespace {

// Cuts the module path at its last backslash, so C:\t\run.exe gives C:\t.
std::wstring OwnFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\'));
}

// Puts the search path back however the test ends.
struct SearchPathOverride {
    std::wstring previous;
    explicit SearchPathOverride(const std::wstring& path) {
        // 32767 characters is the longest value Windows allows for an environment variable, so the
        // whole PATH fits.
        wchar_t buffer[32767] = {};
        GetEnvironmentVariableW(L"PATH", buffer, 32767);
        previous = buffer;
        SetEnvironmentVariableW(L"PATH", path.c_str());
    }
    ~SearchPathOverride() { SetEnvironmentVariableW(L"PATH", previous.c_str()); }
};

TEST(FindEncoder, PrefersTheCopyBesideTheProgramOverTheSearchPath) {
    const std::wstring beside = OwnFolder() + L"\\ffmpeg.exe";
    ASSERT_FALSE(FileExists(beside)) << "a real ffmpeg.exe sits beside the test program; this test leaves it alone";

    TempFolder onPath;
    ASSERT_TRUE(WriteBytes(onPath / L"ffmpeg.exe", "MZ"));
    SearchPathOverride path(onPath.path);
    EXPECT_EQ(FindEncoder(), onPath / L"ffmpeg.exe");

    // Only existence counts: even a folder of that name beside the program wins.
    ASSERT_TRUE(CreateDirectoryW(beside.c_str(), nullptr));
    // The result is taken before the folder is removed, so a failing expectation cannot leave the
    // folder behind for later tests.
    const std::wstring found = FindEncoder();
    RemoveDirectoryW(beside.c_str());
    EXPECT_EQ(found, beside);
}

TEST(FindEncoder, IsEmptyWhenNeitherPlaceHasIt) {
    TempFolder empty;
    SearchPathOverride path(empty.path);
    ASSERT_FALSE(FileExists(OwnFolder() + L"\\ffmpeg.exe"));
    EXPECT_EQ(FindEncoder(), L"");
}

}  // namespace
