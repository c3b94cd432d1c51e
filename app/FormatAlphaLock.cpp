/*
 * Settles a format or alpha pick into a consistent pair, with the lock and CPU-reset flags for GPU
 * Accel, Codec and Preset. Locked is the rule both pickers share, and LockReason gives tooltip
 * text for the same two cases.
 */
#include "app/FormatAlphaLock.h"

#include "export/ExportOptions.h"

namespace {
bool Locked(int32_t format, int32_t alpha) {
    return format == kFormatWebm || (format == kFormatMov && alpha == kAlphaPreserve);
}
}  // namespace

FormatAlphaChoice AfterFormatChosen(int32_t format, int32_t alpha) {
    FormatAlphaChoice choice;
    choice.format = format;
    choice.alpha = alpha;
    choice.locked = Locked(format, alpha);
    // MOV with Preserve keeps whatever GPU choice there was; only WebM resets.
    choice.gpuToCpu = format == kFormatWebm;
    // The format was the latest pick, so MP4 keeps its place and Preserve drops to Ignore; locked
    // stays false, since MP4 with either alpha is never locked.
    if (format == kFormatMp4 && alpha == kAlphaPreserve) choice.alpha = kAlphaIgnore;
    return choice;
}

FormatAlphaChoice AfterAlphaChosen(int32_t format, int32_t alpha) {
    FormatAlphaChoice choice;
    // The reverse: here alpha is the latest pick, so (MP4, Preserve) becomes (MOV, Preserve),
    // which is locked and resets GPU Accel to the CPU.
    choice.format = alpha == kAlphaPreserve && format == kFormatMp4 ? kFormatMov : format;
    choice.alpha = alpha;
    choice.locked = Locked(choice.format, alpha);
    choice.gpuToCpu = choice.locked;
    return choice;
}

const wchar_t* LockReason(int32_t format, int32_t alpha) {
    if (format == kFormatWebm) return L"WebM always uses VP9 on the CPU";
    if (format == kFormatMov && alpha == kAlphaPreserve) return L"MOV with Preserve always uses ProRes 4444 on the CPU";
    return L"";
}
