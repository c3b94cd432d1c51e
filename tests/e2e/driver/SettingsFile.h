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
// A key's value, or missing when the key is not there.
int ReadSetting(const std::wstring& key, int missing = -99999);

}  // namespace e2e
