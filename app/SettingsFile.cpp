#include "app/SettingsFile.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <utility>
#include <vector>

#include "app/SettingsPlace.h"
#include "export/EncoderDiscovery.h"

namespace {

const wchar_t kSection[] = L"settings";
const wchar_t kShowExportDoneKey[] = L"showExportDone";
const wchar_t kFfmpegPathKey[] = L"ffmpegPath";
// The review copy's choices and the playback cache's size, written only when
// one is chosen, so that a file without them reads and is written as before.
const wchar_t kSizeKey[] = L"size";
const wchar_t kBurnInKey[] = L"burnIn";
const wchar_t kPlaybackCacheKey[] = L"playbackCache";

// The integer keys in file order; showExportDone, the one boolean, and
// ffmpegPath, the one text, follow them. Load and save both walk this list so their keys cannot drift apart.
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

// The roaming application-data folder, of whatever length.
std::wstring RoamingAppData() {
    // FOLDERID_RoamingAppData, spelt out so that no GUID library is needed.
    const GUID roamingAppData = {0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
    PWSTR found = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(roamingAppData, 0, NULL, &found)) && found) folder = found;
    CoTaskMemFree(found);
    return folder;
}

// Made as UTF-16 with its byte-order mark: the profile functions then keep
// every character of a path, where a new file would be written in the
// ANSI code page and lose what it cannot hold.
void CreateUnicodeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;  // already there, or cannot be made: the writes decide
    const unsigned char byteOrderMark[] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(file, byteOrderMark, sizeof(byteOrderMark), &written, NULL);
    CloseHandle(file);
}

std::wstring ReadText(const wchar_t* key, const std::wstring& path) {
    // Long paths are possible; the profile function says "too small" by
    // filling the buffer to its last two characters.
    std::vector<wchar_t> buffer(512);
    for (;;) {
        const DWORD length = GetPrivateProfileStringW(kSection, key, L"", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), path.c_str());
        if (length + 2 < buffer.size() || buffer.size() > 32768) return std::wstring(buffer.data(), length);
        buffer.resize(buffer.size() * 4);
    }
}

}  // namespace

std::wstring SettingsFilePath() {
    if (!settingsPathCache.empty())
        return settingsPathCache;

    const std::wstring programFolder = ProgramFolder();
    const std::wstring marker = programFolder + L"\\" + kPortableMarkerName;
    const bool portable = GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
    const std::wstring appData = portable ? std::wstring() : RoamingAppData();
    const std::wstring folder = SettingsFolderFor(programFolder, portable, appData);
    // Fails harmlessly when the folder is already there, which is the usual
    // case; if it truly cannot be made, saving fails silently.
    if (folder != programFolder) CreateDirectoryW(folder.c_str(), NULL);
    settingsPathCache = folder + L"\\v2_settings.ini";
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
    settings.ffmpegPath = ReadText(kFfmpegPathKey, path);
    settings.sizeIndex = static_cast<int32_t>(GetPrivateProfileIntW(kSection, kSizeKey, 0, path.c_str()));
    settings.burnInIndex = static_cast<int32_t>(GetPrivateProfileIntW(kSection, kBurnInKey, 0, path.c_str()));
    settings.playbackCacheRow =
        static_cast<int32_t>(GetPrivateProfileIntW(kSection, kPlaybackCacheKey, 0, path.c_str()));
    ApplySettingsRangeRules(settings);
}

void SaveSettings(const AppSettings& settings) {
    const std::wstring path = SettingsFilePath();
    CreateUnicodeFile(path);
    for (const StoredField& stored : storedFields)
        WriteInteger(stored.key, settings.*stored.field, path);
    WriteInteger(kShowExportDoneKey, settings.showExportDone ? 1 : 0, path);
    // No chosen FFmpeg: no key, so that the file reads as it did before
    // there was a choice.
    WritePrivateProfileStringW(kSection, kFfmpegPathKey, settings.ffmpegPath.empty() ? NULL : settings.ffmpegPath.c_str(),
                               path.c_str());
    for (const auto& choice : {std::make_pair(kSizeKey, settings.sizeIndex), std::make_pair(kBurnInKey, settings.burnInIndex),
                               std::make_pair(kPlaybackCacheKey, settings.playbackCacheRow)}) {
        const std::wstring value = std::to_wstring(choice.second);
        WritePrivateProfileStringW(kSection, choice.first, choice.second == 0 ? NULL : value.c_str(), path.c_str());
    }
}
