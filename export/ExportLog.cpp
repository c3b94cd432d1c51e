/*
 * Places last_export.log in the settings file's folder and overwrites it in one write, skipping an
 * empty path or a file that will not open.
 */
#include "export/ExportLog.h"

#include <windows.h>

#include "app/SettingsFile.h"

std::wstring LastExportLogPath() {
    const std::wstring settings = SettingsFilePath();
    const size_t separator = settings.find_last_of(L"\\/");
    // With no separator this gives the bare log name, which then resolves against the current
    // directory.
    const std::wstring folder = separator == std::wstring::npos ? std::wstring() : settings.substr(0, separator + 1);
    return folder + L"last_export.log";
}

void WriteExportLog(const std::wstring& path, const std::string& text) {
    if (path.empty()) return;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}
