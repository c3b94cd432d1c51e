// Text and path conversions at the POSIX edge.
#include <gtest/gtest.h>

#include <string>

#include "export/Utf8Text.h"
#include "posix/NativePath.h"
#include "posix/PathParts.h"

namespace {

// WideFromNative and then NativeFromWide must give back every byte string unchanged, whether or
// not it is valid UTF-8, so a name read from a folder can be opened again through its wide form.
TEST(NativePath, AnyBytesComeBackAsTheyWere) {
    const std::string names[] = {
        "plain.png",
        "caf\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xac.png",  // UTF-8: é, 日本, 🎬
        "caf\xe9.png",                                          // Latin-1
        "\xff\xfe\x80\xbf",                                     // stray bytes
        "\xc3",                                                 // cut short
        "\xc0\xaf \xe0\x80\xaf",                                // overlong '/'
        "\xed\xb2\x80",                                         // an encoded surrogate
        "\xf4\x90\x80\x80",                                     // above U+10FFFF
    };
    for (const std::string& name : names) {
        EXPECT_EQ(NativeFromWide(WideFromNative(name)), name) << name;
    }
    // Valid UTF-8 reads as its characters; an overlong '/' is no slash.
    EXPECT_EQ(WideFromNative(std::string("caf\xc3\xa9\xf0\x9f\x8e\xac")), L"caf\u00e9\U0001F3AC");
    // If an overlong encoding decoded to L'/', the wide path would gain a folder separator that
    // the file system never had.
    EXPECT_EQ(WideFromNative(std::string("\xc0\xaf")).find(L'/'), std::wstring::npos);
}

// Unlike WideFromNative, WideFromUtf8 does not keep bad bytes for a round trip. It replaces them
// with U+FFFD, one for each byte it rejects: the three-byte encoded surrogate gives three of them.
TEST(Utf8Text, ReplacesWhatIsNotText) {
    struct {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"Export complete!", L"Export complete!"},
        {"\xe6\x97\xa5\xf0\x9f\x8e\xac", L"\u65e5\U0001F3AC"},
        {"a\xff" "b", L"a\ufffd" L"b"},
        {"\xed\xa0\x80", L"\ufffd\ufffd\ufffd"},
    };
    for (const auto& c : cases) EXPECT_EQ(WideFromUtf8(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Utf8FromWide(L"\u65e5\U0001F3AC"), "\xe6\x97\xa5\xf0\x9f\x8e\xac");
    // A lone surrogate or a value past Unicode is no character.
    EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xDCE9))), "\xef\xbf\xbd");
    EXPECT_EQ(Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0x110000))), "\xef\xbf\xbd");
}

// Each path is split by FolderOfPath and NameOfPath. The root stays "/", and slashes repeated
// before the name fold into the folder. A bare name gets ".", and a trailing slash leaves an empty
// name.
TEST(PathParts, SplitAndJoin) {
    struct {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
    } cases[] = {
        {L"/a/b/c.png", L"/a/b", L"c.png"},
        {L"/c.png", L"/", L"c.png"},
        {L"/a//c.png", L"/a", L"c.png"},
        {L"//c.png", L"/", L"c.png"},
        {L"rel/c.png", L"rel", L"c.png"},
        {L"c.png", L".", L"c.png"},
        {L"/a/b/", L"/a/b", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(NameOfPath(c.path), c.name) << c.path;
    }
    // JoinPath adds a slash only when the folder does not already end in one, so "/" joined with
    // "c.png" gives "/c.png", not "//c.png".
    EXPECT_EQ(JoinPath(L"/", L"c.png"), L"/c.png");
    EXPECT_EQ(JoinPath(L"/a", L"c.png"), L"/a/c.png");
    EXPECT_EQ(JoinPath(L".", L"c.png"), L"./c.png");
}

}  // namespace
