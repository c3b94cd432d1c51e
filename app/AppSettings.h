#pragma once
#include <cstdint>
#include <string>
#include "export/ExportOptions.h"

// What is remembered between runs. It begins with the export options, so a
// reference to it is what an export receives.
struct AppSettings : ExportOptions {
    int32_t theme = 0;
    bool showExportDone = true;
    // The ffmpeg.exe chosen in Options; empty: none chosen, the search
    // beside the program and on PATH decides.
    std::wstring ffmpegPath;
    // The playback cache's row in Options (PlaybackCacheBytes): 0 lets the
    // machine's memory decide.
    int32_t playbackCacheRow = 0;
};

enum { kThemeCount = 4 };

// Replaces every stored value outside its valid values by its default (not by
// the nearest bound).
void ApplySettingsRangeRules(AppSettings& settings);
