#include "export/FrameListFile.h"

#include <windows.h>

#include <cstdio>

#include "export/FrameListText.h"

namespace {

std::string Utf8(const std::wstring& path) {
    if (path.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size < 1) return std::string();
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(size) - 1);  // the terminating NUL
    return bytes;
}

}  // namespace

std::wstring FrameListPath() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"kadrix_v2_filelist.txt";
}

std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options) {
    const std::wstring listPath = FrameListPath();
    std::vector<std::string> utf8Paths;
    utf8Paths.reserve(framePaths.size());
    for (const std::wstring& path : framePaths) utf8Paths.push_back(Utf8(path));
    const std::string text = FrameListText(utf8Paths, FrameDuration(FrameRateArgument(options.fpsIndex)));

    // "wb": no newline translation, so FFmpeg sees LF line ends only.
    FILE* file = _wfopen(listPath.c_str(), L"wb");
    if (file) {
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    return listPath;
}
