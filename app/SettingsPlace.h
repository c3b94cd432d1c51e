#pragma once
#include <string>

// The file beside the program that makes a copy portable: the zip carries
// it, the installer never does.
constexpr wchar_t kPortableMarkerName[] = L"portable.txt";

// The folder of the settings file and last_export.log. A portable copy keeps
// them beside itself, so that it leaves nothing behind on the machine it ran
// on; any other copy keeps them in appDataFolder\Kadrix, or beside itself
// when the roaming application-data folder could not be resolved (empty).
std::wstring SettingsFolderFor(const std::wstring& programFolder, bool portableMarker,
                               const std::wstring& appDataFolder);
