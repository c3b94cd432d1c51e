#pragma once
#include <string>
#include <vector>

#include "colour/ColourSettings.h"

// The colour settings a run uses, settled before anything starts: every
// default filled in from the config, every name checked against it, and the
// transform built once to be sure it can be (a LUT a config names is read
// only then). problem, when not empty, says why not, with the library's own
// reason where it gave one; settings are then as far as they got.
struct ColourPlan {
    ColourSettings settings;
    std::wstring problem;
    bool Usable() const { return problem.empty(); }
};

// given: the user's choice; environmentConfig: what the OCIO variable holds
// (empty when unset), used when given names no config; firstFrame: the first
// frame's path, for the config's file rules; exr: the frames are EXR.
ColourPlan SettleColour(const ColourSettings& given, const std::wstring& environmentConfig,
                        const std::wstring& firstFrame, bool exr);

// What a config offers, for lists and for the texts that name the choices.
struct ColourConfigNames {
    std::vector<std::string> spaces;
    std::vector<std::string> displays;
    std::vector<std::vector<std::string>> views;  // of each display, in order
    std::string defaultDisplay;
};

// False with the library's reason in problem when the config cannot be read.
bool ReadColourConfigNames(const std::wstring& configPath, ColourConfigNames& names, std::wstring& problem);
