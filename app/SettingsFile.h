#pragma once
#include <string>
#include "app/AppSettings.h"

// Roaming application data\Kadrix\v2_settings.ini; beside the executable
// when portable.txt is there too (the portable zip) or when that folder
// cannot be resolved. Resolved once, then cached.
std::wstring SettingsFilePath();
void LoadSettings(AppSettings& settings);
void SaveSettings(const AppSettings& settings);
