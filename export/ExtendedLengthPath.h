#pragma once
#include <cstddef>
#include <string>

// Windows opens a path of 260 characters or more only in its extended form
// (\\?\C:\..., \\?\UNC\server\share\...) unless the system and the program
// both allow long paths, and FFmpeg 4.x never asks for them. So every path a
// file function or ffmpeg.exe gets goes through here. The extended form skips
// Windows' own clean-up, so it is done here first: forward slashes become
// backslashes, "." and ".." are resolved, doubled separators merged.
// A path that fits, a relative one (the extended form has no current folder),
// a device path and one already in extended form come back unchanged.
std::wstring ExtendedLengthPath(const std::wstring& path);

// Characters for a buffer that takes any path Windows can name (the extended
// form's 32,767 and the terminating NUL): the size for the file dialogs.
constexpr size_t kLongestPathBuffer = 32768;

// The same path in the plain form the user knows (and the frames' paths
// have): \\?\C:\x -> C:\x, \\?\UNC\server\share -> \\server\share.
std::wstring PlainPath(const std::wstring& path);

// The folder's form for a path built by appending a name of up to nameLength
// characters and a separator to it (a listing's wildcard, FFmpeg's numbered
// pattern): extended when the longest such path would not fit.
std::wstring ExtendedLengthFolder(const std::wstring& folder, size_t nameLength);

// Whether Windows refused path because of its length, by the error code a
// file function gave for it: "name too long", or a path that no system could
// hold (a name over 255 characters, 32,767 characters in all) reported as
// not found or invalid.
bool RefusedAsTooLong(const std::wstring& path, unsigned long error);

// The status line's text when Windows refuses to open path for its length.
std::wstring PathTooLongText(const std::wstring& path);
// ... and the export's, when the video cannot be written there for its length.
std::wstring OutputPathTooLongText(const std::wstring& path);
// ... and when Windows will not start FFmpeg from where it is for its length.
std::wstring EncoderPathTooLongText(const std::wstring& path);
