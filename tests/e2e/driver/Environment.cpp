/*
 * Reads the test run's settings from environment variables, and provides small path and text
 * helpers. The output folders fall back to a fixed subfolder of the temp folder when their
 * variable is unset, and they are created on each call.
 */
#include "driver/Environment.h"

#include <windows.h>

#include <vector>

namespace e2e {

// The first call returns the size including the terminating null, and 0 for an unset or empty
// variable; both give "". The second call returns the length without the null, which keeps it out
// of the string.
std::wstring EnvironmentValue(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), size);
    return std::wstring(buffer.data(), length);
}

std::wstring AppPath() { return EnvironmentValue(L"KADRIX_APP"); }

namespace {

// Trailing slashes are stripped, so callers can append a backslash and a name. Only the last
// folder level is created, and the failure when it already exists is ignored.
std::wstring MadeFolder(const wchar_t* variable, const wchar_t* fallback) {
    std::wstring folder = EnvironmentValue(variable);
    if (folder.empty()) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + fallback;
    }
    while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

}  // namespace

std::wstring ScreenshotFolder() { return MadeFolder(L"KADRIX_SCREENSHOTS", L"kadrix_screenshots"); }
std::wstring TestOutputFolder() { return MadeFolder(L"KADRIX_TEST_OUTPUT", L"kadrix_test_output"); }

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Either kind of separator counts. "C:\a\b.exe" gives "C:\a", and a bare name gives "".
std::wstring FolderOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// The first call measures the UTF-8 size and the second fills the buffer. Passing the explicit
// length keeps a terminating null out of the result.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace e2e
