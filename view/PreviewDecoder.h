#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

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
};

// The frame scaled to fit the panel and blended over its backing; null when
// it cannot be decoded or cancel was set meanwhile. Formats GDI+ reads go
// through GDI+ (which must be started); EXR and TGA, and whatever GDI+ fails
// on, through FFmpeg. Safe on any thread.
std::shared_ptr<PreviewPixels> DecodePreviewFrame(const PreviewDecodeRequest& request,
                                                  const std::atomic<bool>& cancel);
