#include "view/ExrFrame.h"

#include <tinyexr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The compression byte of the header, read before the library looks at the
// file, so that a compression it refuses can be named. -1 when not found.
int CompressionOf(const uint8_t* bytes, size_t size) {
    size_t offset = 8;  // magic number and version field
    auto name = [&](std::string& out) {
        const void* end = offset < size ? std::memchr(bytes + offset, 0, size - offset) : nullptr;
        if (!end) return false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + offset));
        out.assign(reinterpret_cast<const char*>(bytes + offset), length);
        offset += length + 1;
        return true;
    };
    for (int attribute = 0; attribute < 1024; ++attribute) {
        std::string attributeName, type;
        if (!name(attributeName) || attributeName.empty() || !name(type) || size - offset < 4) return -1;
        const uint32_t length = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                                static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                                static_cast<uint32_t>(bytes[offset + 3]) << 24;
        offset += 4;
        if (length > size - offset) return -1;
        if (attributeName == "compression" && type == "compression" && length == 1) return bytes[offset];
        offset += length;
    }
    return -1;
}

std::wstring CompressionProblem(int compression) {
    static const wchar_t* const names[] = {L"NONE", L"RLE", L"ZIPS", L"ZIP", L"PIZ",
                                           L"PXR24", L"B44", L"B44A", L"DWAA", L"DWAB"};
    if (compression < 0 || compression >= static_cast<int>(std::size(names))) return L"unknown compression";
    return std::wstring(names[compression]) + L" compression";
}

// FFmpeg turns a channel's value into 16 bits by cutting it at 0 and 1 and
// dropping what lies below 1/65536; a NaN (positive or negative) reads as
// full. The preview keeps the 8 bits nearest those 16.
uint8_t EightBits(float value) {
    uint32_t sixteen;
    if (std::isnan(value) || value >= 1.0f) {
        sixteen = 65535;
    } else if (!(value > 0.0f)) {
        sixteen = 0;
    } else {
        sixteen = static_cast<uint32_t>(value * 65536.0f);
    }
    return static_cast<uint8_t>((sixteen * 255 + 32767) / 65535);
}

// The export's "-apply_trc iec61966_2_1": linear light to the sRGB curve,
// in double precision as FFmpeg computes it.
float SrgbOfLinear(float linear) {
    const double l = linear;
    if (!(l >= 0.0)) return l < 0.0 ? 0.0f : linear;  // NaN passes through
    return static_cast<float>(l < 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055);
}

float FloatOfHalf(uint16_t h) {
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {
            // Subnormal: normalise it.
            int shift = 0;
            while (!(mantissa & 0x400u)) {
                mantissa <<= 1;
                ++shift;
            }
            mantissa &= 0x3FFu;
            bits = sign | static_cast<uint32_t>(127 - 15 + 1 - shift) << 23 | mantissa << 13;
        }
    } else if (exponent == 31) {
        bits = sign | 0x7F800000u | mantissa << 13;
    } else {
        bits = sign | (exponent - 15 + 127) << 23 | mantissa << 13;
    }
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Every half value's 8 bits, once: colour through the sRGB curve, alpha as it is.
struct HalfTables {
    std::array<uint8_t, 65536> colour;
    std::array<uint8_t, 65536> alpha;
    HalfTables() {
        for (uint32_t h = 0; h < 65536; ++h) {
            const float value = FloatOfHalf(static_cast<uint16_t>(h));
            colour[h] = EightBits(SrgbOfLinear(value));
            alpha[h] = EightBits(value);
        }
    }
};

const HalfTables& Tables() {
    static const HalfTables tables;
    return tables;
}

// Where the picture's four components come from: a channel index, or -1.
struct ChannelMap {
    int source[4] = {-1, -1, -1, -1};  // R, G, B, A
    bool luma = false;
};

// The names FFmpeg takes, whole names only (a layer's "diffuse.R" is not R).
ChannelMap MapChannels(const EXRHeader& header) {
    ChannelMap map;
    for (int c = 0; c < header.num_channels; ++c) {
        const std::string name = header.channels[c].name;
        if (name == "R" || name == "X" || name == "U") {
            map.source[0] = c;
            map.luma = false;
        } else if (name == "G" || name == "V") {
            map.source[1] = c;
            map.luma = false;
        } else if (name == "Y") {
            map.source[1] = c;
            map.luma = true;
        } else if (name == "B" || name == "Z" || name == "W") {
            map.source[2] = c;
            map.luma = false;
        } else if (name == "A") {
            map.source[3] = c;
        }
    }
    if (map.luma) map.source[0] = map.source[2] = map.source[1];
    return map;
}

struct HeaderHolder {
    EXRHeader header;
    HeaderHolder() { InitEXRHeader(&header); }
    ~HeaderHolder() { FreeEXRHeader(&header); }
};

struct ImageHolder {
    EXRImage image;
    ImageHolder() { InitEXRImage(&image); }
    ~ImageHolder() { FreeEXRImage(&image); }
};

void ForgetError(const char* error) {
    if (error) FreeEXRErrorMessage(error);
}

// One block of decoded pixels (the whole data window of a scanline file, or
// one tile) copied into the picture at (left, top).
void PlaceBlock(FrameImage& frame, const EXRHeader& header, const ChannelMap& map, unsigned char* const* planes,
                int32_t left, int32_t top, int32_t width, int32_t height, int32_t stride) {
    const HalfTables& tables = Tables();
    const bool hasAlpha = map.source[3] >= 0;
    for (int32_t y = 0; y < height; ++y) {
        uint32_t* out = &frame.argb[static_cast<size_t>(top + y) * static_cast<size_t>(frame.width) +
                                    static_cast<size_t>(left)];
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel = hasAlpha ? 0 : 0xFF000000u;
            for (int component = 0; component < 4; ++component) {
                const int c = map.source[component];
                if (c < 0) continue;
                uint8_t value;
                if (header.pixel_types[c] == TINYEXR_PIXELTYPE_HALF) {
                    uint16_t h;
                    std::memcpy(&h, planes[c] + (row + static_cast<size_t>(x)) * 2, 2);
                    value = component == 3 ? tables.alpha[h] : tables.colour[h];
                } else {
                    float f;
                    std::memcpy(&f, planes[c] + (row + static_cast<size_t>(x)) * 4, 4);
                    value = component == 3 ? EightBits(f) : EightBits(SrgbOfLinear(f));
                }
                const int shift = component == 3 ? 24 : 16 - 8 * component;
                pixel |= static_cast<uint32_t>(value) << shift;
            }
            out[x] = pixel;
        }
    }
}

}  // namespace

FrameImage ReadExrFrame(const uint8_t* bytes, size_t size) {
    static const uint8_t kMagic[4] = {0x76, 0x2F, 0x31, 0x01};
    if (!bytes || size < 8 || std::memcmp(bytes, kMagic, 4) != 0) return FrameProblem(L"not an OpenEXR file");
    EXRVersion version;
    if (ParseEXRVersionFromMemory(&version, bytes, size) != TINYEXR_SUCCESS) return FrameDamaged();
    if (version.multipart) return FrameProblem(L"a multi-part file");
    if (version.non_image) return FrameProblem(L"deep pixels");
    const int compression = CompressionOf(bytes, size);
    if (compression < 0) return FrameDamaged();
    if (compression > TINYEXR_COMPRESSIONTYPE_PIZ) {
        FrameImage refused;
        refused.problem = CompressionProblem(compression);
        return refused;
    }

    HeaderHolder held;
    EXRHeader& header = held.header;
    const char* error = nullptr;
    if (ParseEXRHeaderFromMemory(&header, &version, bytes, size, &error) != TINYEXR_SUCCESS) {
        ForgetError(error);
        return FrameDamaged();
    }
    if (header.tiled && header.tile_level_mode != TINYEXR_TILE_ONE_LEVEL) return FrameProblem(L"tiles in several levels");

    const ChannelMap map = MapChannels(header);
    if (map.source[0] < 0 || map.source[1] < 0 || map.source[2] < 0) return FrameProblem(L"no R, G and B channels");
    for (int component = 0; component < 4; ++component) {
        const int c = map.source[component];
        if (c < 0) continue;
        const EXRChannelInfo& channel = header.channels[c];
        if (channel.x_sampling != 1 || channel.y_sampling != 1) return FrameProblem(L"subsampled channels");
        if (header.pixel_types[c] == TINYEXR_PIXELTYPE_UINT) return FrameProblem(L"whole-number channels");
        // FFmpeg refuses a colour channel of another depth than the others.
        if (component < 3 && header.pixel_types[c] != header.pixel_types[map.source[0]])
            return FrameProblem(L"colour channels of different depths");
    }

    // The picture reaches from 0 to the display window's far corner, and the
    // data window must lie inside it: FFmpeg reads no other kind.
    const EXRBox2i& data = header.data_window;
    const EXRBox2i& display = header.display_window;
    const int64_t width = int64_t{display.max_x} + 1, height = int64_t{display.max_y} + 1;
    if (width <= 0 || height <= 0 || data.min_x < 0 || data.min_y < 0 || data.min_x > data.max_x ||
        data.min_y > data.max_y || data.max_x >= width || data.max_y >= height)
        return FrameProblem(L"a data window outside the picture");
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kLargestFramePixels)
        return FrameProblem(L"too large to preview");

    ImageHolder image;
    // When a scanline file fails half-way, the library frees what it made by
    // this count, which it sets itself only once all went well: without it
    // the channels it had filled would be lost.
    image.image.num_channels = header.num_channels;
    if (LoadEXRImageFromMemory(&image.image, &header, bytes, size, &error) != TINYEXR_SUCCESS) {
        // It has freed what it made, and left the pointers behind.
        InitEXRImage(&image.image);
        ForgetError(error);
        return FrameDamaged();
    }

    FrameImage frame;
    frame.width = static_cast<int32_t>(width);
    frame.height = static_cast<int32_t>(height);
    frame.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), map.source[3] >= 0 ? 0u : 0xFF000000u);
    const int32_t dataWidth = data.max_x - data.min_x + 1, dataHeight = data.max_y - data.min_y + 1;
    if (!header.tiled) {
        if (!image.image.images || image.image.width != dataWidth || image.image.height != dataHeight)
            return FrameDamaged();
        PlaceBlock(frame, header, map, image.image.images, data.min_x, data.min_y, dataWidth, dataHeight, dataWidth);
        return frame;
    }
    if (!image.image.tiles) return FrameDamaged();
    for (int t = 0; t < image.image.num_tiles; ++t) {
        const EXRTile& tile = image.image.tiles[t];
        const int64_t left = int64_t{tile.offset_x} * header.tile_size_x;
        const int64_t top = int64_t{tile.offset_y} * header.tile_size_y;
        // A tile of a damaged file could claim a place outside the window.
        if (!tile.images || tile.offset_x < 0 || tile.offset_y < 0 || tile.width <= 0 || tile.height <= 0 ||
            tile.width > header.tile_size_x || tile.height > header.tile_size_y || left + tile.width > dataWidth ||
            top + tile.height > dataHeight)
            return FrameDamaged();
        PlaceBlock(frame, header, map, tile.images, static_cast<int32_t>(data.min_x + left),
                   static_cast<int32_t>(data.min_y + top), tile.width, tile.height, header.tile_size_x);
    }
    return frame;
}
