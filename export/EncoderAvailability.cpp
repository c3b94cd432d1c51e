/*
 * Decides which FFmpeg encoder the chosen export options run and turns an FfmpegFacts into what
 * the window shows. That means drop-down rows marked when their encoder or drawtext is missing,
 * the messages shown instead of an export, and the version line. Options go through
 * SanitizedOptions before any index picks a label or encoder. The fixed ProRes and VP9 names take
 * precedence over the codec and GPU lists in EncoderUsed and MarkedListLabels alike.
 */
#include "export/EncoderAvailability.h"

#include "export/BurnIn.h"

namespace {

const wchar_t kProres[] = L"prores_ks";
const wchar_t kVp9[] = L"libvpx-vp9";

// count comes from the label array, so encoders must hold at least that many entries; a null entry
// leaves its row unmarked.
template <size_t count>
std::vector<std::wstring> Rows(const wchar_t* const (&labels)[count], const FfmpegFacts& facts,
                               const std::vector<const wchar_t*>& encoders) {
    std::vector<std::wstring> rows;
    for (size_t i = 0; i < count; ++i) {
        // For example, the WebM row gets kVp9 and is marked only when facts lacks libvpx-vp9.
        const bool missing = encoders[i] != nullptr && !facts.Has(encoders[i]);
        rows.push_back(EncoderRowLabel(labels[i], missing));
    }
    return rows;
}

// What the missing encoder was wanted for, and what to choose instead.
struct Wording {
    std::wstring forWhat;
    std::wstring instead;
};

// Checks ProRes and VP9 first, in the same precedence as EncoderUsed, so the wording names the
// encoder that run would use.
Wording WordingFor(const ExportOptions& options, const std::wstring& encoder) {
    if (encoder == kProres)
        return {L"a MOV file that keeps the alpha channel (Alpha: Preserve)",
                L"another Alpha handling, or WebM"};
    if (encoder == kVp9) return {L"WebM", L"MP4 or MOV"};
    // The indexes must already be sanitized, as MissingEncoderText passes them, because they index
    // the label arrays directly.
    const std::wstring codec = codecLabels[options.codecIndex];
    // GPU row 0 is worded as the CPU; any other row names its GPU Accel label.
    if (options.gpuIndex == 0) return {codec + L" on the CPU", L"another Codec"};
    return {codec + L" with " + gpuLabels[options.gpuIndex], L"another GPU Accel or Codec"};
}

}  // namespace

const wchar_t* EncoderUsed(const ExportOptions& options) {
    const ExportOptions clean = SanitizedOptions(options);
    if (clean.alphaIndex == kAlphaPreserve && clean.formatIndex == kFormatMov) return kProres;
    if (clean.formatIndex == kFormatWebm) return kVp9;
    return EncoderName(clean.gpuIndex, clean.codecIndex);
}

std::wstring EncoderRowLabel(const wchar_t* label, bool missing) {
    std::wstring row = label;
    if (missing) row += L" (not in this FFmpeg)";
    return row;
}

EncoderListLabels MarkedListLabels(const FfmpegFacts& facts, const ExportOptions& current) {
    const ExportOptions clean = SanitizedOptions(current);
    EncoderListLabels labels;
    std::vector<const wchar_t*> encoders;
    // Each codec row is judged with the currently chosen GPU Accel row.
    for (int32_t codec = 0; codec < kCodecCount; ++codec) encoders.push_back(EncoderName(clean.gpuIndex, codec));
    labels.codec = Rows(codecLabels, facts, encoders);

    encoders.clear();
    // Each GPU Accel row is judged with the currently chosen codec.
    for (int32_t gpu = 0; gpu < kGpuCount; ++gpu) encoders.push_back(EncoderName(gpu, clean.codecIndex));
    labels.gpu = Rows(gpuLabels, facts, encoders);

    // MP4 and MOV otherwise use the encoder the two lists above show.
    labels.format = Rows(formatLabels, facts, {nullptr, nullptr, kVp9});
    // Only the last alpha row is checked: VP9 when the format is WebM, ProRes otherwise.
    labels.alpha = Rows(alphaLabels, facts,
                        {nullptr, nullptr, nullptr, clean.formatIndex == kFormatWebm ? kVp9 : kProres});
    return labels;
}

std::wstring MissingEncoderText(const FfmpegFacts& facts, const ExportOptions& options,
                                const std::wstring& encoderPath) {
    const std::wstring encoder = EncoderUsed(options);
    // No message when the build has the encoder; the wording is only built when it is missing.
    if (facts.Has(encoder)) return L"";
    const Wording wording = WordingFor(SanitizedOptions(options), encoder);
    return L"This FFmpeg has no " + encoder + L" encoder, which " + wording.forWhat + L" needs.\n\nChoose " +
           wording.instead + L", or use an FFmpeg build that includes " + encoder + L".\n\nFFmpeg in use: " +
           encoderPath;
}

std::vector<std::wstring> MarkedBurnInLabels(const FfmpegFacts& facts) {
    const bool missing = !facts.HasFilter("drawtext");
    std::vector<std::wstring> rows;
    for (int32_t row = 0; row < kBurnInCount; ++row)
        rows.push_back(EncoderRowLabel(burnInLabels[row], missing && row != kBurnInNone));
    return rows;
}

std::wstring MissingDrawTextText(const FfmpegFacts& facts, const ExportOptions& options,
                                 const std::wstring& encoderPath) {
    if (SanitizedOptions(options).burnInIndex == kBurnInNone || facts.HasFilter("drawtext")) return L"";
    return L"This FFmpeg has no drawtext filter, which burning in frame numbers needs.\n\nChoose \"None\" under "
           L"Frame numbers in Options, or use an FFmpeg build that includes drawtext (built with libfreetype)."
           L"\n\nFFmpeg in use: " + encoderPath;
}

std::wstring FfmpegVersionLine(const FfmpegFacts& facts) {
    std::wstring version;
    // The word is ASCII in every build seen; anything else is left out
    // rather than shown as the wrong characters.
    for (char c : facts.version.text) {
        // Keeps printable ASCII other than blanks: for example, "4.1\n" gives "4.1".
        if (c > ' ' && c < 0x7F) version += static_cast<wchar_t>(c);
    }
    // Falls back when facts are not known or nothing printable was left.
    if (!facts.known || version.empty()) version = L"(version unknown)";
    return L"FFmpeg " + version;
}
