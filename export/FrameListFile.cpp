/*
 * Writes the ffconcat scripts FFmpeg reads frames from into the temporary folder, with each path
 * converted to UTF-8 in its extended-length form. FrameListPath chooses the name, which every job
 * shares unless NameFrameListPerProcess has set the process-wide flag first.
 */
#include "export/FrameListFile.h"

#include <windows.h>

#include <cstdio>

#include "export/ExtendedLengthPath.h"
#include "export/FrameListText.h"
#include "export/Utf8Text.h"

namespace {
bool perProcessName = false;
}

void NameFrameListPerProcess() { perProcessName = true; }

std::wstring FrameListPath() {
    std::wstring folder(GetTempPathW(0, nullptr), L'\0');
    // The first call gives the size including the terminating null and the second the length
    // without it, so the resize drops the null. The folder ends in a backslash, ready for the
    // name.
    folder.resize(GetTempPathW(static_cast<DWORD>(folder.size()), &folder[0]));
    if (perProcessName)
        return folder + L"kadrix_v2_filelist." + std::to_wstring(GetCurrentProcessId()) + L".txt";
    return folder + L"kadrix_v2_filelist.txt";
}

std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options) {
    // With no frame times, each frame is listed once.
    return WriteFrameList(framePaths, options, {});
}

std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options,
                            const std::vector<int64_t>& frameTimes) {
    const std::wstring listPath = FrameListPath();
    std::vector<std::string> utf8Paths;
    utf8Paths.reserve(framePaths.size());
    // ffmpeg.exe opens each listed file itself, long paths only in their extended form.
    for (const std::wstring& path : framePaths) utf8Paths.push_back(Utf8FromWide(ExtendedLengthPath(path)));
    const std::string text = FrameListText(utf8Paths, FrameDuration(FrameRateArgument(options.fpsIndex)), frameTimes);

    // "wb": no newline translation, so FFmpeg sees LF line ends only.
    FILE* file = _wfopen(ExtendedLengthPath(listPath).c_str(), L"wb");
    if (file) {
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }
    return listPath;
}

std::wstring WriteSecondsFrameList(const std::vector<std::wstring>& framePaths) {
    std::wstring listPath = FrameListPath();
    // kadrix_v2_filelist.txt becomes kadrix_v2_filelist.names.txt, so this list never overwrites
    // the export's own.
    listPath.insert(listPath.size() - 4, L".names");  // before ".txt"
    std::vector<std::string> utf8Paths;
    utf8Paths.reserve(framePaths.size());
    for (const std::wstring& path : framePaths) utf8Paths.push_back(Utf8FromWide(ExtendedLengthPath(path)));
    const std::string text = FrameListText(utf8Paths, 1.0);
    FILE* file = _wfopen(ExtendedLengthPath(listPath).c_str(), L"wb");
    if (!file) return std::wstring();
    const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
    // A short write or a failed close leaves an incomplete list, so the file is removed and no
    // path is returned.
    if (fclose(file) != 0 || !written) {
        DeleteFileW(ExtendedLengthPath(listPath).c_str());
        return std::wstring();
    }
    return listPath;
}
