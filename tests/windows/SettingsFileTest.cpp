/*
 * Tests the settings file: where SettingsFilePath puts it, how LoadSettings reads and range-checks
 * the [settings] keys, and how SaveSettings writes them. A global GoogleTest environment first
 * points the user's roaming application-data folder at a fresh temporary folder through the
 * shell-folder registry values. It makes the first path resolution right after that redirect, and
 * when the run ends it restores the values and deletes the folder. Every SettingsFile test starts
 * with no file, writes keys through the profile API, and flushes the profile cache between writing
 * and reading so that each side sees the file as it is on disk.
 */
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../SettingsSamples.h"
#include "TestFiles.h"
#include "app/SettingsFile.h"

namespace {

// Both keys carry an AppData value. Both are redirected and both are restored, so they agree
// during the run and after it.
const wchar_t kUserShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
const wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

bool FolderExists(const std::wstring& folder) {
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}


// The profile functions may keep a parsed copy of the file; drop it before
// the file is changed behind their back.
void FlushProfileCache(const std::wstring& path) {
    // With a null section, key and value, the call writes nothing and only flushes the copy cached
    // for this file.
    WritePrivateProfileStringW(NULL, NULL, NULL, path.c_str());
}

// One registry value, kept as raw bytes so REG_EXPAND_SZ goes back unexpanded.
struct RegistryValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

// First asks for the size, then reads into a buffer of that size, then trims to the byte count
// actually returned. A missing key or value leaves present false, which WriteRegistryValue later
// turns into a delete.
RegistryValue ReadRegistryValue(const wchar_t* subkey, const wchar_t* name) {
    RegistryValue value;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, NULL, &value.type, NULL, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        value.present = RegQueryValueExW(key, name, NULL, &value.type,
                                         value.data.data(), &size) == ERROR_SUCCESS;
        value.data.resize(size);
    }
    RegCloseKey(key);
    return value;
}

bool WriteRegistryValue(const wchar_t* subkey, const wchar_t* name, const RegistryValue& value) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL)
        != ERROR_SUCCESS)
        return false;
    // An absent value is restored by deleting it, and a value that is already gone counts as
    // success.
    LONG result = value.present
        ? RegSetValueExW(key, name, 0, value.type, value.data.data(),
                         static_cast<DWORD>(value.data.size()))
        : RegDeleteValueW(key, name);
    RegCloseKey(key);
    return result == ERROR_SUCCESS || (!value.present && result == ERROR_FILE_NOT_FOUND);
}

// The data is the UTF-16 text plus its terminating null. For example, a 4-character path becomes
// (4 + 1) × 2 = 10 bytes.
RegistryValue StringValue(DWORD type, const std::wstring& text) {
    RegistryValue value;
    value.present = true;
    value.type = type;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
    return value;
}

// Points the roaming application-data folder at a fresh temporary folder for
// the whole run, so the settings file is never the real user's. Because the
// settings path is resolved once per process, the very first resolution
// happens here, right after the redirect, and what it did is kept for the
// test that checks it.
struct AppDataRedirect : ::testing::Environment {
    std::wstring folder;
    RegistryValue savedUserShellFolder;
    RegistryValue savedShellFolder;
    bool redirected = false;

    bool kadrixFolderBeforeFirstCall = false;
    std::wstring firstCallPath;
    bool kadrixFolderAfterFirstCall = false;

    void SetUp() override {
        wchar_t temp[MAX_PATH] = {};
        ASSERT_NE(0u, GetTempPathW(MAX_PATH, temp));
        // Tries up to 100 names built from the process id and attempt number, and takes the first
        // one CreateDirectoryW makes new, so a leftover folder is never reused.
        for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
            const std::wstring candidate = std::wstring(temp) + L"kadrix-settings-" +
                std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
            if (CreateDirectoryW(candidate.c_str(), NULL))
                folder = candidate;
        }
        ASSERT_FALSE(folder.empty()) << "no temporary folder could be made";

        savedUserShellFolder = ReadRegistryValue(kUserShellFolders, L"AppData");
        savedShellFolder = ReadRegistryValue(kShellFolders, L"AppData");
        // redirected is set before the writes, so TearDown restores the values even if only one
        // write went through.
        redirected = true;
        ASSERT_TRUE(WriteRegistryValue(kUserShellFolders, L"AppData",
                                       StringValue(REG_EXPAND_SZ, folder)));
        ASSERT_TRUE(WriteRegistryValue(kShellFolders, L"AppData", StringValue(REG_SZ, folder)));

        const std::wstring kadrixFolder = folder + L"\\Kadrix";
        // Records whether the application folder exists just before and just after the first
        // SettingsFilePath call. Later calls no longer resolve, so only this moment can show it.
        kadrixFolderBeforeFirstCall = FolderExists(kadrixFolder);
        firstCallPath = SettingsFilePath();
        kadrixFolderAfterFirstCall = FolderExists(kadrixFolder);
    }

    void TearDown() override {
        if (redirected) {
            WriteRegistryValue(kUserShellFolders, L"AppData", savedUserShellFolder);
            WriteRegistryValue(kShellFolders, L"AppData", savedShellFolder);
        }
        if (!folder.empty()) {
            // Flushes the profile cache for the settings file before its folder is deleted.
            FlushProfileCache(folder + L"\\Kadrix\\v2_settings.ini");
            RemoveTree(folder);
        }
    }
};

// Registered during static initialisation so that GoogleTest runs SetUp before any test.
// GoogleTest owns the environment, so the pointer stays valid for the whole run.
AppDataRedirect* const appData =
    static_cast<AppDataRedirect*>(::testing::AddGlobalTestEnvironment(new AppDataRedirect));

std::wstring KadrixFolder() {
    return appData->folder + L"\\Kadrix";
}


// Walks the null-separated strings until the returned length is reached or an empty string is
// found. For example, "a=1\0b=2\0\0" gives {"a=1", "b=2"}.
std::vector<std::wstring> SplitDoubleNulList(const std::vector<wchar_t>& buffer, DWORD length) {
    std::vector<std::wstring> items;
    for (DWORD at = 0; at < length && buffer[at] != L'\0';) {
        items.emplace_back(&buffer[at]);
        at += static_cast<DWORD>(items.back().size()) + 1;
    }
    return items;
}

std::vector<std::wstring> ReadSection(const std::wstring& path) {
    // 4096 characters are enough for the small sections written here.
    std::vector<wchar_t> buffer(4096);
    const DWORD length = GetPrivateProfileSectionW(
        L"settings", buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    return SplitDoubleNulList(buffer, length);
}

std::vector<std::wstring> ReadSectionNames(const std::wstring& path) {
    std::vector<wchar_t> buffer(4096);
    const DWORD length = GetPrivateProfileSectionNamesW(
        buffer.data(), static_cast<DWORD>(buffer.size()), path.c_str());
    return SplitDoubleNulList(buffer, length);
}

TEST(SettingsFilePath, IsUnderTheRoamingAppDataFolder) {
    wchar_t resolved[MAX_PATH] = {};
    ASSERT_EQ(S_OK, SHGetFolderPathW(NULL, CSIDL_APPDATA, NULL, 0, resolved));
    EXPECT_EQ(appData->folder, resolved) << "the application-data redirect did not take";
    EXPECT_EQ(KadrixFolder() + L"\\v2_settings.ini", SettingsFilePath());
}

TEST(SettingsFilePath, IsResolvedOnceAndOnlyThenMakesTheFolder) {
    EXPECT_FALSE(appData->kadrixFolderBeforeFirstCall);
    EXPECT_TRUE(appData->kadrixFolderAfterFirstCall);
    EXPECT_EQ(KadrixFolder() + L"\\v2_settings.ini", appData->firstCallPath);

    // Flushes the cache, deletes the folder, then calls SettingsFilePath again. If that call
    // resolved the path again, it would recreate the folder.
    FlushProfileCache(appData->firstCallPath);
    RemoveTree(KadrixFolder());
    ASSERT_FALSE(FolderExists(KadrixFolder()));
    const std::wstring secondCallPath = SettingsFilePath();
    const bool recreated = FolderExists(KadrixFolder());
    // The folder is put back whatever the outcome, so the fixtures that follow find it.
    CreateDirectoryW(KadrixFolder().c_str(), NULL);  // the other tests need it

    EXPECT_EQ(appData->firstCallPath, secondCallPath);
    EXPECT_FALSE(recreated) << "a later call touched the file system again";
}

// Each test starts without a settings file, the state of a first run.
class SettingsFile : public ::testing::Test {
protected:
    std::wstring path;

    void SetUp() override {
        path = SettingsFilePath();
        // The folder may have been removed by the resolution test, so it is made again before each
        // test.
        CreateDirectoryW(KadrixFolder().c_str(), NULL);
        RemoveFile();
    }
    void TearDown() override { RemoveFile(); }

    void RemoveFile() {
        FlushProfileCache(path);
        DeleteFileW(path.c_str());
    }

    // Writes each key through the profile API, then flushes the cache so that LoadSettings reads
    // the file from disk.
    void Store(const std::vector<std::pair<const wchar_t*, const wchar_t*>>& entries) {
        for (const auto& entry : entries)
            ASSERT_TRUE(WritePrivateProfileStringW(L"settings", entry.first, entry.second,
                                                   path.c_str()));
        FlushProfileCache(path);
    }
};

struct LoadCase {
    const char* name;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> stored;
    std::vector<int64_t> loaded;  // fps quality codec preset format gpu alpha start end theme done
};

TEST_F(SettingsFile, LoadReadsStoredValuesAndResetsTheOnesOutOfRange) {
    // Each case lists the stored keys and the eleven values that AllFields returns afterwards. The
    // range fields stay 17 and 42 in every row because they are never read from the file. Values
    // just outside the allowed range fall back to the defaults; for example, fps 12 becomes 3.
    // Non-numeric text reads as 0, and since 0 is in range it is kept, even for fps and
    // showExportDone.
    const LoadCase cases[] = {
        { "no file gives the defaults", {},
          { 3, 2, 0, 5, 0, 0, 0, 17, 42, 0, 1 } },
        { "every field at its last valid value",
          { { L"fps", L"11" }, { L"quality", L"4" }, { L"codec", L"1" }, { L"preset", L"8" },
            { L"format", L"2" }, { L"gpu", L"3" }, { L"alpha", L"3" }, { L"theme", L"3" },
            { L"showExportDone", L"0" } },
          { 11, 4, 1, 8, 2, 3, 3, 17, 42, 3, 0 } },
        { "every field just outside its values",
          { { L"fps", L"12" }, { L"quality", L"5" }, { L"codec", L"2" }, { L"preset", L"9" },
            { L"format", L"3" }, { L"gpu", L"4" }, { L"alpha", L"4" }, { L"theme", L"4" },
            { L"showExportDone", L"5" } },
          { 3, 2, 0, 5, 0, 0, 0, 17, 42, 0, 1 } },
        { "negative values",
          { { L"fps", L"-1" }, { L"quality", L"-1" }, { L"preset", L"-1" }, { L"alpha", L"-1" },
            { L"theme", L"-1" }, { L"showExportDone", L"-1" } },
          { 3, 2, 0, 5, 0, 0, 0, 17, 42, 0, 1 } },
        { "missing keys read as their defaults",
          { { L"codec", L"1" }, { L"gpu", L"2" } },
          { 3, 2, 1, 5, 0, 2, 0, 17, 42, 0, 1 } },
        { "text that is not a number reads as 0",
          { { L"fps", L"abc" }, { L"quality", L"abc" }, { L"codec", L"abc" },
            { L"preset", L"abc" }, { L"format", L"abc" }, { L"gpu", L"abc" },
            { L"alpha", L"abc" }, { L"theme", L"abc" }, { L"showExportDone", L"abc" } },
          { 0, 0, 0, 0, 0, 0, 0, 17, 42, 0, 0 } },
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no file, so keys stored by an earlier case cannot leak into it.
        RemoveFile();
        Store(c.stored);
        // Starting from non-default values means a field the loader skipped would show up as a
        // mismatch.
        AppSettings settings = NonDefaultSettings();

        LoadSettings(settings);

        EXPECT_EQ(c.loaded, AllFields(settings));
    }
}

TEST_F(SettingsFile, SaveWritesTheNineKeysInOrderAndLoadReadsThemBack) {
    AppSettings saved = NonDefaultSettings();
    saved.showExportDone = true;

    SaveSettings(saved);

    FlushProfileCache(path);
    // The expected lines are in the order SaveSettings must write them.
    const std::vector<std::wstring> expected = {
        L"fps=7", L"quality=4", L"codec=1", L"preset=0", L"format=2", L"gpu=3", L"alpha=3",
        L"theme=2", L"showExportDone=1" };
    EXPECT_EQ(expected, ReadSection(path));
    // Only the one [settings] section may exist.
    EXPECT_EQ(std::vector<std::wstring>{ L"settings" }, ReadSectionNames(path));

    AppSettings loaded;
    LoadSettings(loaded);
    loaded.rangeStart = saved.rangeStart;  // not stored, so not expected back
    loaded.rangeEnd = saved.rangeEnd;
    EXPECT_EQ(AllFields(saved), AllFields(loaded));
}

TEST_F(SettingsFile, SaveAfterLoadRewritesEveryKeyEvenWhenNothingChanged) {
    // showExportDone=5 is out of range and loads as 1, while theme 3 is kept.
    Store({ { L"theme", L"3" }, { L"showExportDone", L"5" } });
    AppSettings settings;
    LoadSettings(settings);
    settings.rangeStart = 100;
    settings.rangeEnd = 200;

    // Every key is written, defaults included, but the range values are not.
    SaveSettings(settings);

    FlushProfileCache(path);
    std::vector<std::wstring> lines = ReadSection(path);
    // The lines are sorted because this test checks content, not order.
    std::sort(lines.begin(), lines.end());
    const std::vector<std::wstring> expected = {
        L"alpha=0", L"codec=0", L"format=0", L"fps=3", L"gpu=0", L"preset=5", L"quality=2",
        L"showExportDone=1", L"theme=3" };
    EXPECT_EQ(expected, lines);
}

// The one text key: any character of a path survives the file, and with no
// FFmpeg chosen the key is not written at all, so the file reads as before.
TEST_F(SettingsFile, ChosenFfmpegPathKeepsEveryCharacterAndIsAbsentWhenNoneIsChosen) {
    AppSettings saved = NonDefaultSettings();
    // The path mixes Latin and CJK characters with a space, all of which must come back unchanged.
    saved.ffmpegPath = L"D:\\J\u00FCrgen\\\u52D5\u753B tools\\ffmpeg.exe";
    SaveSettings(saved);
    FlushProfileCache(path);
    const std::vector<std::wstring> lines = ReadSection(path);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(L"ffmpegPath=" + saved.ffmpegPath, lines.back()) << "the text key comes after the numbers";

    AppSettings loaded;
    LoadSettings(loaded);
    EXPECT_EQ(saved.ffmpegPath, loaded.ffmpegPath);
    loaded.rangeStart = saved.rangeStart;
    loaded.rangeEnd = saved.rangeEnd;
    EXPECT_EQ(AllFields(saved), AllFields(loaded)) << "the numbers around the text key";

    saved.ffmpegPath.clear();
    SaveSettings(saved);
    FlushProfileCache(path);
    // rfind with position 0 returns 0 only when the line starts with the key, and no line may do
    // so.
    for (const std::wstring& line : ReadSection(path)) EXPECT_NE(line.rfind(L"ffmpegPath=", 0), 0u) << "left: " << line.size();
    // A stale value must be cleared when the key is absent from the file.
    loaded.ffmpegPath = L"stale";
    LoadSettings(loaded);
    EXPECT_EQ(L"", loaded.ffmpegPath);
}

}  // namespace
