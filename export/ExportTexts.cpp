#include "export/ExportTexts.h"

const wchar_t kPipeFailedText[] = L"Failed to create pipe for FFmpeg.";
const wchar_t kBurnInScriptFailedText[] =
    L"Cannot write the frame numbers' text file in the temporary folder. Nothing was exported.";
const wchar_t kStartFailedText[] = L"Failed to start FFmpeg. Make sure ffmpeg.exe is available.";
const wchar_t kCancelledText[] = L"Export cancelled.";
const wchar_t kCompleteText[] = L"Export complete!";

namespace {

// Enough for FFmpeg's usual one-line reasons, paths included, while the whole
// text stays within the 512 characters the window is sent.
const size_t kLineLimit = 400;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// text, then FFmpeg's own line when there is one.
std::wstring WithFfmpegLine(const std::wstring& text, const std::wstring& ffmpegLine) {
    if (ffmpegLine.empty()) return text;
    std::wstring line = ffmpegLine;
    if (line.size() > kLineLimit) {
        size_t cut = kLineLimit - 3;
        if (IsHighSurrogate(line[cut - 1])) --cut;
        line = line.substr(0, cut) + L"...";
    }
    return text + L" FFmpeg said: " + line;
}

const wchar_t kOldFileKept[] = L"; the chosen file was left as it was.";

// FFmpeg's reasons that are about files and disks, not about the encoder:
// codec or GPU settings are no place to look for them.
bool IsAboutFiles(const std::wstring& ffmpegLine) {
    static const wchar_t* const phrases[] = {
        L"no space left", L"disk full",    L"no such file",      L"permission denied", L"read-only file system",
        L"could not open file", L"could find no file", L"impossible to open", L"invalid data found",
        L"error while opening input", L"is a directory",
    };
    std::wstring lowered = ffmpegLine;
    for (wchar_t& c : lowered) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    for (const wchar_t* phrase : phrases) {
        if (lowered.find(phrase) != std::wstring::npos) return true;
    }
    return false;
}

}  // namespace

std::wstring FfmpegErrorText(unsigned long exitCode, const std::wstring& ffmpegLine) {
    std::wstring text = L"FFmpeg error (exit code " + std::to_wstring(exitCode) + L").";
    if (!IsAboutFiles(ffmpegLine)) text += L" Check codec/GPU settings.";
    return WithFfmpegLine(text, ffmpegLine);
}

std::wstring NoVideoWrittenText(const std::wstring& ffmpegLine) {
    return WithFfmpegLine(std::wstring(L"FFmpeg ended without writing a video") + kOldFileKept, ffmpegLine);
}

std::wstring NotAVideoText(const std::wstring& extension, const std::wstring& ffmpegLine) {
    return WithFfmpegLine(L"FFmpeg ended without an error, but what it wrote is not a " + extension + L" video" +
                              kOldFileKept,
                          ffmpegLine);
}

std::wstring FramesShortText(int64_t written, int64_t expected, const std::wstring& ffmpegLine) {
    return WithFfmpegLine(L"FFmpeg wrote " + std::to_wstring(written) + L" of " + std::to_wstring(expected) +
                              L" frames" + kOldFileKept,
                          ffmpegLine);
}

std::wstring UndecodedFramesText(size_t count, const std::wstring& ffmpegLine) {
    const std::wstring frames = count == 1 ? L"1 frame" : std::to_wstring(count) + L" frames";
    return WithFfmpegLine(L"Export finished with a warning: FFmpeg could not decode " + frames +
                              L" and shows the next good frame in " + (count == 1 ? L"its" : L"their") +
                              L" place.",
                          ffmpegLine);
}

std::wstring ReplaceFailedText(const std::wstring& target, const std::wstring& keptPath) {
    return L"The new video could not replace " + target +
           L" (is it open in another program?). The old file was kept unchanged; the new video was saved as " +
           keptPath + L".";
}

std::wstring OutputFolderFailedText(const std::wstring& folder, const std::wstring& reason) {
    return L"Cannot create the video in the folder " + folder + L" (" + reason +
           L"). Nothing was exported and no file was changed.";
}

std::wstring OutputIsFolderText(const std::wstring& output) {
    return output + L" is a folder, not a video file. Nothing was exported and no file was changed.";
}
