#pragma once
#include <string>

// The endings of an export as the status line shows them.
extern const wchar_t kPipeFailedText[];    // "Failed to create pipe for FFmpeg."
extern const wchar_t kStartFailedText[];   // "Failed to start FFmpeg. Make sure ffmpeg.exe is available."
extern const wchar_t kCancelledText[];     // "Export cancelled."
extern const wchar_t kCompleteText[];      // "Export complete!"

// "FFmpeg error (exit code N). Check codec/GPU settings." followed by the line
// FFmpeg gave as its reason, when there is one, so the status line shows the
// cause. A very long line is cut (never inside a surrogate pair) and ends in
// "...".
std::wstring FfmpegErrorText(unsigned long exitCode, const std::wstring& ffmpegLine);

// The video was made but could not be moved over the chosen file (say the old
// video is open in a player that does not share it): where the new one is, and
// that the old one is still there.
std::wstring ReplaceFailedText(const std::wstring& target, const std::wstring& keptPath);

// No file could be made beside the chosen output (a folder that is gone or
// read-only): nothing was started and nothing was touched. reason is the
// system's own words for the error.
std::wstring OutputFolderFailedText(const std::wstring& reason);
