#pragma once
#include <string>

// What a config says about a sequence's frames, for the choice of their
// colour space when none is given: the space its file rules give the first
// frame's name (ruleMatched false when only the catch-all default rule took
// it) and the spaces its roles name (empty when the config lacks the role).
// srgb is a space the config calls "sRGB", by name, alias or role.
struct InputSpaceFacts {
    std::string ruleSpace;
    bool ruleMatched = false;
    std::string sceneLinear;
    std::string srgb;
    std::string mattePaint;
    std::string colorPicking;
};

// A file rule written for these names wins; else EXR frames hold scene
// linear values and 8-bit frames hold sRGB-encoded ones, as renderers and
// paint programs write them; else the default rule's space. Empty when the
// config names none of these.
std::string DefaultInputSpace(const InputSpaceFacts& facts, bool exr);
