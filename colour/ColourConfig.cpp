/*
 * Settles a run's colour choice against an OCIO config before the export starts. SettleColour
 * takes the config path from the given settings or else the environment, and ReadConfig reads and
 * validates it. SettleNames then fills an empty input space through DefaultInputSpace and an empty
 * display or view from the config's defaults, and checks each name. A failure stops at its step
 * with the reason in the plan's problem, listing what the config does offer. ReadColourConfigNames
 * shares ReadConfig and NamesOf to list a config's choices.
 */
#include "colour/ColourConfig.h"

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>

#include "colour/ColourDefaults.h"
#include "colour/ColourTransform.h"
#include "export/Utf8Text.h"

namespace OCIO = OCIO_NAMESPACE;

namespace {

// A null pointer becomes an empty string, so the names below can be compared and listed without
// null checks.
std::string Text(const char* text) { return text ? text : ""; }

std::wstring Quoted(const std::string& text) { return L"\"" + WideFromUtf8(text) + L"\""; }

std::wstring Listed(const std::vector<std::string>& names) {
    std::wstring text;
    // For {"ACES", "sRGB"} this gives "ACES", "sRGB", each quoted; an empty list reads none.
    for (const std::string& name : names) text += (text.empty() ? L"" : L", ") + Quoted(name);
    return text.empty() ? L"none" : text;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A space by name, alias or role, as its own name; empty when there is none.
std::string SpaceOf(const OCIO::ConstConfigRcPtr& config, const char* name) {
    OCIO::ConstColorSpaceRcPtr space = config->getColorSpace(name);
    return space ? Text(space->getName()) : std::string();
}

InputSpaceFacts FactsFor(const OCIO::ConstConfigRcPtr& config, const std::wstring& firstFrame) {
    InputSpaceFacts facts;
    const std::string path = Utf8FromWide(firstFrame);
    facts.ruleSpace = Text(config->getColorSpaceFromFilepath(path.c_str()));
    // True only when some rule other than the catch-all default took the path.
    facts.ruleMatched = !config->filepathOnlyMatchesDefaultRule(path.c_str());
    facts.sceneLinear = SpaceOf(config, OCIO::ROLE_SCENE_LINEAR);
    facts.srgb = SpaceOf(config, "sRGB");
    facts.mattePaint = SpaceOf(config, OCIO::ROLE_MATTE_PAINT);
    facts.colorPicking = SpaceOf(config, OCIO::ROLE_COLOR_PICKING);
    return facts;
}

ColourConfigNames NamesOf(const OCIO::ConstConfigRcPtr& config) {
    ColourConfigNames names;
    for (int i = 0; i < config->getNumColorSpaces(); ++i) names.spaces.push_back(Text(config->getColorSpaceNameByIndex(i)));
    // Views are pushed once per display in the same order, so a display's index in displays is
    // also its index in views.
    for (int i = 0; i < config->getNumDisplays(); ++i) {
        const std::string display = Text(config->getDisplay(i));
        names.displays.push_back(display);
        std::vector<std::string> views;
        for (int v = 0; v < config->getNumViews(display.c_str()); ++v)
            views.push_back(Text(config->getView(display.c_str(), v)));
        names.views.push_back(views);
    }
    names.defaultDisplay = Text(config->getDefaultDisplay());
    return names;
}

OCIO::ConstConfigRcPtr ReadConfig(const std::wstring& path, std::wstring& problem) {
    try {
        OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(Utf8FromWide(path).c_str());
        // Only OCIO::Exception is caught, so a read error or a failed validation becomes problem
        // and a null config.
        config->validate();
        return config;
    } catch (const OCIO::Exception& error) {
        problem = L"the colour config " + path + L" cannot be used: " + WideFromUtf8(error.what());
        return nullptr;
    }
}

// The input space, display and view: the given ones checked, the others
// the config's defaults. False with the reason in problem.
bool SettleNames(const OCIO::ConstConfigRcPtr& config, const std::wstring& firstFrame, bool exr,
                 ColourSettings& settings, std::wstring& problem) {
    const ColourConfigNames names = NamesOf(config);
    std::string space = Utf8FromWide(settings.inputSpace);
    std::string displayName = Utf8FromWide(settings.display);
    std::string view = Utf8FromWide(settings.view);
    if (space.empty()) {
        // For example, an EXR sequence with no matching file rule gets the scene_linear role's
        // space; if even the default rule's space is empty, the run stops here.
        space = DefaultInputSpace(FactsFor(config, firstFrame), exr);
        if (space.empty()) {
            problem = L"the colour config " + settings.configPath +
                      L" names no colour space for these frames; give one with --input-space (its spaces are " +
                      Listed(names.spaces) + L")";
            return false;
        }
    } else if (SpaceOf(config, space.c_str()).empty()) {
        problem = L"the colour config " + settings.configPath + L" has no colour space " + Quoted(space) +
                  L"; its spaces are " + Listed(names.spaces);
        return false;
    }
    // If the config's default display is empty too, the search below fails and the problem names
    // an empty display.
    if (displayName.empty()) displayName = names.defaultDisplay;
    const auto display = std::find(names.displays.begin(), names.displays.end(), displayName);
    if (display == names.displays.end()) {
        problem = L"the colour config " + settings.configPath + L" has no display " + Quoted(displayName) +
                  L"; its displays are " + Listed(names.displays);
        return false;
    }
    // Safe to index: display is a valid position in displays, and views has the same length.
    const std::vector<std::string>& views = names.views[static_cast<size_t>(display - names.displays.begin())];
    if (view.empty()) view = Text(config->getDefaultView(displayName.c_str()));
    if (!Holds(views, view)) {
        problem = L"the colour config's display " + Quoted(displayName) + L" has no view " + Quoted(view) +
                  L"; its views are " + Listed(views);
        return false;
    }
    // Written back only once every check has passed; on failure settings keep what they held
    // before.
    settings.inputSpace = WideFromUtf8(space);
    settings.display = WideFromUtf8(displayName);
    settings.view = WideFromUtf8(view);
    return true;
}

}  // namespace

ColourPlan SettleColour(const ColourSettings& given, const std::wstring& environmentConfig,
                        const std::wstring& firstFrame, bool exr) {
    ColourPlan plan;
    plan.settings = given;
    ColourSettings& settings = plan.settings;
    // A config given on the command line wins over the environment variable.
    if (settings.configPath.empty()) settings.configPath = environmentConfig;
    if (settings.configPath.empty()) {
        // Without a config these names cannot be checked, so giving any of them is refused.
        if (!settings.inputSpace.empty() || !settings.display.empty() || !settings.view.empty()) {
            plan.problem = L"--input-space, --display and --view need a colour config: give one with --ocio or "
                           L"the OCIO environment variable";
            return plan;
        }
    } else {
        const OCIO::ConstConfigRcPtr config = ReadConfig(settings.configPath, plan.problem);
        // problem is already filled by whichever of the two failed.
        if (!config || !SettleNames(config, firstFrame, exr, settings, plan.problem)) return plan;
    }
    // No config and no LUT: the pictures are not transformed, and the plan stays usable.
    if (!settings.TransformOn()) return plan;
    std::wstring reason;
    // The built transform is dropped here; building it only proves now that it can be built.
    if (!ColourTransform::Build(settings, reason)) {
        // The message names the LUT path only when one is set.
        plan.problem = (settings.lutPath.empty() ? L"the colour transform cannot be built: "
                                                 : L"the colour transform (with the LUT " + settings.lutPath +
                                                       L") cannot be built: ") +
                       reason;
    }
    return plan;
}

bool ReadColourConfigNames(const std::wstring& configPath, ColourConfigNames& names, std::wstring& problem) {
    const OCIO::ConstConfigRcPtr config = ReadConfig(configPath, problem);
    if (!config) return false;
    names = NamesOf(config);
    return true;
}
