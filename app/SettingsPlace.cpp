/*
 * Gives the program folder when portable or appDataFolder is empty, else its Kadrix subfolder.
 */
#include "app/SettingsPlace.h"

std::wstring SettingsFolderFor(const std::wstring& programFolder, bool portableMarker,
                               const std::wstring& appDataFolder) {
    if (portableMarker || appDataFolder.empty()) return programFolder;
    return appDataFolder + L"\\Kadrix";
}
