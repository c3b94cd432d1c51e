/*
 * Builds the ending texts an export shows: fixed texts, and failure and warning texts that end
 * with FFmpeg's own last line. That line goes through ShortenedLine, which finds paths with
 * StartsPath and PathEnd and takes the middle out of the longest ones until the line fits
 * kLineLimit, cutting its end only as a last resort. IsAboutFiles decides whether an FFmpeg error
 * gets the codec/GPU hint.
 */
#include "export/ExportTexts.h"

#include <algorithm>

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

bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A path starts at '/', '\' or a drive letter followed by ':' and a slash, but only at the line's
// start or after a space, quote or '('; the '/' inside "a/b" does not start one.
bool StartsPath(const std::wstring& line, size_t at) {
    const wchar_t c = line[at];
    const bool afterBreak = at == 0 || line[at - 1] == L' ' || line[at - 1] == L'\'' || line[at - 1] == L'"' ||
                            line[at - 1] == L'(';
    if (!afterBreak) return false;
    if (c == L'/' || c == L'\\') return true;
    // C:\ or C:/
    return ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z')) && at + 2 < line.size() && line[at + 1] == L':' &&
           (line[at + 2] == L'\\' || line[at + 2] == L'/');
}

// Where the path that starts at start ends: at a quote, at ": " (FFmpeg's
// "path: reason") or at the end of the line. Spaces belong to paths.
size_t PathEnd(const std::wstring& line, size_t start) {
    size_t end = start;
    // In "C:\a b\c.png: No such file" the path is "C:\a b\c.png"; the drive's colon is followed by
    // a backslash, not a space, so it does not end the path.
    while (end < line.size() && line[end] != L'\'' && line[end] != L'"' &&
           !(line[end] == L':' && end + 1 < line.size() && line[end + 1] == L' ')) {
        ++end;
    }
    return end;
}

// The line at most limit characters long: its longest paths lose their
// middle ("/renders/…/shot_0001.png"), so FFmpeg's words around them stay
// whole. Only a line still too long without its paths is cut at its end.
std::wstring ShortenedLine(std::wstring line, size_t limit) {
    const size_t kPathKept = 40;  // of a shortened path: its start and its file name
    while (line.size() > limit) {
        size_t bestStart = 0;
        size_t bestLength = 0;
        for (size_t at = 0; at < line.size(); ++at) {
            if (!StartsPath(line, at)) continue;
            const size_t end = PathEnd(line, at);
            if (end - at > bestLength) {
                bestStart = at;
                bestLength = end - at;
            }
            // Jumps past the path, so a path is never counted again from somewhere inside it.
            at = end;
        }
        // Stops when no path is longer than 41 characters, since cutting one to 40 plus the
        // ellipsis would gain nothing.
        if (bestLength <= kPathKept + 1) break;
        // A path always keeps at least 40 characters; whatever is still too long goes to the next
        // round or to the final cut.
        const size_t kept = std::max(kPathKept, bestLength - std::min(bestLength, line.size() - limit + 1));
        size_t head = kept / 2;
        size_t tailStart = bestStart + bestLength - (kept - head);
        // Moves both edges of the cut so that no surrogate pair is split on either side of the
        // ellipsis.
        if (IsHighSurrogate(line[bestStart + head - 1])) --head;
        if (IsLowSurrogate(line[tailStart])) ++tailStart;
        line = line.substr(0, bestStart + head) + L"\u2026" + line.substr(tailStart);
    }
    // Still too long: keeps limit - 3 characters plus "...", dropping a high surrogate that would
    // otherwise lose its pair.
    if (line.size() > limit) {
        size_t cut = limit - 3;
        if (IsHighSurrogate(line[cut - 1])) --cut;
        line = line.substr(0, cut) + L"...";
    }
    return line;
}

// text, then FFmpeg's own line when there is one.
std::wstring WithFfmpegLine(const std::wstring& text, const std::wstring& ffmpegLine) {
    // With no FFmpeg line, the text is returned as it is, without "FFmpeg said:".
    if (ffmpegLine.empty()) return text;
    return text + L" FFmpeg said: " + ShortenedLine(ffmpegLine, kLineLimit);
}

// Added to texts that have no final period of their own, since this text brings one.
const wchar_t kOldFileKept[] = L"; the chosen file was left as it was.";

// FFmpeg's reasons that are about files and disks, not about the encoder:
// codec or GPU settings are no place to look for them.
bool IsAboutFiles(const std::wstring& ffmpegLine) {
    // Each phrase is matched anywhere in the line after ASCII lowercasing, so case does not
    // matter.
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

// Starts with the exit code; adds the codec/GPU hint only when the line is not about files, so "No
// space left on device" gets no hint.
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

// Words each kind only when its count is above zero and joins the two with ", and"; count 1 and
// damaged 2 give "could not decode 1 frame and shows the next good frame in its place, and could
// only partly decode 2 frames."
std::wstring UndecodedFramesText(size_t count, const std::wstring& ffmpegLine, size_t damaged) {
    const auto frames = [](size_t n) { return n == 1 ? std::wstring(L"1 frame") : std::to_wstring(n) + L" frames"; };
    std::wstring text = L"Export finished with a warning: FFmpeg ";
    if (count > 0) {
        text += L"could not decode " + frames(count) + L" and shows the next good frame in " +
                (count == 1 ? L"its" : L"their") + L" place";
    }
    if (count > 0 && damaged > 0) text += L", and ";
    if (damaged > 0) text += L"could only partly decode " + frames(damaged);
    return WithFfmpegLine(text + L".", ffmpegLine);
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

std::wstring NoFrameReadText(const std::wstring& firstName, const std::wstring& problem) {
    return L"No frame of the range could be decoded (" + firstName + L": " + problem +
           L"). Nothing was exported and no file was changed.";
}

std::wstring ColourNeedsExrText() {
    return L"Colour management needs an EXR sequence here: 8-bit frames (PNG, JPEG, TIFF...) go to FFmpeg as "
           L"files, which no colour transform reaches. Export them without colour settings, or render EXR frames.";
}

std::wstring ColourTransformFailedText(const std::wstring& reason) {
    return L"The colour transform cannot be built (" + reason + L"). Nothing was exported and no file was changed.";
}
