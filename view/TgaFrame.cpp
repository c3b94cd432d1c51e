/*
 * Decodes an uncompressed or run-length-encoded TGA image, true colour of 24 or 32 bits or 8-bit
 * grey, into a top-to-bottom, left-to-right ARGB frame. The 18-byte header is read and checked
 * first, the image ID and any colour map are skipped, and the pixel count is checked against the
 * bytes left before any memory is allocated. Pixels are decoded in file order, then rows are
 * flipped when stored bottom-up and columns reversed when stored right-to-left. Unsupported kinds
 * give FrameProblem and malformed input gives FrameDamaged.
 */
#include "view/TgaFrame.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kRawTrueColour = 2, kRawGrey = 3, kRunTrueColour = 10, kRunGrey = 11;
// Image descriptor bits giving where the stored origin lies.
constexpr uint8_t kRightToLeft = 0x10, kTopToBottom = 0x20;

// TGA stores colour as blue, green, red and optionally alpha; grey is copied into all three
// channels and pixels without alpha are opaque. Bytes 10, 20, 30 give 0xFF1E140A.
uint32_t PixelOf(const uint8_t* p, uint32_t bytesPerPixel) {
    switch (bytesPerPixel) {
        case 1: return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[0]} << 8 | p[0];
        case 3: return 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        default: return uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
    }
}

}  // namespace

FrameImage ReadTgaFrame(const uint8_t* bytes, size_t size) {
    if (!bytes || size < 18) return FrameDamaged();
    const uint8_t idLength = bytes[0], mapType = bytes[1], type = bytes[2];
    // Header fields are little-endian 16-bit values.
    const uint32_t mapLength = bytes[5] | uint32_t{bytes[6]} << 8, mapBits = bytes[7];
    const int32_t width = bytes[12] | int32_t{bytes[13]} << 8, height = bytes[14] | int32_t{bytes[15]} << 8;
    const uint8_t bits = bytes[16], descriptor = bytes[17];
    const bool grey = type == kRawGrey || type == kRunGrey;
    const bool run = type == kRunTrueColour || type == kRunGrey;
    // Types 1 and 9 are the colour-mapped kinds, raw and run-length.
    if (type == 1 || type == 9) return FrameProblem(L"a colour-mapped TGA");
    if (type != kRawTrueColour && type != kRunTrueColour && !grey) return FrameDamaged();
    if (grey ? bits != 8 : bits != 24 && bits != 32) return FrameProblem(L"a TGA of 15 or 16 bits");
    if (mapType > 1 || width == 0 || height == 0) return FrameDamaged();

    // A colour map that true-colour pixels do not use is skipped.
    size_t offset = size_t{18} + idLength + (mapType ? size_t{mapLength} * ((mapBits + 7) / 8) : 0);
    if (offset > size) return FrameDamaged();
    const uint32_t bytesPerPixel = bits / 8u;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > kLargestFramePixels) return FrameProblem(L"too large to preview");
    // A run-length packet of two bytes or more brings at most 128 pixels:
    // a short file cannot claim a huge picture.
    const size_t left = size - offset;
    // Checked by division so a huge pixel count cannot overflow. A raw image needs bytesPerPixel
    // bytes per pixel. A run-length packet of at least two bytes brings at most 128 pixels, so
    // 1000000 pixels need at least 7812 packets, or 15624 bytes.
    if (run ? count / 128 > left / 2 : count > left / bytesPerPixel) return FrameDamaged();

    FrameImage frame;
    frame.width = frame.imageWidth = width;
    frame.height = frame.imageHeight = height;
    frame.argb.resize(count);
    // Pixels in file order: from the first row stored, each row from its first column.
    size_t done = 0;
    if (!run) {
        // No bounds check per pixel is needed: the check above already proved count ×
        // bytesPerPixel bytes remain.
        for (; done < count; ++done, offset += bytesPerPixel) frame.argb[done] = PixelOf(bytes + offset, bytesPerPixel);
    } else {
        // Packets may run on from one row into the next.
        while (done < count) {
            if (offset >= size) return FrameDamaged();
            const uint8_t packet = bytes[offset++];
            // The packet's low seven bits hold its length minus one, so 0x85 stands for 6 pixels;
            // clamping to the pixels left keeps a final packet from writing past the frame.
            const size_t length = std::min<size_t>((packet & 0x7Fu) + 1u, count - done);
            // High bit set: one pixel repeated length times; clear: length literal pixels follow.
            if (packet & 0x80u) {
                if (size - offset < bytesPerPixel) return FrameDamaged();
                const uint32_t pixel = PixelOf(bytes + offset, bytesPerPixel);
                offset += bytesPerPixel;
                std::fill_n(frame.argb.begin() + static_cast<ptrdiff_t>(done), length, pixel);
            } else {
                if ((size - offset) / bytesPerPixel < length) return FrameDamaged();
                for (size_t i = 0; i < length; ++i, offset += bytesPerPixel)
                    frame.argb[done + i] = PixelOf(bytes + offset, bytesPerPixel);
            }
            done += length;
        }
    }

    const size_t rowPixels = static_cast<size_t>(width);
    if (!(descriptor & kTopToBottom)) {
        // Bottom-up storage is flipped by swapping row y with row height - 1 - y; on an odd height
        // the middle row stays put.
        for (int32_t y = 0; y < height / 2; ++y)
            std::swap_ranges(frame.argb.begin() + static_cast<ptrdiff_t>(y * rowPixels),
                             frame.argb.begin() + static_cast<ptrdiff_t>((y + 1) * rowPixels),
                             frame.argb.begin() + static_cast<ptrdiff_t>((height - 1 - y) * rowPixels));
    }
    if (descriptor & kRightToLeft) {
        for (int32_t y = 0; y < height; ++y) {
            auto row = frame.argb.begin() + static_cast<ptrdiff_t>(y * rowPixels);
            std::reverse(row, row + static_cast<ptrdiff_t>(rowPixels));
        }
    }
    return frame;
}
