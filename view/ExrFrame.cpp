#include "view/ExrFrame.h"

#include <tinyexr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "view/ExrBlocks.h"
#include "view/PreviewGeometry.h"
#include "view/PreviewPixels.h"

namespace {

// What the header says, read before the library looks at the file: the
// compression byte, so that a compression it refuses can be named, and
// whether the header is whole. -1 when the header does not end, or when an
// attribute the library takes at its size without asking is of another:
// it reads a "tiles" of fewer than 9 bytes past its end. *headerEnd: where
// the chunk offsets start.
int CompressionOf(const uint8_t* bytes, size_t size, size_t* headerEnd) {
    size_t offset = 8;  // magic number and version field
    auto name = [&](std::string& out) {
        const void* end = offset < size ? std::memchr(bytes + offset, 0, size - offset) : nullptr;
        if (!end) return false;
        const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - (bytes + offset));
        out.assign(reinterpret_cast<const char*>(bytes + offset), length);
        offset += length + 1;
        return true;
    };
    int compression = -1;
    for (int attribute = 0; attribute < 1024; ++attribute) {
        std::string attributeName, type;
        if (!name(attributeName)) return -1;
        if (attributeName.empty()) {
            *headerEnd = offset;
            return compression;
        }
        if (!name(type) || size - offset < 4) return -1;
        const uint32_t length = static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                                static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                                static_cast<uint32_t>(bytes[offset + 3]) << 24;
        offset += 4;
        if (length > size - offset) return -1;
        if (attributeName == "tiles" && length != 9) return -1;
        if (compression < 0 && attributeName == "compression" && type == "compression" && length == 1)
            compression = bytes[offset];
        offset += length;
    }
    return -1;
}

// Whether every chunk offset of a one-level tiled file is set. The library
// rebuilds a table with an empty entry (an unfinished render) by walking the
// chunks without looking where the file ends; such a file is damaged here.
bool TileOffsetsSet(const uint8_t* bytes, size_t size, size_t table, const EXRHeader& header) {
    const int64_t across = (int64_t{header.data_window.max_x} - header.data_window.min_x + header.tile_size_x) /
                           header.tile_size_x;
    const int64_t down = (int64_t{header.data_window.max_y} - header.data_window.min_y + header.tile_size_y) /
                         header.tile_size_y;
    const uint64_t tiles = static_cast<uint64_t>(across) * static_cast<uint64_t>(down);
    if (table > size || tiles > (size - table) / 8) return false;
    for (uint64_t t = 0; t < tiles; ++t) {
        int64_t offset;
        std::memcpy(&offset, bytes + table + t * 8, 8);
        if (offset <= 0) return false;
    }
    return true;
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

// The picture's rows, made one at a time. A scanline file's rows come from
// its blocks, expanded one at a time as the rows reach them; a tiled file's
// from the channels the library decoded, each row crossing one row of
// tiles. Nothing of picture size is made besides what the library makes.
class PictureRows {
public:
    PictureRows(const EXRHeader& header, const EXRImage& image, ExrScanlineBlocks* blocks, const ChannelMap& map,
                int32_t width)
        : header_(header), image_(image), blocks_(blocks), width_(width),
          background_(map.source[3] >= 0 ? 0u : 0xFF000000u) {
        const HalfTables& tables = Tables();
        for (int component = 0; component < 4; ++component) {
            const int c = map.source[component];
            if (c < 0) continue;
            Component part;
            part.channel = c;
            part.half = header.pixel_types[c] == TINYEXR_PIXELTYPE_HALF;
            part.alpha = component == 3;
            part.table = part.alpha ? tables.alpha.data() : tables.colour.data();
            part.shift = part.alpha ? 24 : 16 - 8 * component;
            components_.push_back(part);
        }
        dataLeft_ = header.data_window.min_x;
        dataTop_ = header.data_window.min_y;
        dataWidth_ = header.data_window.max_x - header.data_window.min_x + 1;
        dataHeight_ = header.data_window.max_y - header.data_window.min_y + 1;
    }

    // False when the library's result does not fit the header (a damaged
    // file): a block of another size, or a tile claiming a place outside
    // the data window.
    bool Check() {
        if (blocks_) return true;
        if (!header_.tiled) return image_.images && image_.width == dataWidth_ && image_.height == dataHeight_;
        if (!image_.tiles || header_.tile_size_x <= 0 || header_.tile_size_y <= 0) return false;
        tileRows_.assign(static_cast<size_t>((int64_t{dataHeight_} + header_.tile_size_y - 1) / header_.tile_size_y),
                         {});
        for (int t = 0; t < image_.num_tiles; ++t) {
            const EXRTile& tile = image_.tiles[t];
            const int64_t left = int64_t{tile.offset_x} * header_.tile_size_x;
            const int64_t top = int64_t{tile.offset_y} * header_.tile_size_y;
            if (!tile.images || tile.offset_x < 0 || tile.offset_y < 0 || tile.width <= 0 || tile.height <= 0 ||
                tile.width > header_.tile_size_x || tile.height > header_.tile_size_y ||
                left + tile.width > dataWidth_ || top + tile.height > dataHeight_)
                return false;
            tileRows_[static_cast<size_t>(tile.offset_y)].push_back(t);
        }
        return true;
    }

    // Row y of the picture, width pixels.
    void Row(int32_t y, uint32_t* out) {
        std::fill(out, out + width_, background_);
        if (y < dataTop_ || y - dataTop_ >= dataHeight_) return;
        const int32_t inData = y - dataTop_;
        std::array<const unsigned char*, 4> starts{};
        if (blocks_) {
            for (size_t k = 0; k < components_.size(); ++k) {
                starts[k] = blocks_->Samples(inData, components_[k].channel);
                if (!starts[k]) {
                    damaged_ = true;
                    return;
                }
            }
            const PizIndexes* indexes = blocks_->Indexes();
            if (indexes && blocks_->Block() != lookupsBlock_) MakeLookups(*indexes);
            Convert(starts, dataWidth_, out + dataLeft_, indexes != nullptr);
            return;
        }
        if (!header_.tiled) {
            Convert(PlaneStarts(image_.images, static_cast<size_t>(inData) * static_cast<size_t>(dataWidth_)),
                    dataWidth_, out + dataLeft_);
            return;
        }
        const int32_t tileRow = inData / header_.tile_size_y, inTile = inData % header_.tile_size_y;
        for (int t : tileRows_[static_cast<size_t>(tileRow)]) {
            const EXRTile& tile = image_.tiles[t];
            if (inTile >= tile.height) continue;
            Convert(PlaneStarts(tile.images, static_cast<size_t>(inTile) * static_cast<size_t>(header_.tile_size_x)),
                    tile.width, out + dataLeft_ + tile.offset_x * header_.tile_size_x);
        }
    }

    // A block of the file turned out broken on the way: the picture is not whole.
    bool Damaged() const { return damaged_; }

private:
    struct Component {
        int channel = 0;
        bool half = true;
        bool alpha = false;
        const uint8_t* table = nullptr;
        int shift = 0;
    };

    // Where each component's samples start, pixel `offset` of the library's planes.
    std::array<const unsigned char*, 4> PlaneStarts(unsigned char* const* planes, size_t offset) const {
        std::array<const unsigned char*, 4> starts{};
        for (size_t k = 0; k < components_.size(); ++k)
            starts[k] = planes[components_[k].channel] + offset * (components_[k].half ? 2 : 4);
        return starts;
    }

    // Each component's 8 bits for every index of a PIZ block's table, and
    // for an index past it (which stands for 0): one look-up a sample, as
    // for a half, into a table as large as the block has values.
    void MakeLookups(const PizIndexes& indexes) {
        lookupsBlock_ = blocks_->Block();
        beyond_ = indexes.largest + 1u;
        for (size_t k = 0; k < components_.size(); ++k) {
            std::vector<uint8_t>& lookup = lookups_[k];
            if (lookup.size() < beyond_ + 1) lookup.resize(beyond_ + 1);
            const uint8_t* table = components_[k].table;
            for (uint32_t i = 0; i < beyond_; ++i) lookup[i] = table[indexes.values[i]];
            lookup[beyond_] = table[0];
        }
    }

    // count pixels into out, from each component's samples at starts (the
    // indexes of MakeLookups when indexed): one component at a time, each a
    // pass without branches over a row that stays in the cache.
    void Convert(const std::array<const unsigned char*, 4>& starts, int32_t count, uint32_t* out,
                 bool indexed = false) const {
        for (int32_t x = 0; x < count; ++x) out[x] = background_;
        for (size_t k = 0; k < components_.size(); ++k) {
            const Component& part = components_[k];
            const unsigned char* in = starts[k];
            if (indexed) {
                const uint8_t* lookup = lookups_[k].data();
                for (int32_t x = 0; x < count; ++x) {
                    uint16_t index;
                    std::memcpy(&index, in + static_cast<size_t>(x) * 2, 2);
                    out[x] |= static_cast<uint32_t>(lookup[std::min<uint32_t>(index, beyond_)]) << part.shift;
                }
            } else if (part.half) {
                for (int32_t x = 0; x < count; ++x) {
                    uint16_t h;
                    std::memcpy(&h, in + static_cast<size_t>(x) * 2, 2);
                    out[x] |= static_cast<uint32_t>(part.table[h]) << part.shift;
                }
            } else {
                for (int32_t x = 0; x < count; ++x) {
                    float f;
                    std::memcpy(&f, in + static_cast<size_t>(x) * 4, 4);
                    const uint8_t value = part.alpha ? EightBits(f) : EightBits(SrgbOfLinear(f));
                    out[x] |= static_cast<uint32_t>(value) << part.shift;
                }
            }
        }
    }

    const EXRHeader& header_;
    const EXRImage& image_;
    ExrScanlineBlocks* blocks_;
    int32_t width_;
    uint32_t background_;
    std::vector<Component> components_;
    int32_t dataLeft_ = 0, dataTop_ = 0, dataWidth_ = 0, dataHeight_ = 0;
    std::vector<std::vector<int>> tileRows_;  // tiled: the tiles of each row of tiles
    std::array<std::vector<uint8_t>, 4> lookups_;  // MakeLookups', by component
    int32_t lookupsBlock_ = -1;
    uint32_t beyond_ = 0;
    bool damaged_ = false;
};

// A frame's chunks are already spread over every core by the library: two
// loads at once would only halve the speed of the one the user waits for.
std::mutex& LoadLock() {
    static std::mutex lock;
    return lock;
}

// The file decoded as far as the library goes (a tiled file), or opened for
// its blocks to be expanded as the rows need them (a scanline file), and what
// its picture is made of.
struct Decoded {
    HeaderHolder header;
    ImageHolder image;
    ExrScanlineBlocks blocks;
    bool byBlocks = false;
    ChannelMap map;
    int32_t width = 0;
    int32_t height = 0;
};

// Fills decoded; on failure the frame that says why.
bool Decode(const uint8_t* bytes, size_t size, Decoded& decoded, FrameImage& failure) {
    static const uint8_t kMagic[4] = {0x76, 0x2F, 0x31, 0x01};
    if (!bytes || size < 8 || std::memcmp(bytes, kMagic, 4) != 0) {
        failure = FrameProblem(L"not an OpenEXR file");
        return false;
    }
    EXRVersion version;
    if (ParseEXRVersionFromMemory(&version, bytes, size) != TINYEXR_SUCCESS) {
        failure = FrameDamaged();
        return false;
    }
    if (version.multipart || version.non_image) {
        failure = FrameProblem(version.multipart ? L"a multi-part file" : L"deep pixels");
        return false;
    }
    size_t headerEnd = 0;
    const int compression = CompressionOf(bytes, size, &headerEnd);
    if (compression < 0) {
        failure = FrameDamaged();
        return false;
    }
    if (compression > TINYEXR_COMPRESSIONTYPE_PIZ) {
        failure = FrameImage();
        failure.problem = CompressionProblem(compression);
        return false;
    }

    EXRHeader& header = decoded.header.header;
    const char* error = nullptr;
    if (ParseEXRHeaderFromMemory(&header, &version, bytes, size, &error) != TINYEXR_SUCCESS) {
        ForgetError(error);
        failure = FrameDamaged();
        return false;
    }
    // The library divides by the tile size, and takes a channel of a pixel
    // type it does not know for one of four bytes.
    if (header.tiled && (header.tile_size_x <= 0 || header.tile_size_y <= 0)) {
        failure = FrameDamaged();
        return false;
    }
    for (int c = 0; c < header.num_channels; ++c) {
        const int type = header.pixel_types[c];
        if (type != TINYEXR_PIXELTYPE_UINT && type != TINYEXR_PIXELTYPE_HALF && type != TINYEXR_PIXELTYPE_FLOAT) {
            failure = FrameDamaged();
            return false;
        }
    }
    if (header.tiled && header.tile_level_mode != TINYEXR_TILE_ONE_LEVEL) {
        failure = FrameProblem(L"tiles in several levels");
        return false;
    }

    const ChannelMap map = MapChannels(header);
    decoded.map = map;
    if (map.source[0] < 0 || map.source[1] < 0 || map.source[2] < 0) {
        failure = FrameProblem(L"no R, G and B channels");
        return false;
    }
    for (int component = 0; component < 4; ++component) {
        const int c = map.source[component];
        if (c < 0) continue;
        const EXRChannelInfo& channel = header.channels[c];
        const wchar_t* problem = nullptr;
        if (channel.x_sampling != 1 || channel.y_sampling != 1) {
            problem = L"subsampled channels";
        } else if (header.pixel_types[c] == TINYEXR_PIXELTYPE_UINT) {
            problem = L"whole-number channels";
        } else if (component < 3 && header.pixel_types[c] != header.pixel_types[map.source[0]]) {
            // FFmpeg refuses a colour channel of another depth than the others.
            problem = L"colour channels of different depths";
        }
        if (problem) {
            failure = FrameProblem(problem);
            return false;
        }
    }

    // The picture reaches from 0 to the display window's far corner, and the
    // data window must lie inside it: FFmpeg reads no other kind.
    const EXRBox2i& data = header.data_window;
    const EXRBox2i& display = header.display_window;
    const int64_t width = int64_t{display.max_x} + 1, height = int64_t{display.max_y} + 1;
    if (width <= 0 || height <= 0 || data.min_x < 0 || data.min_y < 0 || data.min_x > data.max_x ||
        data.min_y > data.max_y || data.max_x >= width || data.max_y >= height) {
        failure = FrameProblem(L"a data window outside the picture");
        return false;
    }
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kLargestFramePixels) {
        failure = FrameProblem(L"too large to preview");
        return false;
    }
    decoded.width = static_cast<int32_t>(width);
    decoded.height = static_cast<int32_t>(height);

    if (ExrScanlineBlocks::Reads(header)) {
        decoded.byBlocks = true;
        if (!decoded.blocks.Open(bytes, size, header)) {
            failure = FrameDamaged();
            return false;
        }
        return true;
    }
    if (header.tiled && !TileOffsetsSet(bytes, size, headerEnd, header)) {
        failure = FrameDamaged();
        return false;
    }
    EXRImage& image = decoded.image.image;
    // When a scanline file fails half-way, the library frees what it made by
    // this count, which it sets itself only once all went well: without it
    // the channels it had filled would be lost.
    image.num_channels = header.num_channels;
    int loaded;
    {
        std::lock_guard<std::mutex> one(LoadLock());
        loaded = LoadEXRImageFromMemory(&image, &header, bytes, size, &error);
    }
    if (loaded != TINYEXR_SUCCESS) {
        // It has freed what it made, and left the pointers behind.
        InitEXRImage(&image);
        ForgetError(error);
        failure = FrameDamaged();
        return false;
    }
    return true;
}

PictureRows RowsOf(Decoded& decoded) {
    return PictureRows(decoded.header.header, decoded.image.image, decoded.byBlocks ? &decoded.blocks : nullptr,
                       decoded.map, decoded.width);
}

}  // namespace

FrameImage ReadExrFrame(const uint8_t* bytes, size_t size, const std::string& layer) {
    if (!layer.empty()) return FrameDamaged();
    Decoded decoded;
    FrameImage frame;
    if (!Decode(bytes, size, decoded, frame)) return frame;
    PictureRows rows = RowsOf(decoded);
    if (!rows.Check()) return FrameDamaged();
    frame.width = frame.imageWidth = decoded.width;
    frame.height = frame.imageHeight = decoded.height;
    frame.argb.resize(static_cast<size_t>(decoded.width) * static_cast<size_t>(decoded.height));
    for (int32_t y = 0; y < decoded.height; ++y)
        rows.Row(y, &frame.argb[static_cast<size_t>(y) * static_cast<size_t>(decoded.width)]);
    return rows.Damaged() ? FrameDamaged() : frame;
}

FrameImage ReadExrFrameFitted(const uint8_t* bytes, size_t size, int32_t panelWidth, int32_t panelHeight,
                              bool dropAlpha, const std::string& layer) {
    if (!layer.empty()) return FrameDamaged();
    Decoded decoded;
    FrameImage frame;
    if (!Decode(bytes, size, decoded, frame)) return frame;
    PictureRows rows = RowsOf(decoded);
    if (!rows.Check()) return FrameDamaged();
    frame.imageWidth = decoded.width;
    frame.imageHeight = decoded.height;
    const PixelRect fit = FitImageInPanel(static_cast<uint32_t>(decoded.width), static_cast<uint32_t>(decoded.height),
                                          panelWidth, panelHeight);
    if (fit.width <= 0 || fit.height <= 0) return frame;
    std::vector<uint32_t> row(static_cast<size_t>(decoded.width));
    frame.argb = ResampleArgbRows(
        [&](int32_t y) {
            rows.Row(y, row.data());
            return static_cast<const uint32_t*>(row.data());
        },
        decoded.width, decoded.height, fit.width, fit.height, dropAlpha);
    if (rows.Damaged()) return FrameDamaged();
    frame.width = fit.width;
    frame.height = fit.height;
    return frame;
}
