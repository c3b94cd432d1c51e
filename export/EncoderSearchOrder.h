#pragma once
#include <functional>
#include <string>

// What the search asks of the file system, given by the caller so that the
// order itself can be tried without one.
struct EncoderLookup {
    // Whether anything exists at the path (a folder counts: it is found, and
    // the export then fails to start it, which says more than "not found").
    std::function<bool(const std::wstring& path)> exists;
    // Where the system's executable search (PATH) finds ffmpeg.exe; empty
    // when it does not.
    std::function<std::wstring()> searchPath;
};

// The FFmpeg to run: the one chosen in Options when it still exists, else
// ffmpeg.exe in programFolder, else the search path's; empty when none.
std::wstring PickEncoder(const std::wstring& chosen, const std::wstring& programFolder, const EncoderLookup& lookup);
