#include "export/EncoderSearchOrder.h"

std::wstring PickEncoder(const std::wstring& chosen, const std::wstring& programFolder, const EncoderLookup& lookup) {
    // A chosen FFmpeg that was moved or deleted since is passed over rather
    // than reported: the other places may still have one.
    if (!chosen.empty() && lookup.exists(chosen)) return chosen;
    const std::wstring besideUs = programFolder + L"\\ffmpeg.exe";
    if (lookup.exists(besideUs)) return besideUs;
    return lookup.searchPath();
}
