#pragma once
#include <cstdint>
#include <string>
#include "colour/ColourSettings.h"
#include "export/SoundTrack.h"

// The export choices as the window's drop-down lists hold them: seven table
// rows and the frame range as typed: frame numbers as the file names carry
// them. Unless rangeExact is set, 0 or less stands for the sequence's own end;
// the window and --range set it, so that a sequence starting at frame 0 can
// end there too.
struct ExportOptions {
    int32_t fpsIndex = 3;
    int32_t qualityIndex = 2;
    int32_t codecIndex = 0;
    int32_t presetIndex = 5;
    int32_t formatIndex = 0;
    int32_t gpuIndex = 0;
    int32_t alphaIndex = 0;
    int64_t rangeStart = 0;
    int64_t rangeEnd = 0;
    bool rangeExact = false;
    // The sound track that goes into the video; none unless a path is set.
    SoundTrack sound;
    // A smaller copy and frame numbers burnt in (export/VideoSize.h,
    // export/BurnIn.h); the first rows change nothing. fitWidth and
    // fitHeight are the box of kSizeFitBox, which only --size WxH picks.
    int32_t sizeIndex = 0;
    int32_t fitWidth = 0;
    int32_t fitHeight = 0;
    int32_t burnInIndex = 0;
    // The EXR layer the video shows, by its full name (UTF-8, as the file
    // names it); empty for the one each file shows by default.
    std::string exrLayer;
    // One part of an export cut for several machines (export/ExportPart.h):
    // part partNumber (from 1) of partCount; partCount 0 is the whole export.
    int32_t partNumber = 0;
    int32_t partCount = 0;
    // Colour management of piped EXR pictures (colour/ColourSettings.h),
    // settled before the export starts; nothing set is today's conversion.
    ColourSettings colour;
};

enum { kFpsCount = 12, kQualityCount = 5, kCodecCount = 2, kPresetCount = 9,
       kFormatCount = 3, kGpuCount = 4, kAlphaCount = 4 };

enum { kFormatMp4 = 0, kFormatMov = 1, kFormatWebm = 2 };
enum { kAlphaIgnore = 0, kAlphaBlack = 1, kAlphaWhite = 2, kAlphaPreserve = 3 };

// Labels as the drop-down lists show them, in table order.
extern const wchar_t* const fpsLabels[kFpsCount];
extern const wchar_t* const qualityLabels[kQualityCount];
extern const wchar_t* const codecLabels[kCodecCount];
extern const wchar_t* const presetLabels[kPresetCount];   // also the CPU preset names
extern const wchar_t* const formatLabels[kFormatCount];
extern const wchar_t* const gpuLabels[kGpuCount];
extern const wchar_t* const alphaLabels[kAlphaCount];

// Each lookup takes an index from outside (a combo box with no selection
// gives -1) and answers for the field's default row when it is out of range.
const wchar_t* FrameRateArgument(int32_t fpsIndex);          // "24000/1001"
int QualityValue(int32_t qualityIndex);                      // Q: CRF / QP
int Vp9Quality(int32_t qualityIndex);                        // V
int ProresQuality(int32_t qualityIndex);                     // R
const wchar_t* PresetName(int32_t presetIndex);              // "medium"
int NvencPresetLevel(int32_t presetIndex);                   // N of pN
const wchar_t* FormatExtension(int32_t formatIndex);         // ".mp4"
const wchar_t* EncoderName(int32_t gpuIndex, int32_t codecIndex);  // "libx264"

// Valid indexes only; anything else becomes the field's default row.
ExportOptions SanitizedOptions(const ExportOptions& options);
// The size and burn-in rows alone (a box too small or a row not there reads
// as the first row).
void SanitizeReviewChoices(ExportOptions& options);
