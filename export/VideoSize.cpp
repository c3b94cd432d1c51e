#include "export/VideoSize.h"

#include <algorithm>
#include <cmath>

const wchar_t* const sizeLabels[kSizeCount] = {
    L"Full", L"Half", L"Quarter", L"Fit 1920\u00D71080", L"Fit 1280\u00D7720", L"Fit 3840\u00D72160",
};

namespace {

// The even number nearest to value, at least 2.
uint32_t EvenNear(double value) {
    const double pairs = std::floor(value / 2.0 + 0.5);
    return static_cast<uint32_t>(std::max(1.0, pairs)) * 2;
}

// The largest even number not above value, at least 2.
uint32_t EvenFloor(double value) {
    const double pairs = std::floor(value / 2.0);
    return static_cast<uint32_t>(std::max(1.0, pairs)) * 2;
}

// What the export makes of a full-size frame: odd sides are padded to even.
FrameSize EvenSource(uint32_t width, uint32_t height) {
    return FrameSize{width + width % 2, height + height % 2};
}

uint32_t Divisor(int32_t sizeIndex) {
    if (sizeIndex == kSizeHalf) return 2;
    if (sizeIndex == kSizeQuarter) return 4;
    return 1;
}

}  // namespace

FrameSize FitBoxOf(const ExportOptions& options) {
    switch (options.sizeIndex) {
    case kSizeFit1080: return FrameSize{1920, 1080};
    case kSizeFit720: return FrameSize{1280, 720};
    case kSizeFit2160: return FrameSize{3840, 2160};
    case kSizeFitBox:
        if (options.fitWidth >= 2 && options.fitHeight >= 2)
            return FrameSize{static_cast<uint32_t>(options.fitWidth), static_cast<uint32_t>(options.fitHeight)};
        break;
    default: break;
    }
    return FrameSize{};
}

FrameSize ResizedFrame(uint32_t width, uint32_t height, const ExportOptions& options) {
    const FrameSize source{width, height};
    if (width == 0 || height == 0) return source;
    FrameSize resized = source;
    const uint32_t divisor = Divisor(options.sizeIndex);
    const FrameSize box = FitBoxOf(options);
    if (divisor > 1) {
        resized = FrameSize{EvenNear(static_cast<double>(width) / divisor), EvenNear(static_cast<double>(height) / divisor)};
    } else if (box.width > 0) {
        if (width <= box.width && height <= box.height) return source;
        const double factor = std::min(static_cast<double>(box.width) / width, static_cast<double>(box.height) / height);
        // Nearest even, but never past the box (a box of odd sides too).
        resized = FrameSize{std::min(EvenNear(width * factor), EvenFloor(box.width)),
                            std::min(EvenNear(height * factor), EvenFloor(box.height))};
    } else {
        return source;
    }
    // A tiny frame whose half rounds back up to its own (even) size is not
    // resized at all.
    const FrameSize even = EvenSource(width, height);
    if (resized.width >= even.width && resized.height >= even.height) return source;
    return resized;
}

bool ResizesSource(uint32_t width, uint32_t height, const ExportOptions& options) {
    if (width == 0 || height == 0) return Divisor(options.sizeIndex) > 1 || FitBoxOf(options).width > 0;
    const FrameSize resized = ResizedFrame(width, height, options);
    return resized.width != width || resized.height != height;
}

std::wstring ScaleSizeArguments(uint32_t width, uint32_t height, const ExportOptions& options) {
    if (!ResizesSource(width, height, options)) return L"";
    if (width > 0 && height > 0) {
        const FrameSize resized = ResizedFrame(width, height, options);
        return L"w=" + std::to_wstring(resized.width) + L":h=" + std::to_wstring(resized.height) + L":flags=lanczos";
    }
    // Size unknown until FFmpeg reads the first frame: the same arithmetic in
    // its expressions (quoted, as they hold commas). Frames that already fit
    // a box keep their size, rounded down to even.
    const uint32_t divisor = Divisor(options.sizeIndex);
    if (divisor > 1) {
        const std::wstring half = std::to_wstring(divisor * 2);
        return L"w='max(2,trunc(iw/" + half + L"+0.5)*2)':h='max(2,trunc(ih/" + half + L"+0.5)*2)':flags=lanczos";
    }
    const FrameSize box = FitBoxOf(options);
    const std::wstring factor = L"min(1,min(" + std::to_wstring(box.width) + L"/iw," + std::to_wstring(box.height) + L"/ih))";
    return L"w='max(2,trunc(iw*" + factor + L"/2)*2)':h='max(2,trunc(ih*" + factor + L"/2)*2)':flags=lanczos";
}
