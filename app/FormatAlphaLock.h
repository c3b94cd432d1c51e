#pragma once
#include <cstdint>

// MP4 cannot carry alpha, WebM has one encoder, and ProRes 4444 for alpha in
// MOV has no GPU, codec or preset choice: picking a format or an alpha
// handling moves the other choice away and locks GPU Accel, Codec and Preset
// where they mean nothing.
struct FormatAlphaChoice {
    int32_t format = 0;
    int32_t alpha = 0;
    bool locked = false;        // GPU Accel, Codec and Preset disabled
    bool gpuToCpu = false;      // GPU Accel set to "None (CPU)"
};

FormatAlphaChoice AfterFormatChosen(int32_t format, int32_t alpha);
FormatAlphaChoice AfterAlphaChosen(int32_t format, int32_t alpha);

// Why GPU Accel, Codec and Preset are locked with this format and alpha
// handling, as their tooltip says it; empty when they are not locked.
const wchar_t* LockReason(int32_t format, int32_t alpha);
