/*
 * Turns the export's row indexes into FFmpeg's arguments and the drop-down labels, through tables
 * indexed by the same rows. Every lookup first passes its index through RowOrDefault, so a row
 * from an old settings file or an unselected list (-1) falls back to the row a default-constructed
 * ExportOptions holds. SanitizedOptions applies that rule to every field at once, then lets
 * SanitizeReviewChoices settle the size and burn-in rows.
 */
#include "export/ExportOptions.h"

#include "export/BurnIn.h"
#include "export/VideoSize.h"

namespace {

// Source of each field's default row, taken from the initializers in ExportOptions.h; for example,
// fpsIndex 3 gives "24".
const ExportOptions defaultOptions{};

// The settings file and the window's lists can both hand over a row that is
// not there (an old file, a list with no selection): such a row reads as the
// field's default rather than past the end of a table.
int32_t RowOrDefault(int32_t index, int32_t count, int32_t defaultRow) {
    return (index >= 0 && index < count) ? index : defaultRow;
}

// Same order as fpsLabels; the fractional rates are passed as exact ratios, so the row shown as
// 23.976 is passed as 24000/1001.
const wchar_t* const frameRateArguments[kFpsCount] = {
    L"12", L"15", L"24000/1001", L"24", L"25", L"30000/1001",
    L"30", L"48", L"50", L"60000/1001", L"60", L"120",
};

// Constant-quality value shared by every H.264/H.265 encoder, and the VP9 CRF.
const int qualityValues[kQualityCount] = {35, 28, 23, 18, 14};
// Rows run from Lowest to Highest, so the value falls as quality rises; Medium (row 2) gives CRF
// 32.
const int vp9Qualities[kQualityCount] = {45, 38, 32, 26, 20};

// Maps the nine CPU preset rows onto NVENC levels 1 to 7: ultrafast and superfast share level 1,
// and medium and slow share level 5.
const int nvencPresetLevels[kPresetCount] = {1, 1, 2, 3, 4, 5, 5, 6, 7};

const wchar_t* const formatExtensions[kFormatCount] = {L".mp4", L".mov", L".webm"};

const wchar_t* const h264EncoderNames[kGpuCount] = {L"libx264", L"h264_nvenc", L"h264_amf", L"h264_qsv"};
const wchar_t* const hevcEncoderNames[kGpuCount] = {L"libx265", L"hevc_nvenc", L"hevc_amf", L"hevc_qsv"};

}  // namespace

const wchar_t* const fpsLabels[kFpsCount] = {
    L"12", L"15", L"23.976", L"24", L"25", L"29.97",
    L"30", L"48", L"50", L"59.94", L"60", L"120",
};
const wchar_t* const qualityLabels[kQualityCount] = {L"Lowest", L"Low", L"Medium", L"High", L"Highest"};
const wchar_t* const codecLabels[kCodecCount] = {L"H.264", L"H.265 (HEVC)"};
const wchar_t* const presetLabels[kPresetCount] = {
    L"ultrafast", L"superfast", L"veryfast", L"faster", L"fast",
    L"medium", L"slow", L"slower", L"veryslow",
};
const wchar_t* const formatLabels[kFormatCount] = {L"MP4", L"MOV", L"WebM"};
const wchar_t* const gpuLabels[kGpuCount] = {L"None (CPU)", L"NVIDIA NVENC", L"AMD AMF", L"Intel QSV"};
const wchar_t* const alphaLabels[kAlphaCount] = {L"Ignore", L"Black BG", L"White BG", L"Preserve"};

const wchar_t* FrameRateArgument(int32_t fpsIndex) {
    return frameRateArguments[RowOrDefault(fpsIndex, kFpsCount, defaultOptions.fpsIndex)];
}

int QualityValue(int32_t qualityIndex) {
    return qualityValues[RowOrDefault(qualityIndex, kQualityCount, defaultOptions.qualityIndex)];
}

int Vp9Quality(int32_t qualityIndex) {
    return vp9Qualities[RowOrDefault(qualityIndex, kQualityCount, defaultOptions.qualityIndex)];
}

int ProresQuality(int32_t qualityIndex) {
    const int row = RowOrDefault(qualityIndex, kQualityCount, defaultOptions.qualityIndex);
    // Row 0 gives 12, row 2 (Medium) gives 8 and row 4 gives 4, so higher quality means a lower
    // value; the result is held at 2 or above.
    const int value = 12 - 2 * row;
    return value > 2 ? value : 2;
}

const wchar_t* PresetName(int32_t presetIndex) {
    // presetLabels doubles as the CPU encoders' preset names, so the word shown in the list is the
    // word passed on.
    return presetLabels[RowOrDefault(presetIndex, kPresetCount, defaultOptions.presetIndex)];
}

int NvencPresetLevel(int32_t presetIndex) {
    return nvencPresetLevels[RowOrDefault(presetIndex, kPresetCount, defaultOptions.presetIndex)];
}

const wchar_t* FormatExtension(int32_t formatIndex) {
    return formatExtensions[RowOrDefault(formatIndex, kFormatCount, defaultOptions.formatIndex)];
}

const wchar_t* EncoderName(int32_t gpuIndex, int32_t codecIndex) {
    const int32_t gpuRow = RowOrDefault(gpuIndex, kGpuCount, defaultOptions.gpuIndex);
    const int32_t codecRow = RowOrDefault(codecIndex, kCodecCount, defaultOptions.codecIndex);
    // Any codec row other than 1 (H.265) picks the H.264 table; both rows are already in range
    // here.
    return codecRow == 1 ? hevcEncoderNames[gpuRow] : h264EncoderNames[gpuRow];
}

ExportOptions SanitizedOptions(const ExportOptions& options) {
    ExportOptions clean = options;
    clean.fpsIndex = RowOrDefault(options.fpsIndex, kFpsCount, defaultOptions.fpsIndex);
    clean.qualityIndex = RowOrDefault(options.qualityIndex, kQualityCount, defaultOptions.qualityIndex);
    clean.codecIndex = RowOrDefault(options.codecIndex, kCodecCount, defaultOptions.codecIndex);
    clean.presetIndex = RowOrDefault(options.presetIndex, kPresetCount, defaultOptions.presetIndex);
    clean.formatIndex = RowOrDefault(options.formatIndex, kFormatCount, defaultOptions.formatIndex);
    clean.gpuIndex = RowOrDefault(options.gpuIndex, kGpuCount, defaultOptions.gpuIndex);
    clean.alphaIndex = RowOrDefault(options.alphaIndex, kAlphaCount, defaultOptions.alphaIndex);
    SanitizeReviewChoices(clean);
    return clean;
}

void SanitizeReviewChoices(ExportOptions& options) {
    // The fit box is kept only when kSizeFitBox comes with both sides at least 2; otherwise
    // sizeIndex goes through the same range check as any other row, and the box is zeroed.
    const bool box = options.sizeIndex == kSizeFitBox && options.fitWidth >= 2 && options.fitHeight >= 2;
    if (!box) {
        options.sizeIndex = RowOrDefault(options.sizeIndex, kSizeCount, defaultOptions.sizeIndex);
        options.fitWidth = options.fitHeight = 0;
    }
    options.burnInIndex = RowOrDefault(options.burnInIndex, kBurnInCount, defaultOptions.burnInIndex);
}
