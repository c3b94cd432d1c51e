// The Windows release files as a user meets them: the installer run
// silently (installed, updated over a running copy, uninstalled) and the
// portable zip run from the folder it unpacked into. Run by run-windows-tests
// in a Wine prefix of its own.
//
// KADRIX_SETUP         the setup.exe
// KADRIX_PORTABLE_DIR  the folder the zip unpacked into
// KADRIX_VERSION       the version the files carry ("2.0.0")
// KADRIX_TEST_FRAME    one frame of a 120-frame sequence "demo"
// KADRIX_TEST_OUTPUT   where the registry as `reg query` printed it is kept
// KADRIX_USER_README   packaging/README-user.txt, which ships as README.txt
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <commdlg.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Environment.h"
#include "driver/KadrixWindow.h"
#include "driver/Processes.h"
#include "driver/SaveDialog.h"
#include "driver/Screenshot.h"
#include "driver/Wait.h"
#include "driver/WindowQuery.h"
#include "export/CapturedRun.h"

using namespace e2e;

namespace {

const wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KadrixV2";
const wchar_t kUninstallRoot[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const wchar_t kAppKey[] = L"Software\\Classes\\Applications\\KadrixV2.exe";
constexpr DWORD kInstallTimeoutMs = 120000;
constexpr DWORD kStartTimeoutMs = 30000;

std::wstring Version() { return EnvironmentValue(L"KADRIX_VERSION"); }
std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

std::wstring KnownFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? path : L"";
}
std::wstring InstallFolder() { return KnownFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Kadrix v2"; }
std::wstring Shortcut() { return KnownFolder(CSIDL_PROGRAMS) + L"\\Kadrix v2.lnk"; }
std::wstring AppDataSettings() { return KnownFolder(CSIDL_APPDATA) + L"\\Kadrix\\v2_settings.ini"; }

std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.insert(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool KeyExists(const wchar_t* key) {
    HKEY opened;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// A string value of HKCU; present false when the value is not there.
struct StringValue {
    bool present = false;
    std::wstring text;
};
StringValue ReadString(const wchar_t* key, const wchar_t* name) {
    StringValue value;
    wchar_t buffer[4096] = {};
    DWORD size = sizeof(buffer);
    value.present = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                 nullptr, buffer, &size) == ERROR_SUCCESS;
    if (value.present) value.text = buffer;
    return value;
}

// The installs whose entry in Apps & Features is named "Kadrix v2".
int EntriesNamedKadrix() {
    HKEY root;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallRoot, 0, KEY_READ, &root) != ERROR_SUCCESS) return 0;
    int count = 0;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        if (RegEnumKeyExW(root, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        const std::wstring sub = std::wstring(kUninstallRoot) + L"\\" + name;
        if (ReadString(sub.c_str(), L"DisplayName").text == L"Kadrix v2") ++count;
    }
    RegCloseKey(root);
    return count;
}

// What `reg query KEY /s` prints, kept for the release notes and read back
// into key -> value name -> "TYPE data".
using RegistryDump = std::map<std::wstring, std::map<std::wstring, std::wstring>>;
struct RegQuery {
    std::string printed;
    RegistryDump values;
};
RegQuery QueryRegistry(const std::wstring& key) {
    RegQuery query;
    const CapturedRun run = RunCapturingOutput(L"reg.exe query " + Quoted(L"HKCU\\" + key) + L" /s", 30000, 1 << 20);
    query.printed = run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::wstring current;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("HKEY_", 0) == 0) {
            current.assign(line.begin(), line.end());
            query.values[current];
            continue;
        }
        if (line.rfind("    ", 0) != 0) continue;
        // "    name    TYPE    data": the fields are four blanks apart.
        std::vector<std::string> fields;
        for (size_t at = 4; at <= line.size();) {
            const size_t next = line.find("    ", at);
            fields.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos) break;
            at = next + 4;
        }
        if (fields.size() < 2) continue;
        const std::string data = fields.size() > 2 ? fields[2] : "";
        const std::string typed = fields[1] + " " + data;
        query.values[current][std::wstring(fields[0].begin(), fields[0].end())] = std::wstring(typed.begin(), typed.end());
    }
    return query;
}

void KeepForNotes(const std::string& title, const std::string& text) {
    std::ofstream out(Narrow(TestOutputFolder() + L"\\registry.txt"), std::ios::app | std::ios::binary);
    out << "== " << title << "\r\n" << text << "\r\n";
}

// A number the program wrote into a settings file; -1 when it is not there.
int StoredNumber(const std::wstring& path, const wchar_t* key) {
    // The profile functions keep files in a cache; another process wrote it.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
    return static_cast<int>(GetPrivateProfileIntW(L"settings", key, -1, path.c_str()));
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(Narrow(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program of the release and waits for its ending.
struct Ended {
    bool ok = false;
    DWORD code = 0;
    std::string why;
};
Ended RunToEnd(const std::wstring& exe, const std::wstring& arguments, DWORD timeoutMs) {
    std::wstring error;
    ChildProcess process = StartProgram(exe, arguments, L"", &error);
    if (!process.Valid()) return {false, 0, "could not start " + Narrow(exe) + ": " + Narrow(error)};
    const auto code = process.WaitForExit(timeoutMs);
    if (!code) return {false, 0, Narrow(exe) + " " + Narrow(arguments) + " still ran after " + std::to_string(timeoutMs) + " ms"};
    return {true, *code, ""};
}

// The window opens the sequence of a frame named on its command line.
testing::AssertionResult OpensFrame(ChildProcess& process, const std::wstring& exe) {
    std::wstring error;
    process = StartProgram(exe, Quoted(EnvironmentValue(L"KADRIX_TEST_FRAME")), L"", &error);
    if (!process.Valid()) return testing::AssertionFailure() << "could not start " << Narrow(exe) << ": " << Narrow(error);
    HWND window = WaitForMainWindow(process.Id(), kStartTimeoutMs);
    if (!window) return testing::AssertionFailure() << Narrow(exe) << " showed no window in " << kStartTimeoutMs << " ms";
    const std::wstring expected = L"Kadrix v2 \u2014 demo (120 frames)";
    std::wstring seen;
    if (WaitUntil([&] { return (seen = TextOf(window)) == expected; }, 15000, 50)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window's title stayed \"" << Narrow(seen) << "\", not \"" << Narrow(expected)
                                       << "\": the frame on the command line was not opened";
}

// kadrix.exe --version prints the one version; both programs' version
// resources carry it too.
void ExpectVersionEverywhere(const std::wstring& folder) {
    const CapturedRun run = RunCapturingOutput(Quoted(folder + L"\\kadrix.exe") + L" --version", 60000, 4096);
    EXPECT_TRUE(run.started && run.exitCode == 0) << "kadrix.exe --version: exit code " << run.exitCode;
    std::string printed = run.output;
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r')) printed.pop_back();
    EXPECT_EQ(printed, "kadrix " + Narrow(Version()));
    for (const wchar_t* program : {L"KadrixV2.exe", L"kadrix.exe"}) {
        const std::wstring path = folder + L"\\" + program;
        DWORD ignored = 0;
        std::vector<BYTE> block(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        wchar_t* text = nullptr;
        UINT length = 0;
        const bool read = !block.empty() && GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()) &&
                          VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                                         reinterpret_cast<void**>(&text), &length);
        ASSERT_TRUE(read) << Narrow(path) << " has no version resource";
        EXPECT_EQ(std::wstring(text), Version() + L".0") << Narrow(path);
    }
}

// An install left by an earlier run that failed half-way is removed first,
// so that every run starts from a machine without the program.
void RemoveEarlierInstall() {
    const StringValue quiet = ReadString(kUninstallKey, L"QuietUninstallString");
    if (!quiet.present) return;
    const std::wstring exe = InstallFolder() + L"\\uninstall.exe";
    RunToEnd(exe, L"/S /REMOVESETTINGS", kInstallTimeoutMs);
    WaitUntil([] { return !KeyExists(kUninstallKey) && !PathExists(InstallFolder()); }, kInstallTimeoutMs, 200);
}

// A registry value of HKCU exactly as stored: its type and its bytes.
struct RawValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    bool operator==(const RawValue& other) const {
        return present == other.present && type == other.type && bytes == other.bytes;
    }
};
RawValue ReadRaw(const wchar_t* key, const wchar_t* name) {
    RawValue value;
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.bytes.resize(size);
    value.present = RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &value.type, value.bytes.data(),
                                 &size) == ERROR_SUCCESS;
    value.bytes.resize(size);
    return value;
}
bool WriteRaw(const wchar_t* key, const wchar_t* name, const RawValue& value) {
    HKEY opened;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status = value.present ? RegSetValueExW(opened, name, 0, value.type, value.bytes.data(),
                                                       static_cast<DWORD>(value.bytes.size()))
                                      : RegDeleteValueW(opened, name);
    RegCloseKey(opened);
    return status == ERROR_SUCCESS || (!value.present && status == ERROR_FILE_NOT_FOUND);
}
RawValue ExpandableText(const std::wstring& text) {
    RawValue value;
    value.present = true;
    value.type = REG_EXPAND_SZ;
    const BYTE* first = reinterpret_cast<const BYTE*>(text.c_str());
    value.bytes.assign(first, first + (text.size() + 1) * sizeof(wchar_t));
    return value;
}
std::string Shown(const RawValue& value) {
    if (!value.present) return "(no value)";
    std::wstring text(reinterpret_cast<const wchar_t*>(value.bytes.data()), value.bytes.size() / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return "type " + std::to_string(value.type) + ", " + std::to_string(text.size()) + " characters: " + Narrow(text);
}

// A user's PATH of at least the given length: the kinds of entries Windows
// users have (an unexpanded variable, a quoted folder, an empty entry) and
// numbered ones up to the length.
std::wstring UserPath(size_t length) {
    std::wstring path = L"%SystemRoot%\\system32;\"C:\\Program Files\\Quoted Tools\";;C:\\Tools";
    for (int i = 0; path.size() < length; ++i) path += L";C:\\Tools\\entry-" + std::to_wstring(i) + L"\\bin";
    return path;
}

class Installer : public testing::Test {
protected:
    void TearDown() override { TerminateStartedPrograms(); }
};

TEST_F(Installer, InstallsPerUserUpdatesOverARunningCopyAndUninstallsKeepingTheSettings) {
    RemoveEarlierInstall();
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "an earlier install could not be removed";
    const std::wstring setup = EnvironmentValue(L"KADRIX_SETUP");
    const std::wstring folder = InstallFolder();
    const StringValue pathBefore = ReadString(L"Environment", L"Path");

    // The user's settings from an earlier time: theme 2 (Retro).
    CreateDirectoryW((KnownFolder(CSIDL_APPDATA) + L"\\Kadrix").c_str(), nullptr);
    DeleteFileW(AppDataSettings().c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(L"settings", L"theme", L"2", AppDataSettings().c_str()));
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, AppDataSettings().c_str());

    // --- First install ----------------------------------------------------
    Ended install = RunToEnd(setup, L"/S", kInstallTimeoutMs);
    ASSERT_TRUE(install.ok) << install.why;
    ASSERT_EQ(install.code, 0u) << "the installer failed";
    const std::set<std::wstring> installed = {L"KadrixV2.exe", L"kadrix.exe", L"README.txt", L"LICENSE.txt",
                                              L"THIRD-PARTY-NOTICES.txt", L"uninstall.exe"};
    EXPECT_EQ(FilesIn(folder), installed) << "in " << Narrow(folder);
    EXPECT_TRUE(ReadAll(folder + L"\\README.txt") == ReadAll(EnvironmentValue(L"KADRIX_USER_README")))
        << "README.txt is not packaging/README-user.txt";
    EXPECT_TRUE(PathExists(Shortcut())) << Narrow(Shortcut());
    EXPECT_EQ(ReadString(L"Environment", L"Path").text, pathBefore.text) << "PATH changed without being asked";

    const RegQuery entry = QueryRegistry(kUninstallKey);
    const RegQuery openWith = QueryRegistry(kAppKey);
    KeepForNotes("reg query HKCU\\" + Narrow(kUninstallKey) + " /s", entry.printed);
    KeepForNotes("reg query HKCU\\" + Narrow(kAppKey) + " /s", openWith.printed);
    const std::wstring uninstallKey = std::wstring(L"HKEY_CURRENT_USER\\") + kUninstallKey;
    const std::wstring exe = folder + L"\\KadrixV2.exe";
    const std::map<std::wstring, std::wstring> entryValues = {
        {L"DisplayName", L"REG_SZ Kadrix v2"},
        {L"DisplayVersion", L"REG_SZ " + Version()},
        {L"Publisher", L"REG_SZ Kadrix"},
        {L"DisplayIcon", L"REG_SZ " + exe + L",0"},
        {L"InstallLocation", L"REG_SZ " + folder},
        {L"UninstallString", L"REG_SZ \"" + folder + L"\\uninstall.exe\""},
        {L"QuietUninstallString", L"REG_SZ \"" + folder + L"\\uninstall.exe\" /S"},
        {L"NoModify", L"REG_DWORD 0x1"},
        {L"NoRepair", L"REG_DWORD 0x1"},
    };
    ASSERT_EQ(entry.values.count(uninstallKey), 1u) << entry.printed;
    for (const auto& [name, typed] : entryValues) {
        const auto& values = entry.values.at(uninstallKey);
        EXPECT_EQ(values.count(name) ? values.at(name) : L"(absent)", typed) << Narrow(name);
    }
    const auto& size = entry.values.at(uninstallKey);
    EXPECT_TRUE(size.count(L"EstimatedSize") && size.at(L"EstimatedSize").rfind(L"REG_DWORD 0x", 0) == 0 &&
                size.at(L"EstimatedSize") != L"REG_DWORD 0x0")
        << "no size for Apps & Features";

    const std::wstring app = std::wstring(L"HKEY_CURRENT_USER\\") + kAppKey;
    const RegistryDump expectedOpenWith = {
        {app, {{L"FriendlyAppName", L"REG_SZ Kadrix v2"}}},
        {app + L"\\DefaultIcon", {{L"(Default)", L"REG_SZ " + exe + L",0"}}},
        {app + L"\\shell", {}},
        {app + L"\\shell\\open", {}},
        {app + L"\\shell\\open\\command", {{L"(Default)", L"REG_SZ \"" + exe + L"\" \"%1\""}}},
        {app + L"\\SupportedTypes",
         {{L".png", L"REG_SZ "}, {L".jpg", L"REG_SZ "}, {L".jpeg", L"REG_SZ "}, {L".bmp", L"REG_SZ "},
          {L".tif", L"REG_SZ "}, {L".tiff", L"REG_SZ "}, {L".exr", L"REG_SZ "}, {L".tga", L"REG_SZ "}}},
    };
    EXPECT_EQ(openWith.values, expectedOpenWith) << openWith.printed;
    // Open with only: no image type is taken over.
    for (const wchar_t* type : {L".png", L".jpg", L".jpeg", L".bmp", L".tif", L".tiff", L".exr", L".tga"}) {
        const std::wstring key = std::wstring(L"Software\\Classes\\") + type;
        const StringValue owner = ReadString(key.c_str(), nullptr);
        EXPECT_TRUE(owner.text.find(L"Kadrix") == std::wstring::npos) << Narrow(type) << " opens with " << Narrow(owner.text);
    }

    ExpectVersionEverywhere(folder);
    ChildProcess running;
    ASSERT_TRUE(OpensFrame(running, exe));

    // --- The same again, over the running copy, now with the PATH ----------
    install = RunToEnd(setup, L"/S /ADDTOPATH", kInstallTimeoutMs);
    ASSERT_TRUE(install.ok) << install.why;
    EXPECT_EQ(install.code, 0u);
    const auto closed = running.WaitForExit(30000);
    EXPECT_TRUE(closed.has_value()) << "the running copy was not closed by the installer";
    EXPECT_EQ(closed.value_or(12345), 0u) << "the running copy did not end normally";
    EXPECT_EQ(FilesIn(folder), installed);
    EXPECT_EQ(EntriesNamedKadrix(), 1);
    const std::wstring path = ReadString(L"Environment", L"Path").text;
    EXPECT_EQ(path, pathBefore.text.empty() ? folder : pathBefore.text + L";" + folder);
    // The closed copy saved the settings where an installed copy keeps them.
    EXPECT_EQ(StoredNumber(AppDataSettings(), L"fps"), 3) << "the installed copy did not save into %APPDATA%\\Kadrix";
    EXPECT_EQ(StoredNumber(AppDataSettings(), L"theme"), 2) << "the installed copy did not read the user's settings";
    ASSERT_TRUE(OpensFrame(running, exe)) << "after the update";
    PostMessageW(WaitForMainWindow(running.Id(), kStartTimeoutMs), WM_CLOSE, 0, 0);
    ASSERT_TRUE(running.WaitForExit(30000).has_value());
    const std::string settingsBeforeUninstall = ReadAll(AppDataSettings());

    // --- Uninstall, as Apps & Features does it quietly ---------------------
    // The uninstaller starts a copy of itself from the temporary folder and
    // returns at once; that copy does the work.
    const Ended uninstall = RunToEnd(folder + L"\\uninstall.exe", L"/S", kInstallTimeoutMs);
    ASSERT_TRUE(uninstall.ok) << uninstall.why;
    // The folder is looked into only once the entry is gone, which the
    // uninstaller removes after the folder: a listing of ours open at the
    // moment it removes the folder would keep the folder there.
    const bool entryGone = WaitUntil([&] { return !KeyExists(kUninstallKey); }, kInstallTimeoutMs, 200);
    const std::set<std::wstring> left = FilesIn(folder);
    const bool gone = entryGone && left.empty() && !PathExists(folder);
    ASSERT_TRUE(gone) << "the uninstaller left " << left.size() << " files, the folder "
                      << (PathExists(folder) ? "there" : "gone") << ", its entry "
                      << (KeyExists(kUninstallKey) ? "there" : "gone");
    EXPECT_FALSE(KeyExists(kAppKey));
    EXPECT_FALSE(PathExists(Shortcut()));
    EXPECT_EQ(EntriesNamedKadrix(), 0);
    const StringValue pathAfter = ReadString(L"Environment", L"Path");
    EXPECT_EQ(pathAfter.present, pathBefore.present);
    EXPECT_EQ(pathAfter.text, pathBefore.text);
    EXPECT_EQ(ReadAll(AppDataSettings()), settingsBeforeUninstall) << "the user's settings were not kept";
    KeepForNotes("left in %APPDATA%\\Kadrix after the uninstall",
                 [] {
                     std::string names;
                     for (const auto& name : FilesIn(KnownFolder(CSIDL_APPDATA) + L"\\Kadrix")) names += Narrow(name) + "\r\n";
                     return names;
                 }());
}

// Install with /ADDTOPATH, install again plainly (as an update does), then
// uninstall, on PATHs shorter and longer than NSIS's 1,024-character
// strings: the folder is added once at the end and taken away again, every
// other byte and the value's type kept. A PATH with the folder on it already
// is the user's entry and stays.
TEST_F(Installer, AddsAndRemovesOnlyItsOwnPathEntryWhateverThePathsLength) {
    RemoveEarlierInstall();
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "an earlier install could not be removed";
    const std::wstring setup = EnvironmentValue(L"KADRIX_SETUP");
    const std::wstring folder = InstallFolder();
    const RawValue usersPath = ReadRaw(L"Environment", L"Path");
    const struct {
        const char* what;
        std::wstring path;
        bool ours;  // whether the installer puts the entry there
    } cases[] = {
        {"100 characters", UserPath(100), true},
        {"900 characters", UserPath(900), true},
        {"1,300 characters", UserPath(1300), true},
        {"5,000 characters", UserPath(5000), true},
        {"1,300 characters with the folder on it already", UserPath(1300) + L";" + folder + L"\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RawValue before = ExpandableText(c.path);
        ASSERT_TRUE(WriteRaw(L"Environment", L"Path", before));
        const RawValue installed = ExpandableText(c.ours ? c.path + L";" + folder : c.path);

        for (const wchar_t* arguments : {L"/S /ADDTOPATH", L"/S"}) {
            const Ended install = RunToEnd(setup, arguments, kInstallTimeoutMs);
            ASSERT_TRUE(install.ok) << install.why;
            EXPECT_EQ(install.code, 0u) << Narrow(arguments);
            const RawValue after = ReadRaw(L"Environment", L"Path");
            EXPECT_TRUE(after == installed) << Narrow(arguments) << ": PATH is " << Shown(after);
        }

        const Ended uninstall = RunToEnd(folder + L"\\uninstall.exe", L"/S", kInstallTimeoutMs);
        ASSERT_TRUE(uninstall.ok) << uninstall.why;
        ASSERT_TRUE(WaitUntil([&] { return !KeyExists(kUninstallKey); }, kInstallTimeoutMs, 200)) << "not uninstalled";
        const RawValue after = ReadRaw(L"Environment", L"Path");
        EXPECT_TRUE(after == before) << "after the uninstall PATH is " << Shown(after);
    }
    WriteRaw(L"Environment", L"Path", usersPath);
}

// A PATH the folder would make longer than Windows reads is refused: the
// silent install says so with its exit code, installs the program all the
// same and leaves PATH as it was, and so does the uninstall.
TEST_F(Installer, LeavesAPathItCannotExtendAsItWasAndSaysSo) {
    RemoveEarlierInstall();
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "an earlier install could not be removed";
    const RawValue usersPath = ReadRaw(L"Environment", L"Path");
    const RawValue full = ExpandableText(UserPath(32767 - InstallFolder().size()));
    ASSERT_TRUE(WriteRaw(L"Environment", L"Path", full));

    const Ended install = RunToEnd(EnvironmentValue(L"KADRIX_SETUP"), L"/S /ADDTOPATH", kInstallTimeoutMs);
    ASSERT_TRUE(install.ok) << install.why;
    EXPECT_NE(install.code, 0u) << "a PATH that could not be changed was reported as done";
    EXPECT_TRUE(ReadRaw(L"Environment", L"Path") == full) << "PATH is " << Shown(ReadRaw(L"Environment", L"Path"));
    EXPECT_TRUE(PathExists(InstallFolder() + L"\\KadrixV2.exe"));
    EXPECT_FALSE(ReadString(kUninstallKey, L"AddedToPath").present) << "an entry that was not added is recorded";

    RunToEnd(InstallFolder() + L"\\uninstall.exe", L"/S", kInstallTimeoutMs);
    ASSERT_TRUE(WaitUntil([&] { return !KeyExists(kUninstallKey); }, kInstallTimeoutMs, 200)) << "not uninstalled";
    EXPECT_TRUE(ReadRaw(L"Environment", L"Path") == full);
    WriteRaw(L"Environment", L"Path", usersPath);
}

// Every text of a window and of all the windows inside it.
std::wstring AllTexts(HWND window) {
    std::wstring texts;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM into) {
            *reinterpret_cast<std::wstring*>(into) += TextOf(child) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::wstring WithoutAmpersands(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
    return text;
}

// The setup's own button (Next, Install, Finish: id 1) once it reads
// caption and can be pressed. Each page gives it another caption, so
// waiting for the next one never presses a page twice.
testing::AssertionResult PressWhenItReads(HWND setup, const std::wstring& caption) {
    std::wstring seen;
    const bool ready = WaitUntil(
        [&] {
            HWND button = GetDlgItem(setup, IDOK);
            seen = button ? WithoutAmpersands(TextOf(button)) : L"(none)";
            return button && IsWindowEnabled(button) && seen == caption;
        },
        kInstallTimeoutMs, 50);
    if (!ready) return testing::AssertionFailure() << "the setup's button read \"" << Narrow(seen) << "\", never \"" << Narrow(caption) << "\"";
    PressDialogButton(setup, IDOK);
    return testing::AssertionSuccess();
}

// Clicks through the setup as a user does and returns what its last page
// says, whose picture is kept in the output folder as pictureName; the
// program is not started from it.
std::wstring LastPageOfSetup(const std::wstring& setupExe, const std::wstring& pictureName) {
    std::wstring error;
    ChildProcess setup = StartProgram(setupExe, L"", L"", &error);
    if (!setup.Valid()) {
        ADD_FAILURE() << "could not start " << Narrow(setupExe) << ": " << Narrow(error);
        return L"";
    }
    // NSIS ends its caption with a blank.
    const std::wstring title = L"Kadrix v2 " + Version() + L" Setup ";
    HWND window = WaitForTopLevel(setup.Id(), L"#32770", title, kStartTimeoutMs);
    if (!window) {
        ADD_FAILURE() << "no window \"" << Narrow(title) << "\": " << DescribeTopLevels(setup.Id());
        return L"";
    }
    for (const wchar_t* caption : {L"I Agree", L"Next >", L"Install"}) {
        const testing::AssertionResult pressed = PressWhenItReads(window, caption);
        if (!pressed) {
            ADD_FAILURE() << pressed.message();
            return L"";
        }
    }
    std::wstring seen;
    const bool finished = WaitUntil(
        [&] {
            HWND button = GetDlgItem(window, IDOK);
            return button && WithoutAmpersands(TextOf(button)) == L"Finish" &&
                   (seen = AllTexts(window)).find(L"is installed in") != std::wstring::npos;
        },
        kInstallTimeoutMs, 50);
    if (!finished) {
        ADD_FAILURE() << "the last page did not come: " << Narrow(AllTexts(window));
        return L"";
    }
    CaptureClientSettled(window).SavePng(TestOutputFolder() + L"\\" + pictureName + L".png");
    struct Search {
        HWND found = nullptr;
    } search;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM into) {
            if (TextOf(child) == L"Start Kadrix v2") reinterpret_cast<Search*>(into)->found = child;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (search.found) SendWithin(search.found, BM_SETCHECK, BST_UNCHECKED, 0);
    PressDialogButton(window, IDOK);
    EXPECT_TRUE(setup.WaitForExit(kInstallTimeoutMs).has_value()) << "the setup did not end after Finish";
    return seen;
}

// The last page names the FFmpeg the program will run and no other: one
// beside the setup (where the program never looks) is not named, one chosen
// in Options is.
TEST_F(Installer, LastPageNamesOnlyTheFfmpegTheProgramWillFind) {
    RemoveEarlierInstall();
    ASSERT_FALSE(KeyExists(kUninstallKey)) << "an earlier install could not be removed";
    const std::wstring work = TestOutputFolder() + L"\\last-page";
    const std::wstring besideSetup = work + L"\\downloads";
    const std::wstring chosenFolder = work + L"\\tools";
    for (const std::wstring& folder : {work, besideSetup, chosenFolder}) CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring standIn = EnvironmentValue(L"KADRIX_PORTABLE_DIR") + L"\\kadrix.exe";
    const std::wstring setupCopy = besideSetup + L"\\setup.exe";
    const std::wstring chosen = chosenFolder + L"\\ffmpeg.exe";
    ASSERT_TRUE(CopyFileW(EnvironmentValue(L"KADRIX_SETUP").c_str(), setupCopy.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(standIn.c_str(), (besideSetup + L"\\ffmpeg.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(standIn.c_str(), chosen.c_str(), FALSE));
    const std::wstring settings = AppDataSettings();

    const struct {
        const char* what;
        const wchar_t* picture;
        const wchar_t* chosenInOptions;
        std::wstring says;
        std::wstring never;
    } cases[] = {
        {"ffmpeg.exe beside the setup only", L"setup-last-page-none-found", nullptr, L"found no ffmpeg.exe", besideSetup},
        {"ffmpeg.exe chosen in Options", L"setup-last-page-chosen", chosen.c_str(), L"It will use this FFmpeg: " + chosen, besideSetup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each uninstall below takes the settings folder with it.
        CreateDirectoryW((KnownFolder(CSIDL_APPDATA) + L"\\Kadrix").c_str(), nullptr);
        ASSERT_TRUE(WritePrivateProfileStringW(L"settings", L"ffmpegPath", c.chosenInOptions, settings.c_str()) ||
                    !c.chosenInOptions);
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, settings.c_str());
        const std::wstring page = LastPageOfSetup(setupCopy, c.picture);
        EXPECT_NE(page.find(c.says), std::wstring::npos) << Narrow(page);
        EXPECT_EQ(page.find(c.never), std::wstring::npos) << Narrow(page);
        RemoveEarlierInstall();
    }
    WritePrivateProfileStringW(L"settings", L"ffmpegPath", nullptr, settings.c_str());
    TerminateStartedPrograms();
}

TEST(PortableZip, RunsFromItsFolderKeepsItsSettingsThereAndRegistersNothing) {
    const std::wstring folder = EnvironmentValue(L"KADRIX_PORTABLE_DIR");
    const std::set<std::wstring> files = {L"KadrixV2.exe",  L"kadrix.exe", L"README.txt", L"LICENSE.txt",
                                          L"THIRD-PARTY-NOTICES.txt", L"portable.txt"};
    ASSERT_EQ(FilesIn(folder), files) << "in " << Narrow(folder);
    const std::string appDataBefore = ReadAll(AppDataSettings());

    ExpectVersionEverywhere(folder);
    ChildProcess running;
    ASSERT_TRUE(OpensFrame(running, folder + L"\\KadrixV2.exe"));
    PostMessageW(WaitForMainWindow(running.Id(), kStartTimeoutMs), WM_CLOSE, 0, 0);
    ASSERT_EQ(running.WaitForExit(30000).value_or(12345), 0u) << "the portable copy did not end normally";
    TerminateStartedPrograms();

    EXPECT_EQ(StoredNumber(folder + L"\\v2_settings.ini", L"fps"), 3) << "the portable copy kept no settings beside itself";
    EXPECT_EQ(ReadAll(AppDataSettings()), appDataBefore) << "the portable copy wrote to %APPDATA%";
    EXPECT_FALSE(KeyExists(kUninstallKey));
    EXPECT_FALSE(KeyExists(kAppKey));
}

// portable.txt promises that the portable copy writes nothing elsewhere but
// what Windows' own file dialogs keep. What a save dialog keeps is seen here
// on one of this process's own (the program's dialogs are the same common
// dialog), and every key it records into must be named there.
TEST(PortableZip, SaysWhereWindowsFileDialogsRecordTheirFolders) {
    const std::wstring comDlg = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32";
    const std::wstring saved = TestOutputFolder() + L"\\dialog-record.mp4";
    DeleteFileW(saved.c_str());
    const std::wstring title = L"Export Video (portable.txt)";
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            wchar_t file[MAX_PATH] = {};
            OPENFILENAMEW dialog = {};
            dialog.lStructSize = sizeof(dialog);
            dialog.lpstrFile = file;
            dialog.nMaxFile = MAX_PATH;
            dialog.lpstrTitle = static_cast<const wchar_t*>(parameter);
            dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
            return GetSaveFileNameW(&dialog) ? 1 : 0;
        },
        const_cast<wchar_t*>(title.c_str()), 0, nullptr);
    ASSERT_NE(thread, nullptr);
    HWND dialog = WaitForTopLevel(GetCurrentProcessId(), L"#32770", title, kStartTimeoutMs);
    ASSERT_NE(dialog, nullptr) << DescribeTopLevels(GetCurrentProcessId());
    ASSERT_TRUE(SetDialogFileName(dialog, saved));
    EXPECT_TRUE(ConfirmSaveDialog(dialog, IDYES, kStartTimeoutMs));
    WaitForSingleObject(thread, kStartTimeoutMs);
    CloseHandle(thread);

    std::vector<std::wstring> recorded;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, comDlg.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD length = 256;
            if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            recorded.push_back(name);
        }
        RegCloseKey(key);
    }
    ASSERT_FALSE(recorded.empty()) << "the save dialog recorded nothing under HKCU\\" << Narrow(comDlg);
    const std::string told = ReadAll(EnvironmentValue(L"KADRIX_PORTABLE_DIR") + L"\\portable.txt");
    EXPECT_NE(told.find("HKEY_CURRENT_USER\\" + Narrow(comDlg)), std::string::npos) << told;
    for (const std::wstring& name : recorded)
        EXPECT_NE(told.find(Narrow(name)), std::string::npos) << "portable.txt does not name " << Narrow(name) << ":\n" << told;
}

}  // namespace
