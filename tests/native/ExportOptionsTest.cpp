/*
 * Checks the lookups that turn a list row into an encoder argument, and SanitizedOptions, which
 * repairs stored option rows. The lookups fall back to one default row for any index outside 0 to
 * count-1. So the first test feeds missing rows and each count itself, and the second pins every
 * valid row to its value. The third shows that sanitizing resets only out-of-range rows to a
 * default ExportOptions' values and leaves the frame range alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "export/ExportOptions.h"

namespace {

// Rows nobody has: a list with no selection (-1), one past the end, and the
// extremes a damaged settings file can hold.
const int32_t missingRows[] = {-1, INT_MIN, INT_MAX};

// Each lookup must give the default row's value for a missing row and never read outside its
// table. INT_MIN and INT_MAX push any bounds check that does arithmetic on the index to its
// extremes.
TEST(ExportOptionLookups, AnswerForTheDefaultRowWhenTheIndexIsMissing) {
    for (int32_t row : missingRows) {
        EXPECT_STREQ(FrameRateArgument(row), L"24") << row;
        EXPECT_EQ(QualityValue(row), 23) << row;
        EXPECT_EQ(Vp9Quality(row), 32) << row;
        EXPECT_EQ(ProresQuality(row), 8) << row;
        EXPECT_STREQ(PresetName(row), L"medium") << row;
        EXPECT_EQ(NvencPresetLevel(row), 5) << row;
        EXPECT_STREQ(FormatExtension(row), L".mp4") << row;
        // With both indices missing, EncoderName falls back on both axes, to the CPU encoder of
        // the first codec.
        EXPECT_STREQ(EncoderName(row, row), L"libx264") << row;
    }
    // A count is one past the last row, the first index a less-than check must reject. EncoderName
    // checks its two indices separately: kGpuCount with codec 1 keeps codec 1 on the CPU row
    // (libx265), and GPU row 3 with kCodecCount keeps that GPU with codec 0 (h264_qsv).
    EXPECT_STREQ(FrameRateArgument(kFpsCount), L"24");
    EXPECT_EQ(QualityValue(kQualityCount), 23);
    EXPECT_STREQ(PresetName(kPresetCount), L"medium");
    EXPECT_STREQ(FormatExtension(kFormatCount), L".mp4");
    EXPECT_STREQ(EncoderName(kGpuCount, 1), L"libx265");
    EXPECT_STREQ(EncoderName(3, kCodecCount), L"h264_qsv");
}

TEST(ExportOptionLookups, EveryRow) {
    // Rates that are not whole numbers are written as ratios, so the argument passed on is exact.
    const wchar_t* const rates[kFpsCount] = {L"12", L"15", L"24000/1001", L"24", L"25", L"30000/1001",
                                             L"30", L"48", L"50", L"60000/1001", L"60", L"120"};
    for (int i = 0; i < kFpsCount; ++i) EXPECT_STREQ(FrameRateArgument(i), rates[i]) << i;

    // Three quality scales share one row index. The default row 2 gives 23, 32 and 8, and each
    // higher row gives a lower number on all three scales.
    const int q[kQualityCount] = {35, 28, 23, 18, 14};
    const int v[kQualityCount] = {45, 38, 32, 26, 20};
    const int r[kQualityCount] = {12, 10, 8, 6, 4};
    for (int i = 0; i < kQualityCount; ++i) {
        EXPECT_EQ(QualityValue(i), q[i]) << i;
        EXPECT_EQ(Vp9Quality(i), v[i]) << i;
        EXPECT_EQ(ProresQuality(i), r[i]) << i;
    }

    // Nine preset rows map onto levels 1 to 7, so rows 0 and 1 share level 1 and rows 5 and 6
    // share level 5. The default row gives 5.
    const int levels[kPresetCount] = {1, 1, 2, 3, 4, 5, 5, 6, 7};
    for (int i = 0; i < kPresetCount; ++i) {
        EXPECT_EQ(NvencPresetLevel(i), levels[i]) << i;
        EXPECT_STREQ(PresetName(i), presetLabels[i]) << i;
    }

    const wchar_t* const h264[kGpuCount] = {L"libx264", L"h264_nvenc", L"h264_amf", L"h264_qsv"};
    const wchar_t* const hevc[kGpuCount] = {L"libx265", L"hevc_nvenc", L"hevc_amf", L"hevc_qsv"};
    for (int i = 0; i < kGpuCount; ++i) {
        EXPECT_STREQ(EncoderName(i, 0), h264[i]) << i;
        EXPECT_STREQ(EncoderName(i, 1), hevc[i]) << i;
    }

    EXPECT_STREQ(FormatExtension(kFormatMov), L".mov");
    EXPECT_STREQ(FormatExtension(kFormatWebm), L".webm");
}

// Every index is set to the last row of its list, or to the first, so that only the bounds
// themselves are tested. The range fields are never checked: -7 and INT_MAX pass through, and 12
// to 34 survives even when every index is reset.
TEST(SanitizedOptions, ReplacesOnlyMissingRowsAndKeepsTheRange) {
    ExportOptions valid;
    valid.fpsIndex = 11;
    valid.qualityIndex = 0;
    valid.codecIndex = 1;
    valid.presetIndex = 8;
    valid.formatIndex = 2;
    valid.gpuIndex = 3;
    valid.alphaIndex = 3;
    valid.rangeStart = -7;
    valid.rangeEnd = INT_MAX;
    const ExportOptions kept = SanitizedOptions(valid);
    EXPECT_EQ(kept.fpsIndex, 11);
    EXPECT_EQ(kept.qualityIndex, 0);
    EXPECT_EQ(kept.codecIndex, 1);
    EXPECT_EQ(kept.presetIndex, 8);
    EXPECT_EQ(kept.formatIndex, 2);
    EXPECT_EQ(kept.gpuIndex, 3);
    EXPECT_EQ(kept.alphaIndex, 3);
    EXPECT_EQ(kept.rangeStart, -7);
    EXPECT_EQ(kept.rangeEnd, INT_MAX);

    ExportOptions wrong;
    wrong.fpsIndex = kFpsCount;
    wrong.qualityIndex = -1;
    wrong.codecIndex = kCodecCount;
    wrong.presetIndex = INT_MIN;
    wrong.formatIndex = kFormatCount;
    wrong.gpuIndex = -1;
    wrong.alphaIndex = kAlphaCount;
    wrong.rangeStart = 12;
    wrong.rangeEnd = 34;
    const ExportOptions fixed = SanitizedOptions(wrong);
    // The expected values come from a default-constructed ExportOptions rather than from literals,
    // so the test follows whatever defaults the struct holds.
    const ExportOptions defaults;
    EXPECT_EQ(fixed.fpsIndex, defaults.fpsIndex);
    EXPECT_EQ(fixed.qualityIndex, defaults.qualityIndex);
    EXPECT_EQ(fixed.codecIndex, defaults.codecIndex);
    EXPECT_EQ(fixed.presetIndex, defaults.presetIndex);
    EXPECT_EQ(fixed.formatIndex, defaults.formatIndex);
    EXPECT_EQ(fixed.gpuIndex, defaults.gpuIndex);
    EXPECT_EQ(fixed.alphaIndex, defaults.alphaIndex);
    EXPECT_EQ(fixed.rangeStart, 12);
    EXPECT_EQ(fixed.rangeEnd, 34);
}

}  // namespace
