#pragma once
#include <cstdint>
#include <string>
#include "export/ExportOptions.h"

// What the name given in the save dialog decides. A name ending in the
// extension of another of the three formats ("clip.mp4" with WebM chosen)
// takes that format: writing VP9 into an .mp4 name makes a file few players
// open, or none at all. Any other ending (or none) keeps the format and gets
// its extension added, so the file says what it holds.
struct SaveNameChoice {
    std::wstring path;               // the file to write
    int32_t format = kFormatMp4;     // the format to write it in
    bool formatFollowsName = false;  // format differs from the one chosen
    bool extensionAdded = false;     // path is the name given plus the format's extension
};

SaveNameChoice ChooseBySaveName(const std::wstring& path, int32_t chosenFormat);

// Whether the format the name chose would drop the transparency kept with
// alpha (MP4 has no alpha to keep): then the user is asked first.
bool FollowingNameDropsAlpha(const SaveNameChoice& choice, int32_t alpha);

// The name given with its extension made format's: the answer "keep the
// format" writes what the name says it holds.
std::wstring WithFormatExtension(const std::wstring& path, int32_t format);

// The status line's words when the format followed the name: what changed
// between before and after (the interlock may have moved Alpha and GPU Accel
// with the format). fileName is the name as given, without its folder.
std::wstring FormatFollowedNameText(const std::wstring& fileName, const ExportOptions& before,
                                    const ExportOptions& after);
