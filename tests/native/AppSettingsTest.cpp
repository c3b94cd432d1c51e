/*
 * Tests ApplySettingsRangeRules, which puts each index setting that lies outside its list back to
 * that field's default and leaves every other field as it was. Each case table reaches its field
 * through a member pointer, so one loop covers every field. Each case starts from
 * NonDefaultSettings and compares all fields through AllFields, so a rule that changed the wrong
 * field would also fail. The 64-bit range fields keep any value they are given. A second test puts
 * every index out of range at once.
 */
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "../SettingsSamples.h"
#include "app/AppSettings.h"

namespace {


// One field, the value written into it, and the value the rules must leave there; loaded equals
// stored when the value lies inside the range.
struct RangeCase {
    const char* name;
    int32_t AppSettings::*field;
    int32_t stored;
    int32_t loaded;
};

const int32_t kMin = std::numeric_limits<int32_t>::min();
const int32_t kMax = std::numeric_limits<int32_t>::max();

// Each field has a case one past its last row and a case on that row, which pins both ends of the
// range: fps accepts 0..11, so 12 becomes the default 3. The int max and min cases check the
// extreme values too.
const RangeCase rangeCases[] = {
    { "fps too high",      &AppSettings::fpsIndex, 12, 3 },
    { "fps negative",      &AppSettings::fpsIndex, -1, 3 },
    { "fps last row",      &AppSettings::fpsIndex, 11, 11 },
    { "fps first row",     &AppSettings::fpsIndex, 0, 0 },
    { "fps int max",       &AppSettings::fpsIndex, kMax, 3 },
    { "fps int min",       &AppSettings::fpsIndex, kMin, 3 },
    { "quality too high",  &AppSettings::qualityIndex, 5, 2 },
    { "quality negative",  &AppSettings::qualityIndex, -1, 2 },
    { "quality last row",  &AppSettings::qualityIndex, 4, 4 },
    { "codec too high",    &AppSettings::codecIndex, 2, 0 },
    { "codec last row",    &AppSettings::codecIndex, 1, 1 },
    { "preset too high",   &AppSettings::presetIndex, 9, 5 },
    { "preset negative",   &AppSettings::presetIndex, -1, 5 },
    { "preset last row",   &AppSettings::presetIndex, 8, 8 },
    { "format too high",   &AppSettings::formatIndex, 3, 0 },
    { "format last row",   &AppSettings::formatIndex, 2, 2 },
    { "gpu too high",      &AppSettings::gpuIndex, 4, 0 },
    { "gpu last row",      &AppSettings::gpuIndex, 3, 3 },
    { "alpha too high",    &AppSettings::alphaIndex, 4, 0 },
    { "alpha negative",    &AppSettings::alphaIndex, -1, 0 },
    { "alpha last row",    &AppSettings::alphaIndex, 3, 3 },
    { "theme too high",    &AppSettings::theme, 4, 0 },
    { "theme negative",    &AppSettings::theme, -1, 0 },
    { "theme last row",    &AppSettings::theme, 3, 3 },
    { "cache too high",    &AppSettings::playbackCacheRow, 7, 0 },
    { "cache negative",    &AppSettings::playbackCacheRow, -1, 0 },
    { "cache last row",    &AppSettings::playbackCacheRow, 6, 6 },
};

// The range fields are frame numbers, 64 bits wide: any value stays.
struct NumberCase {
    const char* name;
    int64_t AppSettings::*field;
    int64_t stored;
};

// Values beyond the int32 range and a millisecond time stamp must pass through unchanged, so the
// rules apply no bound to these fields.
const NumberCase numberCases[] = {
    { "range start any",        &AppSettings::rangeStart, -5 },
    { "range start max",        &AppSettings::rangeStart, kMax },
    { "range start time stamp", &AppSettings::rangeStart, 1702800000000 },
    { "range end any",          &AppSettings::rangeEnd, kMin },
    { "range end large",        &AppSettings::rangeEnd, 100000 },
    { "range end int64 max",    &AppSettings::rangeEnd, std::numeric_limits<int64_t>::max() },
};

TEST(AppSettingsRangeRules, EachFieldOutsideItsValuesGoesToItsDefault) {
    for (const RangeCase& c : rangeCases) {
        SCOPED_TRACE(c.name);
        // The expected settings start from the same non-default values and differ only in the
        // field under test.
        AppSettings settings = NonDefaultSettings();
        settings.*c.field = c.stored;
        AppSettings expected = NonDefaultSettings();
        expected.*c.field = c.loaded;

        ApplySettingsRangeRules(settings);

        EXPECT_EQ(AllFields(expected), AllFields(settings));
    }
    for (const NumberCase& c : numberCases) {
        SCOPED_TRACE(c.name);
        AppSettings settings = NonDefaultSettings();
        settings.*c.field = c.stored;
        ApplySettingsRangeRules(settings);
        EXPECT_EQ(settings.*c.field, c.stored);
    }
}

TEST(AppSettingsRangeRules, EveryFieldOutOfRangeAtOnceGivesTheDefaults) {
    AppSettings settings;
    settings.fpsIndex = 12;
    settings.qualityIndex = -1;
    settings.codecIndex = 2;
    settings.presetIndex = 9;
    settings.formatIndex = 3;
    settings.gpuIndex = -1;
    settings.alphaIndex = 4;
    // kThemeCount is one past the last theme, the smallest value that is out of range.
    settings.theme = kThemeCount;
    settings.showExportDone = false;

    ApplySettingsRangeRules(settings);

    // fps 24, Medium, H.264, medium, MP4, CPU, Ignore, range 0..0, Dark; the
    // switch is a boolean with no range to leave.
    EXPECT_EQ(std::vector<int64_t>({ 3, 2, 0, 5, 0, 0, 0, 0, 0, 0, 0 }), AllFields(settings));
}

}  // namespace
