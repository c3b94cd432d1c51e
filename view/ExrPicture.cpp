#include "view/ExrPicture.h"

#include "view/ExrFrame.h"

ExrPicture ReadExrPicture(const uint8_t* bytes, size_t size, const std::string& layer) {
    ExrPicture picture;
    if (!layer.empty()) {
        picture.problem = L"damaged or cut short";
        picture.damaged = true;
        return picture;
    }
    const FrameImage frame = ReadExrFrame(bytes, size);
    picture.problem = frame.problem;
    picture.damaged = frame.damaged;
    if (!frame.Read()) return picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.rgba.resize(frame.argb.size() * 4);
    for (size_t i = 0; i < frame.argb.size(); ++i) {
        const uint32_t p = frame.argb[i];
        picture.rgba[i * 4 + 0] = static_cast<uint16_t>((p >> 16 & 0xFFu) * 257u);
        picture.rgba[i * 4 + 1] = static_cast<uint16_t>((p >> 8 & 0xFFu) * 257u);
        picture.rgba[i * 4 + 2] = static_cast<uint16_t>((p & 0xFFu) * 257u);
        picture.rgba[i * 4 + 3] = static_cast<uint16_t>((p >> 24) * 257u);
        if (p >> 24 != 0xFFu) picture.hasAlpha = true;
    }
    return picture;
}

std::vector<std::string> ExrLayers(const uint8_t*, size_t) { return {}; }
