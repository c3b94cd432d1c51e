#include "view/PreviewGeometry.h"

#include <limits>

namespace {

// float -> int32 without undefined behaviour for values past the range.
int32_t TruncateToInt(float value) {
    if (!(value > 0.0f)) return 0;  // also catches NaN
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

PixelRect FitImageInPanel(uint32_t imageWidth, uint32_t imageHeight, int32_t panelWidth, int32_t panelHeight) {
    PixelRect fit;
    if (imageWidth == 0 || imageHeight == 0 || panelWidth <= 0 || panelHeight <= 0) return fit;

    // Single precision on purpose: these are the sizes the user has always
    // seen, down to the pixel lost when the product lands just below a whole.
    const float iw = static_cast<float>(imageWidth);
    const float ih = static_cast<float>(imageHeight);
    const float byWidth = static_cast<float>(panelWidth) / iw;
    const float byHeight = static_cast<float>(panelHeight) / ih;
    const float scale = byHeight < byWidth ? byHeight : byWidth;
    const float scaledWidth = iw * scale;
    const float scaledHeight = ih * scale;
    fit.width = TruncateToInt(scaledWidth);
    fit.height = TruncateToInt(scaledHeight);
    // 64-bit: the difference of a panel size and a size past it must not wrap.
    fit.x = static_cast<int32_t>((int64_t{panelWidth} - fit.width) / 2);
    fit.y = static_cast<int32_t>((int64_t{panelHeight} - fit.height) / 2);
    return fit;
}
