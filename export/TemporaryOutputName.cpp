#include "export/TemporaryOutputName.h"

namespace {

const size_t kLongestName = 255;  // of one file name, on every Windows file system

}  // namespace

std::wstring TemporaryOutputName(const std::wstring& target, int attempt) {
    const size_t separator = target.find_last_of(L"\\/:");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring folder = target.substr(0, nameStart);
    const std::wstring mark = L"kadrix-temp-" + std::to_wstring(attempt);

    if (target.size() - nameStart + 1 + mark.size() > kLongestName) return folder + mark;
    return target + L"." + mark;
}

std::wstring FolderOfWindowsPath(const std::wstring& path) {
    const bool drive = path.size() >= 2 && path[1] == L':';
    const size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) return drive ? path.substr(0, 2) : L".";
    size_t end = separator;
    while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
    // The root keeps its separator: C:\ and \ name a folder, C: and nothing do not.
    if (end == 0) return path.substr(0, 1);
    if (drive && end == 2) return path.substr(0, 3);
    return path.substr(0, end);
}
