/*
 * Reads and writes the program's ini file, always in section "settings", through the Windows
 * profile functions at a path under this user's roaming application-data folder. Each read and
 * each write drops the profile cache for that path, so this process never works from a cached copy
 * the program has since changed.
 */
#include "driver/SettingsFile.h"

#include <windows.h>
#include <shlobj.h>

namespace e2e {

namespace {

std::wstring SettingsFolder() {
    wchar_t appData[MAX_PATH] = {};
    // On failure the folder is empty, and SettingsPath passes that on as an empty path.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData))) return {};
    return std::wstring(appData) + L"\\Kadrix";
}

// The profile functions keep files in a cache; the program writes the file
// from another process, so the cache is dropped before every use.
void ForgetCachedProfile(const std::wstring& path) { WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str()); }

}  // namespace

std::wstring SettingsPath() {
    const std::wstring folder = SettingsFolder();
    // Empty when the folder is unknown, rather than a bare file name that would land in the
    // current folder.
    return folder.empty() ? std::wstring() : folder + L"\\v2_settings.ini";
}

bool DeleteSettings() {
    const std::wstring path = SettingsPath();
    ForgetCachedProfile(path);
    // GetLastError is read only when DeleteFileW failed; a file or folder that is already absent
    // counts as deleted, so a test can start from no settings either way.
    return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

bool WriteSettings(const std::map<std::wstring, int>& values) {
    // Made first so the file can be created in it; the result is ignored, so a folder that already
    // exists is no failure.
    CreateDirectoryW(SettingsFolder().c_str(), nullptr);
    const std::wstring path = SettingsPath();
    bool written = true;
    for (const auto& [key, value] : values) {
        // written is on the right of && so every key is still written after one fails, and the
        // result is false if any failed; keys go in map order.
        written = WritePrivateProfileStringW(L"settings", key.c_str(), std::to_wstring(value).c_str(), path.c_str()) && written;
    }
    ForgetCachedProfile(path);
    return written;
}

bool WriteSettingText(const std::wstring& key, const std::wstring& value) {
    CreateDirectoryW(SettingsFolder().c_str(), nullptr);
    const std::wstring path = SettingsPath();
    const bool written = WritePrivateProfileStringW(L"settings", key.c_str(), value.c_str(), path.c_str()) != FALSE;
    ForgetCachedProfile(path);
    return written;
}

int ReadSetting(const std::wstring& key, int missing) {
    const std::wstring path = SettingsPath();
    ForgetCachedProfile(path);
    // The API returns an unsigned value; the cast gives negative numbers back, so the default
    // -99999 comes back as -99999.
    return static_cast<int>(GetPrivateProfileIntW(L"settings", key.c_str(), missing, path.c_str()));
}

std::wstring ReadSettingText(const std::wstring& key, const std::wstring& missing) {
    const std::wstring path = SettingsPath();
    ForgetCachedProfile(path);
    wchar_t value[1024] = {};
    // Values longer than 1023 characters come back cut to fit the buffer.
    GetPrivateProfileStringW(L"settings", key.c_str(), missing.c_str(), value, 1024, path.c_str());
    return value;
}

}  // namespace e2e
