#pragma once
#include <string>
#include <vector>
#include "export/ExportOptions.h"
#include "export/FfmpegFacts.h"

// Which of FFmpeg's encoders an export uses, and what the window says when
// the user's FFmpeg was built without it.

// The one encoder the export of these options runs (the word after -c:v):
// ProRes for MOV with alpha kept, VP9 for WebM, else the hardware encoder
// row's encoder for the codec.
const wchar_t* EncoderUsed(const ExportOptions& options);

// A drop-down row as shown: the label, with " (not in this FFmpeg)" after it
// when the row would need an encoder the build lacks.
std::wstring EncoderRowLabel(const wchar_t* label, bool missing);

// The rows of the four lists whose choice picks an encoder, as shown for the
// current choices. A row that picks the encoder together with another list
// is judged with that list's current choice: a GPU Accel row by its encoder
// for the chosen codec, a codec row by its encoder on the chosen GPU Accel.
// WebM is marked without VP9; Preserve without the encoder that keeps alpha
// in the chosen format (VP9 in WebM, ProRes otherwise, as MP4 becomes MOV).
struct EncoderListLabels {
    std::vector<std::wstring> codec, format, gpu, alpha;
};
EncoderListLabels MarkedListLabels(const FfmpegFacts& facts, const ExportOptions& current);

// The message shown instead of starting an export whose encoder the build
// lacks; empty when the build has it (or could not be asked).
std::wstring MissingEncoderText(const FfmpegFacts& facts, const ExportOptions& options,
                                const std::wstring& encoderPath);

// The Frame numbers list as shown: the rows that burn numbers in are marked
// when the build has no drawtext filter.
std::vector<std::wstring> MarkedBurnInLabels(const FfmpegFacts& facts);

// The message shown instead of starting an export that burns numbers in
// with a build that has no drawtext; empty when it has (or burns nothing).
std::wstring MissingDrawTextText(const FfmpegFacts& facts, const ExportOptions& options,
                                 const std::wstring& encoderPath);

// The Options window's line naming the FFmpeg in use: "FFmpeg 4.1" (its path
// goes on the line below). Before the answer, or when the build could not be
// asked, the version is given as unknown.
std::wstring FfmpegVersionLine(const FfmpegFacts& facts);
