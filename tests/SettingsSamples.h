#pragma once
#include <cstdint>
#include <vector>

#include "app/AppSettings.h"

// Every field, range fields and the switch included, so a rule that touches
// the wrong field shows up as well as one that gets its own field wrong.
inline std::vector<int64_t> AllFields(const AppSettings& s) {
    return { s.fpsIndex, s.qualityIndex, s.codecIndex, s.presetIndex, s.formatIndex,
             s.gpuIndex, s.alphaIndex, s.rangeStart, s.rangeEnd, s.theme,
             s.showExportDone ? 1 : 0 };
}

// Valid, and different from every default, so "reset to default" and "left
// alone" cannot be mistaken for each other.
inline AppSettings NonDefaultSettings() {
    AppSettings s;
    s.fpsIndex = 7;
    s.qualityIndex = 4;
    s.codecIndex = 1;
    s.presetIndex = 0;
    s.formatIndex = 2;
    s.gpuIndex = 3;
    s.alphaIndex = 3;
    s.rangeStart = 17;
    s.rangeEnd = 42;
    s.theme = 2;
    s.showExportDone = false;
    return s;
}
