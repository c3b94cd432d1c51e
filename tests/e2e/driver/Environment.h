#pragma once
#include <string>

namespace e2e {

// What the test run is told through its environment (Windows paths).
std::wstring EnvironmentValue(const wchar_t* name);
std::wstring AppPath();            // KADRIX_APP: the KadrixV2.exe under test
std::wstring ScreenshotFolder();   // KADRIX_SCREENSHOTS, created when missing
std::wstring TestOutputFolder();   // KADRIX_TEST_OUTPUT, created when missing

bool PathExists(const std::wstring& path);
std::wstring FolderOf(const std::wstring& path);
// UTF-8 for console output.
std::string Narrow(const std::wstring& text);

}  // namespace e2e
