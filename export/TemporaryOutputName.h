#pragma once
#include <string>

// FFmpeg writes into a file of its own beside the chosen output, and the job
// moves it over the output only after a clean finish: a failed or cancelled
// export then never costs the user the file it was to replace. The name keeps
// the folder (the last step is a rename on the same volume) and ends in a mark
// of its own, never in the video's extension, so that a watch folder taking
// *.mp4 never picks up a half-written video: shot.mp4 -> shot.mp4.kadrix-temp-1
// (FFmpeg is told the container with -f).
// attempt counts from 1; the caller moves on while a name is taken. A name
// that would grow past the 255 characters a file name may have drops the
// target's name. (The whole path may be long: it is handed on in its
// extended form.)
std::wstring TemporaryOutputName(const std::wstring& target, int attempt);

// The folder of a Windows path, as the user would recognise it: C:\Videos
// for C:\Videos\shot.mp4, C:\ for C:\shot.mp4, D: for D:shot.mp4, and . for
// a bare name. Either slash separates.
std::wstring FolderOfWindowsPath(const std::wstring& path);
