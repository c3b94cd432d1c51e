#include <gtest/gtest.h>

#include <string>

#include "export/ExtendedLengthPath.h"

namespace {

// A folder name of n characters, so that the cases can be put together at
// any length around the limit.
std::wstring Name(size_t n, wchar_t c = L'd') { return std::wstring(n, c); }

TEST(ExtendedLengthPath, OnlyAPathOverTwoHundredFiftyNineCharactersTakesTheExtendedForm) {
    // C:\ + 251 + \a.png = 3 + 251 + 6 = 260 characters; one less is 259.
    const std::wstring at260 = L"C:\\" + Name(251) + L"\\a.png";
    const std::wstring at259 = L"C:\\" + Name(250) + L"\\a.png";
    ASSERT_EQ(at260.size(), 260u);
    ASSERT_EQ(at259.size(), 259u);
    EXPECT_EQ(ExtendedLengthPath(at259), at259);
    EXPECT_EQ(ExtendedLengthPath(at260), L"\\\\?\\" + at260);
}

TEST(ExtendedLengthPath, CleansWhatTheExtendedFormNoLongerCleans) {
    const std::wstring deep = Name(130, L'a') + L"\\" + Name(130, L'b');
    struct {
        std::wstring path;
        std::wstring extended;
    } cases[] = {
        // Slashes, "." and ".." and doubled separators, which Windows would
        // have resolved for the plain form.
        {L"C:/renders/" + deep + L"/shot/f.0001.exr", L"\\\\?\\C:\\renders\\" + deep + L"\\shot\\f.0001.exr"},
        {L"C:\\renders\\.\\old\\..\\" + deep + L"\\\\f.png", L"\\\\?\\C:\\renders\\" + deep + L"\\f.png"},
        // ".." never climbs above the drive's root.
        {L"d:\\..\\..\\" + deep + L"\\f.png", L"\\\\?\\d:\\" + deep + L"\\f.png"},
        // A share: \\?\UNC\server\share, and ".." stops at the share.
        {L"\\\\farm\\renders\\" + deep + L"\\f.png", L"\\\\?\\UNC\\farm\\renders\\" + deep + L"\\f.png"},
        {L"//farm/renders/../" + deep + L"/f.png", L"\\\\?\\UNC\\farm\\renders\\" + deep + L"\\f.png"},
        // A folder keeps the separator that ends it.
        {L"C:\\" + deep + L"\\shot\\", L"\\\\?\\C:\\" + deep + L"\\shot\\"},
        // Names beyond ASCII are kept as they are.
        {L"C:\\" + deep + L"\\\x0441\x0446\x0435\x043D\x0430 \xD83C\xDFAC\\f.png",
         L"\\\\?\\C:\\" + deep + L"\\\x0441\x0446\x0435\x043D\x0430 \xD83C\xDFAC\\f.png"},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.path.size(), 259u);
        EXPECT_EQ(ExtendedLengthPath(c.path), c.extended) << testing::PrintToString(c.path);
    }
}

TEST(ExtendedLengthPath, LeavesAloneWhatTheExtendedFormCannotTake) {
    const std::wstring deep = Name(300);
    for (const std::wstring& path : {
             L"\\\\?\\C:\\" + deep + L"\\f.png",             // already extended
             L"\\\\?\\UNC\\farm\\share\\" + deep + L"\\f.png",
             L"\\\\.\\C:\\" + deep + L"\\f.png",             // a device path
             L"renders\\" + deep + L"\\f.png",               // relative: no current folder in the extended form
             L"D:" + deep + L"\\f.png",                      // relative to D:'s current folder
             L"\\" + deep + L"\\f.png",                      // relative to the current drive
             L"\\\\" + deep,                                   // a server without a share
         }) {
        EXPECT_EQ(ExtendedLengthPath(path), path) << testing::PrintToString(path);
    }
}

TEST(ExtendedLengthPath, PlainPathUndoesTheExtendedForm) {
    const std::wstring deep = L"\\" + Name(300) + L"\\f.png";
    for (const std::wstring& plain : {L"C:" + deep, L"\\\\farm\\share" + deep, std::wstring(L"C:\\f.png")})
        EXPECT_EQ(PlainPath(ExtendedLengthPath(plain)), plain) << testing::PrintToString(plain);
    EXPECT_EQ(PlainPath(L"renders\\f.png"), L"renders\\f.png");
}

TEST(ExtendedLengthPath, AFolderIsExtendedWhenItsLongestFileWouldNotFit) {
    const std::wstring folder = L"C:\\" + Name(240);  // 243 characters
    // 243 + 1 + 15 = 259 fits; 16 does not.
    EXPECT_EQ(ExtendedLengthFolder(folder, 15), folder);
    EXPECT_EQ(ExtendedLengthFolder(folder, 16), L"\\\\?\\" + folder);
    EXPECT_EQ(ExtendedLengthFolder(L"\\\\farm\\share\\" + Name(250), 20),
              L"\\\\?\\UNC\\farm\\share\\" + Name(250));
    EXPECT_EQ(ExtendedLengthFolder(L"C:/" + Name(250) + L"/./x", 20), L"\\\\?\\C:\\" + Name(250) + L"\\x");
}

TEST(RefusedAsTooLong, TellsALengthRefusalFromAMissingFile) {
    const std::wstring longName = L"C:\\renders\\" + Name(256) + L"\\f.png";
    const std::wstring longPath = L"C:\\" + Name(200) + L"\\" + Name(200) + L"\\f.png";
    const std::wstring huge = L"\\\\?\\C:\\" + Name(33000);
    struct {
        std::wstring path;
        unsigned long error;
        bool refused;
    } cases[] = {
        {L"C:\\f.png", 206, true},            // ERROR_FILENAME_EXCED_RANGE, whatever the path
        {longName, 3, true},                  // a name over 255 cannot exist anywhere
        {longName, 123, true},
        {longName, 2, true},
        {longName, 5, false},                 // access denied says something else
        {longPath, 3, false},                 // long but possible: it is simply not there
        {huge, 3, true},
        {L"C:\\renders\\" + Name(255) + L"\\f.png", 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RefusedAsTooLong(c.path, c.error), c.refused) << c.path.size() << " characters, error " << c.error;
}

TEST(RefusedAsTooLong, TheTextsSayThePathIsTooLong) {
    const std::wstring path = L"C:\\" + Name(300) + L"\\f.png";
    EXPECT_EQ(PathTooLongText(path), L"Windows cannot open this path: it is too long (309 characters; a single name "
                                     L"may have at most 255): " + path);
    EXPECT_EQ(OutputPathTooLongText(path),
              L"Cannot create the video: its path is too long for Windows (309 characters; a single name may have at "
              L"most 255). Nothing was exported and no file was changed.");
    EXPECT_EQ(EncoderPathTooLongText(path), L"Cannot start FFmpeg: its path is too long for Windows (309 characters). "
                                            L"Move ffmpeg.exe to a folder with a shorter path: " + path);
}

}  // namespace
