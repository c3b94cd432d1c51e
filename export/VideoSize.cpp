#include "export/VideoSize.h"

#include <algorithm>
#include <cmath>

const wchar_t* const sizeLabels[kSizeCount] = {
    L"Full", L"Half", L"Quarter", L"Fit 1920\u00D71080", L"Fit 1280\u00D7720", L"Fit 3840\u00D72160",
};

namespace {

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

// How far a width x height picture's shape is from the source's, as a
// ratio (so that too wide and too tall weigh alike).
double AspectError(uint32_t width, uint32_t height, uint32_t sourceWidth, uint32_t sourceHeight) {
    return std::fabs(std::log((static_cast<double>(width) * sourceHeight) /
                              (static_cast<double>(height) * sourceWidth)));
}

// The even size next to the exact width x height (each side rounded down or
// up to even, never past its limit) whose shape is nearest the source's.
// The video is tagged with square pixels, so a side rounded independently
// of the other would show the picture stretched by that rounding.
FrameSize NearestEvenShape(double width, double height, FrameSize limit, uint32_t sourceWidth,
                           uint32_t sourceHeight) {
    const uint32_t widths[] = {EvenFloor(width), EvenFloor(width) + 2};
    const uint32_t heights[] = {EvenFloor(height), EvenFloor(height) + 2};
    FrameSize best{std::min(widths[0], limit.width), std::min(heights[0], limit.height)};
    double bestError = AspectError(best.width, best.height, sourceWidth, sourceHeight);
    for (uint32_t w : widths) {
        for (uint32_t h : heights) {
            // Up to the next even size only from between two of them.
            if (w > limit.width || h > limit.height || w >= width + 2 || h >= height + 2) continue;
            const double error = AspectError(w, h, sourceWidth, sourceHeight);
            if (error < bestError) {
                best = FrameSize{w, h};
                bestError = error;
            }
        }
    }
    return best;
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
    const uint32_t divisor = Divisor(options.sizeIndex);
    const FrameSize box = FitBoxOf(options);
    if (divisor == 1 && box.width == 0) return source;
    // Never past the source (an odd side goes down to even, not up) nor a
    // box (of odd sides too).
    FrameSize limit{EvenFloor(width), EvenFloor(height)};
    double factor = 1.0 / divisor;
    if (box.width > 0) {
        if (width % 2 == 0 && height % 2 == 0 && width <= box.width && height <= box.height) return source;
        factor = std::min({1.0, static_cast<double>(box.width) / width, static_cast<double>(box.height) / height});
        limit = FrameSize{std::min(limit.width, EvenFloor(box.width)), std::min(limit.height, EvenFloor(box.height))};
    }
    const FrameSize resized = NearestEvenShape(width * factor, height * factor, limit, width, height);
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
