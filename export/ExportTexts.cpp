#include "export/ExportTexts.h"

const wchar_t kPipeFailedText[] = L"Failed to create pipe for FFmpeg.";
const wchar_t kStartFailedText[] = L"Failed to start FFmpeg. Make sure ffmpeg.exe is available.";
const wchar_t kCancelledText[] = L"Export cancelled.";
const wchar_t kCompleteText[] = L"Export complete!";

namespace {

// Enough for FFmpeg's usual one-line reasons, paths included, while the whole
// text stays within the 512 characters the window is sent.
const size_t kLineLimit = 400;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::wstring FfmpegErrorText(unsigned long exitCode, const std::wstring& ffmpegLine) {
    std::wstring text = L"FFmpeg error (exit code " + std::to_wstring(exitCode) + L"). Check codec/GPU settings.";
    if (ffmpegLine.empty()) return text;
    std::wstring line = ffmpegLine;
    if (line.size() > kLineLimit) {
        size_t cut = kLineLimit - 3;
        if (IsHighSurrogate(line[cut - 1])) --cut;
        line = line.substr(0, cut) + L"...";
    }
    return text + L" FFmpeg said: " + line;
}

std::wstring ReplaceFailedText(const std::wstring& target, const std::wstring& keptPath) {
    return L"The new video could not replace " + target +
           L" (is it open in another program?). The old file was kept unchanged; the new video was saved as " +
           keptPath + L".";
}

std::wstring OutputFolderFailedText(const std::wstring& reason) {
    return L"Cannot create the video in the chosen folder (" + reason + L"). Nothing was exported and no file was changed.";
}
