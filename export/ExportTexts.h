#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The endings of an export as the status line shows them.
extern const wchar_t kPipeFailedText[];    // "Failed to create pipe for FFmpeg."
extern const wchar_t kBurnInScriptFailedText[];  // the frame numbers' script could not be written
extern const wchar_t kStartFailedText[];   // "Failed to start FFmpeg. Make sure ffmpeg.exe is available."
extern const wchar_t kCancelledText[];     // "Export cancelled."
extern const wchar_t kCompleteText[];      // "Export complete!"

// "FFmpeg error (exit code N). Check codec/GPU settings." followed by the line
// FFmpeg gave as its reason, when there is one, so the status line shows the
// cause. A reason about files or the disk (a missing frame or folder, a full
// disk, a frame it cannot read) goes without the codec/GPU advice. A very
// long line first loses the middle of its longest paths ("…"), so FFmpeg's
// own words stay whole; only a line still too long is cut at its end (never
// inside a surrogate pair), ending in "...".
std::wstring FfmpegErrorText(unsigned long exitCode, const std::wstring& ffmpegLine);

// FFmpeg ended with exit code 0, and still the video is not whole; the
// chosen file is kept. "FFmpeg said: " and FFmpeg's line follow when there is
// one, as in FfmpegErrorText. An empty file:
std::wstring NoVideoWrittenText(const std::wstring& ffmpegLine);
// A file that does not begin as the container (extension ".mp4") begins:
std::wstring NotAVideoText(const std::wstring& extension, const std::wstring& ffmpegLine);
// "FFmpeg wrote 23 of 48 frames; the chosen file was left as it was."
std::wstring FramesShortText(int64_t written, int64_t expected, const std::wstring& ffmpegLine);
// The video is whole in length, but frames FFmpeg could not decode show
// another frame in their place, and frames it decoded only in part (damaged)
// show what it made of them: the video is kept, and this says so.
std::wstring UndecodedFramesText(size_t count, const std::wstring& ffmpegLine, size_t damaged = 0);

// The video was made but could not be moved over the chosen file (say the old
// video is open in a player that does not share it): where the new one is, and
// that the old one is still there.
std::wstring ReplaceFailedText(const std::wstring& target, const std::wstring& keptPath);

// The chosen output is an existing folder: refused before anything starts.
std::wstring OutputIsFolderText(const std::wstring& output);

// No file could be made beside the chosen output (a folder that is gone or
// read-only): nothing was started and nothing was touched. folder is the
// output's folder, named because a farm log or a long status line has no
// dialog to show which it was; reason is the system's own words for the error.
std::wstring OutputFolderFailedText(const std::wstring& folder, const std::wstring& reason);

// No frame of the span could be decoded for a piped export: FFmpeg is never
// started. firstName: the first frame's file name, problem: its reason.
std::wstring NoFrameReadText(const std::wstring& firstName, const std::wstring& problem);
// Colour management on a sequence FFmpeg reads itself (8-bit frames), and a
// colour transform the library would not build, with its reason.
std::wstring ColourNeedsExrText();
std::wstring ColourTransformFailedText(const std::wstring& reason);
