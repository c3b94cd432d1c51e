#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "view/PreviewPixels.h"

// One frame to be made ready for the panel.
struct PreviewDecodeRequest {
    std::wstring framePath;
    std::wstring encoderPath;  // ffmpeg.exe; empty: EXR and TGA cannot be shown
    int32_t panelWidth = 0;
    int32_t panelHeight = 0;
    // The sequence's size, for a frame whose header tells none.
    uint32_t imageWidthHint = 0;
    uint32_t imageHeightHint = 0;
    PreviewBacking backing;
    // The EXR layer to show by its full name; empty for the file's default.
    std::string exrLayer;
};

// One frame made ready: pixels null when it cannot be shown, problem then
// saying why in a few words ("DWAA compression", "damaged or cut short").
struct PreviewDecoded {
    std::shared_ptr<PreviewPixels> pixels;
    std::wstring problem;
    bool throughEncoder = false;  // FFmpeg was run for it
};

// Each frame scaled to fit the panel and blended over its backing; no pixels
// for a frame that cannot be decoded, and for all once cancel is set. EXR and
// TGA frames are read here; formats GDI+ reads go through GDI+ (which must be
// started); whatever neither reads goes to FFmpeg, several frames in one run.
// Safe on any thread.
std::vector<PreviewDecoded> DecodePreviewFrames(const std::vector<PreviewDecodeRequest>& batch,
                                                const std::atomic<bool>& cancel);
