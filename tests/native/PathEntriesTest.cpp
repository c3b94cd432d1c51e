/*
 * Tests the PATH editing helpers, which return a PathChange holding an outcome (Changed, Unchanged
 * or Refused), the new value and, when refused, a reason. AddPathEntry appends one folder and
 * RemovePathEntry takes one back out. The cases check that an add followed by a remove restores
 * the exact characters, and that the folder is matched case-insensitively, with either slash,
 * quoted or with a trailing separator. Input that PATH cannot hold is refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "setuphelper/PathEntries.h"

namespace {

const std::wstring kFolder = L"C:\\Users\\ana\\AppData\\Local\\Programs\\Kadrix v2";

// A user's PATH of about the given length: numbered entries, with the kinds
// Windows users have (an expanded variable, a quoted folder, an empty entry).
std::wstring PathOfLength(size_t length) {
    std::wstring path = L"%SystemRoot%\\system32;\"C:\\Program Files\\Quoted\";;C:\\Tools";
    // Entries are appended until the value is at least `length` long, so it can overshoot by less
    // than one entry.
    for (int i = 0; path.size() < length; ++i) path += L";C:\\Tools\\entry-" + std::to_wstring(i) + L"\\bin";
    return path;
}

TEST(PathEntries, AddingThenRemovingGivesBackTheSameCharacters) {
    const struct {
        const char* what;
        std::wstring before;
    } cases[] = {
        {"absent or empty", L""},
        {"one entry", L"C:\\Tools"},
        {"ends with a separator", L"C:\\Tools;"},
        {"empty entries inside", L"C:\\A;;C:\\B"},
        {"100 characters", PathOfLength(100)},
        {"900 characters", PathOfLength(900)},
        {"1,300 characters", PathOfLength(1300)},
        {"5,000 characters", PathOfLength(5000)},
    };
    for (const auto& c : cases) {
        const PathChange added = AddPathEntry(c.before, kFolder);
        ASSERT_EQ(added.outcome, PathChange::Outcome::Changed) << c.what;
        // An empty PATH gets the folder alone, with no leading separator; any other value gets one
        // ";" and then the folder, even after an existing trailing ";".
        EXPECT_EQ(added.value, c.before.empty() ? kFolder : c.before + L";" + kFolder) << c.what;
        // Adding the same folder a second time reports Unchanged, so the entry is never
        // duplicated.
        EXPECT_EQ(AddPathEntry(added.value, kFolder).outcome, PathChange::Outcome::Unchanged) << c.what;
        const PathChange removed = RemovePathEntry(added.value, kFolder);
        ASSERT_EQ(removed.outcome, PathChange::Outcome::Changed) << c.what;
        // The removal must restore empty entries and trailing separators exactly as they were.
        EXPECT_EQ(removed.value, c.before) << c.what;
    }
}

TEST(PathEntries, RemovesOnlyTheEntryNamingTheFolder) {
    const struct {
        const char* what;
        std::wstring before;
        std::wstring after;
    } cases[] = {
        {"first of several", kFolder + L";C:\\Tools", L"C:\\Tools"},
        {"in the middle", L"C:\\A;" + kFolder + L";C:\\B", L"C:\\A;C:\\B"},
        {"other case, slashes, trailing separator", L"C:\\A;c:/users/ANA/appdata/local/programs/KADRIX V2\\", L"C:\\A"},
        {"quoted", L"C:\\A;\"" + kFolder + L"\"", L"C:\\A"},
        {"twice: the last one only", kFolder + L";C:\\A;" + kFolder, kFolder + L";C:\\A"},
        {"a longer folder that starts the same is another", L"C:\\A;" + kFolder + L" beta;" + kFolder,
         L"C:\\A;" + kFolder + L" beta"},
    };
    for (const auto& c : cases) {
        const PathChange removed = RemovePathEntry(c.before, kFolder);
        ASSERT_EQ(removed.outcome, PathChange::Outcome::Changed) << c.what;
        EXPECT_EQ(removed.value, c.after) << c.what;
    }
    // An entry that only begins with the folder's characters is a different folder, so nothing is
    // removed.
    EXPECT_EQ(RemovePathEntry(L"C:\\A;" + kFolder + L" beta", kFolder).outcome, PathChange::Outcome::Unchanged);
    EXPECT_EQ(RemovePathEntry(L"", kFolder).outcome, PathChange::Outcome::Unchanged);
}

TEST(PathEntries, ComparesLettersAsWindowsDoesBeyondAscii) {
    EXPECT_TRUE(SamePathEntry(L"C:\\Users\\J\u00D6RG\\\u0410\u041D\u042F", L"c:\\users\\j\u00F6rg\\\u0430\u043D\u044F"));
    // Letters differing only in case match, but "o" and "ö" stay different letters.
    EXPECT_FALSE(SamePathEntry(L"C:\\Users\\Jorg", L"C:\\Users\\J\u00F6rg"));
    // Two empty entries never count as the same folder.
    EXPECT_FALSE(SamePathEntry(L"", L""));
}

TEST(PathEntries, RefusesWhatPathCannotHold) {
    // `nearlyFull` already has at least the limit minus the folder's length, so the added ";" plus
    // the folder pushes it past kLongestEnvironmentValue.
    const std::wstring nearlyFull = PathOfLength(kLongestEnvironmentValue - kFolder.size());
    const struct {
        const char* what;
        std::wstring path;
        std::wstring folder;
    } cases[] = {
        {"longer than Windows reads", nearlyFull, kFolder},
        {"a separator in the folder", L"C:\\A", L"C:\\A;B"},
        {"a quote in the folder", L"C:\\A", L"C:\\\"A"},
        {"no folder", L"C:\\A", L""},
        {"a folder of separators only", L"C:\\A", L"\\\\"},
    };
    for (const auto& c : cases) {
        const PathChange added = AddPathEntry(c.path, c.folder);
        EXPECT_EQ(added.outcome, PathChange::Outcome::Refused) << c.what;
        EXPECT_FALSE(added.reason.empty()) << c.what;
    }
    // An empty folder is refused for removal too, even when PATH holds empty entries it could
    // otherwise match.
    EXPECT_EQ(RemovePathEntry(L"C:\\A;;", L"").outcome, PathChange::Outcome::Refused);
}

}  // namespace
