/*
 * Gives the codec name a locked Codec list shows for a format and alpha choice, or null.
 */
#include "app/LockedCodec.h"

#include "export/ExportOptions.h"

const wchar_t* LockedCodecLabel(int32_t format, int32_t alpha) {
    if (format == kFormatWebm) return L"VP9";
    if (format == kFormatMov && alpha == kAlphaPreserve) return L"ProRes 4444";
    // MOV without Preserve also reaches here, so a MOV list locks only when alpha is preserved.
    return nullptr;
}
