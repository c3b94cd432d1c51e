#include "app/SettingsFile.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace {

const wchar_t kSection[] = L"settings";
const wchar_t kShowExportDoneKey[] = L"showExportDone";

// The integer keys in file order; showExportDone, the one boolean, follows
// them. Load and save both walk this list so their keys cannot drift apart.
struct StoredField {
    const wchar_t* key;
    int32_t AppSettings::*field;
};

const StoredField storedFields[] = {
    { L"fps",     &AppSettings::fpsIndex },
    { L"quality", &AppSettings::qualityIndex },
    { L"codec",   &AppSettings::codecIndex },
    { L"preset",  &AppSettings::presetIndex },
    { L"format",  &AppSettings::formatIndex },
    { L"gpu",     &AppSettings::gpuIndex },
    { L"alpha",   &AppSettings::alphaIndex },
    { L"theme",   &AppSettings::theme },
};

std::wstring settingsPathCache;

void WriteInteger(const wchar_t* key, int32_t value, const std::wstring& path) {
    WritePrivateProfileStringW(kSection, key, std::to_wstring(value).c_str(), path.c_str());
}

}  // namespace

std::wstring SettingsFilePath() {
    if (!settingsPathCache.empty())
        return settingsPathCache;

    wchar_t appData[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(NULL, CSIDL_APPDATA, NULL, 0, appData))) {
        const std::wstring folder = std::wstring(appData) + L"\\Kadrix";
        // Fails harmlessly when the folder is already there, which is the
        // usual case; if it truly cannot be made, saving fails silently.
        CreateDirectoryW(folder.c_str(), NULL);
        settingsPathCache = folder + L"\\v2_settings.ini";
    } else {
        wchar_t exeFolder[MAX_PATH] = {};
        GetModuleFileNameW(NULL, exeFolder, MAX_PATH);
        PathRemoveFileSpecW(exeFolder);
        settingsPathCache = std::wstring(exeFolder) + L"\\v2_settings.ini";
    }
    return settingsPathCache;
}

void LoadSettings(AppSettings& settings) {
    const std::wstring path = SettingsFilePath();
    // A missing file or key reads as the record's initial value.
    const AppSettings defaults;
    for (const StoredField& stored : storedFields) {
        // The profile API answers a UINT; negative numbers come back wrapped.
        settings.*stored.field = static_cast<int32_t>(GetPrivateProfileIntW(
            kSection, stored.key, defaults.*stored.field, path.c_str()));
    }
    settings.showExportDone = GetPrivateProfileIntW(
        kSection, kShowExportDoneKey, defaults.showExportDone ? 1 : 0, path.c_str()) != 0;
    ApplySettingsRangeRules(settings);
}

void SaveSettings(const AppSettings& settings) {
    const std::wstring path = SettingsFilePath();
    for (const StoredField& stored : storedFields)
        WriteInteger(stored.key, settings.*stored.field, path);
    WriteInteger(kShowExportDoneKey, settings.showExportDone ? 1 : 0, path);
}
