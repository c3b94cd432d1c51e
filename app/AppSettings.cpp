#include "app/AppSettings.h"

#include "export/VideoSize.h"
#include "view/PlaybackCache.h"

namespace {

// The stored fields that have a closed set of values, each valid from 0 up to
// (not including) its count. The range fields take any value and are absent.
struct RangeRule {
    int32_t AppSettings::*field;
    int32_t count;
};

const RangeRule rangeRules[] = {
    { &AppSettings::fpsIndex,     kFpsCount },
    { &AppSettings::qualityIndex, kQualityCount },
    { &AppSettings::codecIndex,   kCodecCount },
    { &AppSettings::presetIndex,  kPresetCount },
    { &AppSettings::formatIndex,  kFormatCount },
    { &AppSettings::gpuIndex,     kGpuCount },
    { &AppSettings::alphaIndex,   kAlphaCount },
    { &AppSettings::theme,        kThemeCount },
    { &AppSettings::playbackCacheRow, kPlaybackCacheRowCount },
};

}  // namespace

void ApplySettingsRangeRules(AppSettings& settings) {
    // The defaults are the record's own initial values, so they are written
    // down in one place only.
    const AppSettings defaults;
    for (const RangeRule& rule : rangeRules) {
        int32_t& value = settings.*rule.field;
        if (value < 0 || value >= rule.count)
            value = defaults.*rule.field;
    }
    // Only the window's rows are stored; the box of --size WxH is not one.
    if (settings.sizeIndex >= kSizeCount) settings.sizeIndex = defaults.sizeIndex;
    SanitizeReviewChoices(settings);
}
