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
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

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

}  // namespace
