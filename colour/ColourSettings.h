#pragma once
#include <string>

// The user's colour choice for one export, pure data. Empty fields are the
// defaults: no configPath means the one the OCIO environment variable names
// (or none), no inputSpace the config's own choice for the frames' names
// and format, no display or view the config's defaults. Once a run has
// settled them (colour/ColourConfig.h) every field names what is used, and
// the export builds its transform from exactly these.
struct ColourSettings {
    std::wstring configPath;
    // Names as the config spells them.
    std::wstring inputSpace;
    std::wstring display;
    std::wstring view;
    // A .cube file applied as a show LUT to the display values.
    std::wstring lutPath;

    bool Given() const {
        return !configPath.empty() || !inputSpace.empty() || !display.empty() || !view.empty() || !lutPath.empty();
    }
    // Settled settings: true when the pictures go through a transform at all.
    bool TransformOn() const { return !configPath.empty() || !lutPath.empty(); }
};
