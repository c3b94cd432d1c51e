/*
 * Checks ParseFrameName, which splits a file name into a prefix, a digit run and an extension,
 * along with the helpers IsImageExtension, DisplayStem and EqualsIgnoringAsciiCase. The table
 * shows the rules. The extension runs from the last '.', but a name that is only a dot and letters
 * has none. A number is taken only when digits sit directly before an extension, so "frame0001"
 * keeps its digits in the prefix. The value stops at INT64_MAX, while digits and digitCount keep
 * the run as written, leading zeros included. Matching of extensions and of names folds only ASCII
 * A to Z.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "sequence/FrameName.h"

namespace {

// The expected parse of one name. digits is the run as written, and number is its value or 0 when
// hasNumber is false.
struct NameCase {
    const wchar_t* name;
    const wchar_t* prefix;
    const wchar_t* digits;
    const wchar_t* extension;
    int64_t number;
    bool hasNumber;
};

// Notable rows: "frame0001a" has a letter after the digits, so it has no number. "name." keeps "."
// as its extension. "12." has an empty prefix and the number 12. The 20-digit value one past
// INT64_MAX gives INT64_MAX, and forty leading zeros still give 42.
const NameCase nameCases[] = {
    {L"shot01_v2_0010.png", L"shot01_v2_", L"0010", L".png", 10, true},
    {L"frame_0001.png", L"frame_", L"0001", L".png", 1, true},
    {L"0001.png", L"", L"0001", L".png", 1, true},
    {L"frame.0001.exr", L"frame.", L"0001", L".exr", 1, true},
    {L"frame0001a.png", L"frame0001a", L"", L".png", 0, false},
    {L"frame0001", L"frame0001", L"", L"", 0, false},
    {L".png", L".png", L"", L"", 0, false},
    {L"", L"", L"", L"", 0, false},
    {L"frame0001.PNG", L"frame", L"0001", L".PNG", 1, true},
    // Past 32 bits: time stamps in milliseconds name frames too.
    {L"f99999999999.png", L"f", L"99999999999", L".png", 99999999999, true},
    {L"f2147483647.png", L"f", L"2147483647", L".png", 2147483647, true},
    {L"f2147483648.png", L"f", L"2147483648", L".png", 2147483648, true},
    {L"img_1702800000000.png", L"img_", L"1702800000000", L".png", 1702800000000, true},
    {L"f9223372036854775807.png", L"f", L"9223372036854775807", L".png", INT64_MAX, true},
    {L"f9223372036854775808.png", L"f", L"9223372036854775808", L".png", INT64_MAX, true},
    {L"f00000000000000000000000000000000000000042.png", L"f", L"00000000000000000000000000000000000000042", L".png", 42, true},
    {L"it's 100% done_07.tga", L"it's 100% done_", L"07", L".tga", 7, true},
    {L"\x043A\x0430\x0434\x0440_0003.jpg", L"\x043A\x0430\x0434\x0440_", L"0003", L".jpg", 3, true},
    // An emoji is a surrogate pair on Windows and one code point elsewhere;
    // either way it belongs to the prefix.
    {L"\U0001F3AC_12.png", L"\U0001F3AC_", L"12", L".png", 12, true},
    {L"archive.tar.gz", L"archive.tar", L"", L".gz", 0, false},
    {L"name.", L"name", L"", L".", 0, false},
    {L"12.", L"", L"12", L".", 12, true},
};

TEST(ParseFrameName, SplitsNamesIntoPrefixNumberAndExtension) {
    for (const NameCase& c : nameCases) {
        // The row index comes from pointer arithmetic on the table, so a failure names the row
        // that failed.
        SCOPED_TRACE(testing::Message() << "name index " << (&c - nameCases));
        const FrameName parsed = ParseFrameName(c.name);
        EXPECT_EQ(parsed.prefix, c.prefix);
        EXPECT_EQ(parsed.digits, c.digits);
        EXPECT_EQ(parsed.extension, c.extension);
        EXPECT_EQ(parsed.number, c.number);
        // digitCount counts every digit written, for example 4 for "0010" and 41 for the
        // zero-padded 42.
        EXPECT_EQ(parsed.digitCount, static_cast<int32_t>(std::wstring(c.digits).size()));
        EXPECT_EQ(parsed.hasNumber, c.hasNumber);
    }
}

// Five thousand nines would overflow any integer type. The number stops at INT64_MAX, while
// digitCount still counts the whole run and the prefix stays "x".
TEST(ParseFrameName, TakesDigitRunsOfAnyLength) {
    const std::wstring run(5000, L'9');
    const FrameName parsed = ParseFrameName(L"x" + run + L".png");
    EXPECT_EQ(parsed.digitCount, 5000);
    EXPECT_EQ(parsed.number, INT64_MAX);
    EXPECT_EQ(parsed.prefix, L"x");
}

// Only the dot-led forms of the eight extensions pass, in any ASCII case. Missing dots, partial or
// extra letters, surrounding spaces and a non-ASCII capital are all refused.
TEST(IsImageExtension, AcceptsTheEightExtensionsInAnyAsciiCase) {
    for (const wchar_t* accepted : {L".png", L".jpg", L".jpeg", L".bmp", L".tif", L".tiff", L".exr", L".tga",
                                    L".PNG", L".Jpeg", L".TIFF", L".eXr"}) {
        EXPECT_TRUE(IsImageExtension(accepted)) << accepted;
    }
    for (const wchar_t* refused : {L"", L".", L"png", L".jpe", L".mov", L".png.bak", L".pn", L".pngx",
                                   L" .png", L".png ", L".\x0130MG"}) {
        EXPECT_FALSE(IsImageExtension(refused)) << refused;
    }
}

// Only trailing '_', '-' and '.' characters go, as many as there are. Inner ones stay, so "_x_"
// gives "_x", "a.b_" gives "a.b", and "___" gives an empty stem.
TEST(DisplayStem, DropsTrailingSeparatorsOnly) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"shot_", L"shot"}, {L"shot_-.", L"shot"}, {L"a.b_", L"a.b"}, {L"___", L""},
        {L"", L""},          {L"my-shot_v2", L"my-shot_v2"}, {L"_x_", L"_x"},
    };
    for (const auto& [prefix, stem] : cases) EXPECT_EQ(DisplayStem(prefix), stem) << prefix;
}

// Case folding is limited to A to Z; length still matters, so "shot" and "shot_" differ.
TEST(EqualsIgnoringAsciiCase, FoldsOnlyAtoZ) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase(L"Shot_", L"sHOT_"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase(L"shot", L"shot_"));
    // Cyrillic capital and small letters stay distinct.
    EXPECT_FALSE(EqualsIgnoringAsciiCase(L"\x041A", L"\x043A"));
}

}  // namespace
