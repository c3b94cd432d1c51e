#pragma once
#include <map>
#include <string>

namespace e2e {

// The program's settings file as this user's roaming application-data
// folder names it (the test run shares the program's Wine prefix).
std::wstring SettingsPath();
bool DeleteSettings();
// Writes the given keys into section "settings".
bool WriteSettings(const std::map<std::wstring, int>& values);
bool WriteSettingText(const std::wstring& key, const std::wstring& value);
// A key's value, or missing when the key is not there.
int ReadSetting(const std::wstring& key, int missing = -99999);
// A text key's value, or missing when the key is not there.
std::wstring ReadSettingText(const std::wstring& key, const std::wstring& missing = L"(missing)");

}  // namespace e2e
