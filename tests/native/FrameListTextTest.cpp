/*
 * Checks FrameListText, which writes an ffconcat list, and FrameDuration, which turns a frame-rate
 * string into seconds per frame. The list is the header line, then one file line per path, with a
 * duration line after every file but the last. TwoFrames and TwoFramesExpected fix the two-path
 * case, so most tests compare only the duration text. The tests cover every listed rate, rates
 * that fall back to 24, path quoting and separators, UTF-8 bytes, one or no paths, and a locale
 * with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "export/ExportOptions.h"
#include "export/FrameListText.h"

namespace {

const std::string kHeader = "ffconcat version 1.0\n";

std::string TwoFrames(double duration) {
    return FrameListText({"a.png", "b.png"}, duration);
}

std::string TwoFramesExpected(const char* duration) {
    return kHeader + "file 'a.png'\nduration " + duration + "\nfile 'b.png'\n";
}

// FrameRateArgument(i) gives the rate string of row i. Its duration is printed with eight
// decimals; for example 24000/1001 gives 1001/24000 = 0.0417083..., written as "0.04170833".
TEST(FrameListText, DurationOfEveryFrameRate) {
    const char* const written[kFpsCount] = {
        "0.08333333", "0.06666667", "0.04170833", "0.04166667", "0.04000000", "0.03336667",
        "0.03333333", "0.02083333", "0.02000000", "0.01668333", "0.01666667", "0.00833333",
    };
    for (int i = 0; i < kFpsCount; ++i) {
        EXPECT_EQ(TwoFrames(FrameDuration(FrameRateArgument(i))), TwoFramesExpected(written[i]))
            << "row " << i;
    }
}

// Each of these falls back to 24 fps, which is 1/24 = 0.04166667 s. "24/-2" is handled like
// "24/0", and "0/1001" and "-30" give a rate that is not above 0.
TEST(FrameListText, UnreadableOrNonPositiveRatesCountAs24) {
    // "24/0": a divisor that is not above 0 is ignored, leaving 24.
    const wchar_t* const rates[] = {L"abc", L"", L"0", L"-30", L"24/0", L"24/-2", L"0/1001", L"/25"};
    // The wide rate is narrowed char by char for the failure message; every rate listed is ASCII.
    for (const wchar_t* rate : rates) {
        EXPECT_EQ(TwoFrames(FrameDuration(rate)), TwoFramesExpected("0.04166667"))
            << std::string(rate, rate + std::char_traits<wchar_t>::length(rate));
    }
    // A leading number is read and the rest ignored: "12.5" gives 1/12.5 = 0.08, and "25fps" reads
    // as 25, giving 0.04.
    EXPECT_EQ(TwoFrames(FrameDuration(L"12.5")), TwoFramesExpected("0.08000000"));
    EXPECT_EQ(TwoFrames(FrameDuration(L"25fps")), TwoFramesExpected("0.04000000"));
}

// Backslashes become forward slashes. Each apostrophe is written as '\'' (close the quote, an
// escaped apostrophe, reopen the quote) so the single-quoted name stays whole.
TEST(FrameListText, ApostrophesBackslashesAndUtf8) {
    EXPECT_EQ(FrameListText({"C:\\Frames\\a.png", "C:\\Frames\\it's.png"}, FrameDuration(L"25")),
              "ffconcat version 1.0\n"
              "file 'C:/Frames/a.png'\n"
              "duration 0.04000000\n"
              "file 'C:/Frames/it'\\''s.png'\n");

    // Cyrillic "кадр" and a clapper-board emoji, as UTF-8 bytes: passed through untouched.
    const std::string cyrillic = "C:\\\xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80\\f_01.png";
    const std::string emoji = "C:\\\xF0\x9F\x8E\xAC\\'quoted'.png";
    // Only separators and apostrophes change; multi-byte UTF-8 sequences are copied byte for byte.
    EXPECT_EQ(FrameListText({cyrillic, emoji}, FrameDuration(L"30")),
              kHeader +
                  "file 'C:/\xD0\xBA\xD0\xB0\xD0\xB4\xD1\x80/f_01.png'\n"
                  "duration 0.03333333\n"
                  "file 'C:/\xF0\x9F\x8E\xAC/'\\''quoted'\\''.png'\n");
}

TEST(FrameListText, OneOrNoPaths) {
    // A single path gets no duration line, since a duration only comes before a following file.
    EXPECT_EQ(FrameListText({"C:\\only.png"}, FrameDuration(L"24")), kHeader + "file 'C:/only.png'\n");
    // A path that could not be converted arrives empty and stays an empty name.
    EXPECT_EQ(FrameListText({""}, FrameDuration(L"24")), kHeader + "file ''\n");
    // An empty list still writes the header.
    EXPECT_EQ(FrameListText({}, FrameDuration(L"24")), kHeader);
}

// A user locale with a decimal comma must not reach the file. Needs such a
// locale on the machine; without one the test says so and skips.
TEST(FrameListText, DecimalPointIgnoresTheLocale) {
    // The name is copied into a std::string because the buffer setlocale returns may be
    // overwritten by the calls below.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales) {
        // setlocale returns null for a locale that is not installed; only a locale whose decimal
        // point is not '.' is kept.
        if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] != '.') {
            chosen = name;
            break;
        }
    }
    if (!chosen) {
        // The locale is restored before skipping so later tests run with the numeric locale they
        // started with.
        std::setlocale(LC_NUMERIC, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    const std::string text = TwoFrames(FrameDuration(L"24000/1001"));
    // The locale is restored before the assertion, so the restore happens whatever the comparison
    // shows.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, TwoFramesExpected("0.04170833")) << chosen;
}

}  // namespace
