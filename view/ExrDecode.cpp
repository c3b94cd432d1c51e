#include "view/ExrDecode.h"

#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <openexr.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <functional>

#include "view/DecodeHelpers.h"
#include "view/ExrLayerChoice.h"
#include "view/ExrZipLines.h"
#include "view/FrameImage.h"

namespace {

struct Stream {
    const uint8_t* bytes;
    size_t size;
    std::atomic<int> complaints{0};
};

// The file is in memory: a read past its end comes back short, which the
// library takes for a file cut short.
int64_t ReadStream(exr_const_context_t, void* user, void* buffer, uint64_t wanted, uint64_t offset,
                   exr_stream_error_func_ptr_t) {
    const Stream* stream = static_cast<const Stream*>(user);
    if (offset >= stream->size) return 0;
    const uint64_t count = std::min<uint64_t>(wanted, stream->size - offset);
    std::memcpy(buffer, stream->bytes + offset, static_cast<size_t>(count));
    return static_cast<int64_t>(count);
}

int64_t SizeOfStream(exr_const_context_t, void* user) {
    return static_cast<int64_t>(static_cast<const Stream*>(user)->size);
}

// The library would print every complaint about a damaged file to stderr;
// the reason a frame is refused reaches the user as a value instead. It
// complains of some damage in a header and reads on (a compression it does
// not know taken for its default): counted, such a header is refused.
void Complain(exr_const_context_t context, exr_result_t, const char*) {
    void* user = nullptr;
    if (exr_get_user_data(context, &user) == EXR_ERR_SUCCESS && user) ++static_cast<Stream*>(user)->complaints;
}

class Context {
public:
    Context(const uint8_t* bytes, size_t size) {
        stream_.bytes = bytes;
        stream_.size = size;
        exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
        init.user_data = &stream_;
        init.read_fn = ReadStream;
        init.size_fn = SizeOfStream;
        init.error_handler_fn = Complain;
        if (exr_start_read(&context_, "frame", &init) != EXR_ERR_SUCCESS) {
            context_ = nullptr;
        } else if (stream_.complaints > 0) {
            exr_finish(&context_);
            context_ = nullptr;
        }
    }
    ~Context() {
        if (context_) exr_finish(&context_);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    exr_context_t Get() const { return context_; }

private:
    Stream stream_;
    exr_context_t context_ = nullptr;
};

bool IsExr(const uint8_t* bytes, size_t size) {
    static const uint8_t kMagic[4] = {0x76, 0x2F, 0x31, 0x01};
    return bytes && size >= 8 && std::memcmp(bytes, kMagic, 4) == 0;
}

// The parts and their channels as the layer choice sees them; false when
// the header says nothing sensible about them.
bool PartsOf(exr_context_t context, std::vector<ExrPartChannels>& parts, bool& anyDeep) {
    int count = 0;
    if (exr_get_count(context, &count) != EXR_ERR_SUCCESS || count <= 0) return false;
    anyDeep = false;
    for (int p = 0; p < count; ++p) {
        ExrPartChannels part;
        exr_storage_t storage;
        const exr_attr_chlist_t* channels = nullptr;
        if (exr_get_storage(context, p, &storage) != EXR_ERR_SUCCESS ||
            exr_get_channels(context, p, &channels) != EXR_ERR_SUCCESS || !channels)
            return false;
        part.deep = storage == EXR_STORAGE_DEEP_SCANLINE || storage == EXR_STORAGE_DEEP_TILED;
        anyDeep |= part.deep;
        const char* name = nullptr;
        if (count > 1 && exr_get_name(context, p, &name) == EXR_ERR_SUCCESS && name) part.partName = name;
        for (int c = 0; c < channels->num_channels; ++c)
            part.channels.emplace_back(channels->entries[c].name.str ? channels->entries[c].name.str : "");
        parts.push_back(std::move(part));
    }
    return true;
}

size_t BytesOf(ExrSampleType type) { return type == ExrSampleType::Half ? 2 : 4; }

// The part's chunks and where each lands in the data window.
struct ChunkPlan {
    bool tiled = false;
    int32_t chunks = 0;
    int32_t linesPerChunk = 1;
    int32_t tilesAcross = 0;
    int32_t tileWidth = 0, tileHeight = 0;
};

// The chunks not yet taken: whoever decodes takes the next one, so a helper
// that comes late, or not at all, leaves its share to the others.
struct ChunkQueue {
    std::atomic<int32_t> next{0};
    std::atomic<bool> failed{false};
};

// Decodes chunks taken from queue into the planes until none is left;
// false at the first that fails.
bool DecodeChunks(exr_context_t context, int part, const ChunkPlan& plan, const ExrDecoded& decoded,
                  const int channelOf[4], uint8_t* const planes[4], ChunkQueue& queue) {
    exr_decode_pipeline_t decoder = EXR_DECODE_PIPELINE_INITIALIZER;
    bool started = false, ok = true;
    for (int32_t chunk; ok && !queue.failed.load(std::memory_order_relaxed) && (chunk = queue.next++) < plan.chunks;) {
        exr_chunk_info_t info;
        int32_t left, top;
        if (plan.tiled) {
            const int32_t tx = chunk % plan.tilesAcross, ty = chunk / plan.tilesAcross;
            if (exr_read_tile_chunk_info(context, part, tx, ty, 0, 0, &info) != EXR_ERR_SUCCESS) {
                ok = false;
                break;
            }
            left = tx * plan.tileWidth;
            top = ty * plan.tileHeight;
        } else {
            const int32_t y = decoded.dataTop + chunk * plan.linesPerChunk;
            if (exr_read_scanline_chunk_info(context, part, y, &info) != EXR_ERR_SUCCESS) {
                ok = false;
                break;
            }
            left = 0;
            top = info.start_y - decoded.dataTop;
            if (info.width != decoded.dataWidth) ok = false;
        }
        // The library checks the chunk against the header; this is where the
        // samples land, so it is checked again here.
        if (!ok || info.width <= 0 || info.height <= 0 || left < 0 || top < 0 ||
            int64_t{left} + info.width > decoded.dataWidth || int64_t{top} + info.height > decoded.dataHeight) {
            ok = false;
            break;
        }
        const exr_result_t set = started ? exr_decoding_update(context, part, &info, &decoder)
                                         : exr_decoding_initialize(context, part, &info, &decoder);
        if (set != EXR_ERR_SUCCESS) {
            ok = false;
            break;
        }
        started = true;
        for (int c = 0; c < decoder.channel_count; ++c) {
            exr_coding_channel_info_t& channel = decoder.channels[c];
            channel.decode_to_ptr = nullptr;
            for (int k = 0; k < 4; ++k) {
                if (channelOf[k] != c || !planes[k]) continue;
                const size_t bytes = static_cast<size_t>(channel.bytes_per_element);
                channel.user_bytes_per_element = channel.bytes_per_element;
                channel.user_data_type = channel.data_type;
                channel.user_pixel_stride = channel.bytes_per_element;
                channel.user_line_stride = static_cast<int32_t>(bytes * static_cast<size_t>(decoded.dataWidth));
                channel.decode_to_ptr =
                    planes[k] + (static_cast<size_t>(top) * static_cast<size_t>(decoded.dataWidth) +
                                 static_cast<size_t>(left)) * bytes;
            }
        }
        if (exr_decoding_choose_default_routines(context, part, &decoder) != EXR_ERR_SUCCESS ||
            exr_decoding_run(context, part, &decoder) != EXR_ERR_SUCCESS)
            ok = false;
    }
    if (started) exr_decoding_destroy(context, &decoder);
    return ok;
}

// Whether the part is the common case the program expands itself: scanlines
// of half channels, every one sampled on every pixel, in ZIP or ZIPS.
bool PlainZipHalves(exr_storage_t storage, exr_compression_t compression, const exr_attr_chlist_t* channels) {
    if (storage != EXR_STORAGE_SCANLINE ||
        (compression != EXR_COMPRESSION_ZIP && compression != EXR_COMPRESSION_ZIPS) || channels->num_channels <= 0)
        return false;
    for (int c = 0; c < channels->num_channels; ++c) {
        const exr_attr_chlist_entry_t& entry = channels->entries[c];
        if (entry.pixel_type != EXR_PIXEL_HALF || entry.x_sampling != 1 || entry.y_sampling != 1) return false;
    }
    return true;
}

// As DecodeChunks, with the program's own ZIP expansion (view/ExrZipLines.h);
// the library still finds and checks each chunk.
bool DecodeZipChunks(exr_context_t context, int part, const ChunkPlan& plan, const ExrDecoded& decoded,
                     const uint8_t* bytes, size_t size, int channelCount, const int channelOf[4],
                     uint8_t* const planes[4], ChunkQueue& queue) {
    ExrZipLines zip;
    std::vector<uint8_t*> rows(static_cast<size_t>(channelCount));
    for (int32_t chunk; !queue.failed.load(std::memory_order_relaxed) && (chunk = queue.next++) < plan.chunks;) {
        exr_chunk_info_t info;
        if (exr_read_scanline_chunk_info(context, part, decoded.dataTop + chunk * plan.linesPerChunk, &info) !=
            EXR_ERR_SUCCESS)
            return false;
        const int32_t top = info.start_y - decoded.dataTop;
        if (info.width != decoded.dataWidth || info.height <= 0 || top < 0 ||
            int64_t{top} + info.height > decoded.dataHeight || info.data_offset > size ||
            info.packed_size > size - info.data_offset)
            return false;
        const size_t stride = static_cast<size_t>(decoded.dataWidth) * 2;
        for (int c = 0; c < channelCount; ++c) {
            uint8_t*& row = rows[static_cast<size_t>(c)];
            row = nullptr;
            for (int k = 0; k < 4; ++k)
                if (channelOf[k] == c && planes[k]) row = planes[k] + static_cast<size_t>(top) * stride;
        }
        if (!zip.Expand(bytes + info.data_offset, static_cast<size_t>(info.packed_size), info.height, info.width,
                        channelCount, rows.data(), stride))
            return false;
    }
    return true;
}

// The file's bytes as the C++ library reads a file. A read past the end
// throws, which is how the library expects to hear of a file cut short.
class MemoryStream : public Imf::IStream {
public:
    MemoryStream(const uint8_t* bytes, size_t size) : Imf::IStream("frame"), bytes_(bytes), size_(size) {}
    bool read(char c[], int n) override {
        if (n < 0 || position_ > size_ || static_cast<size_t>(n) > size_ - position_)
            throw std::runtime_error("cut short");
        std::memcpy(c, bytes_ + position_, static_cast<size_t>(n));
        position_ += static_cast<size_t>(n);
        return position_ < size_;
    }
    uint64_t tellg() override { return position_; }
    void seekg(uint64_t position) override {
        position_ = position > size_ ? size_ + 1 : static_cast<size_t>(position);
    }
    void clear() override {}

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

// Through the library's C++ interface, for what its C core does not read
// right: the same channels land in the same planes.
bool DecodeWithCxxLibrary(const uint8_t* bytes, size_t size, int part, const ExrDecoded& decoded,
                          const exr_attr_chlist_t* channels, const int channelOf[4], uint8_t* const planes[4]) {
    try {
        MemoryStream stream(bytes, size);
        Imf::MultiPartInputFile file(stream, 1);
        if (part >= file.parts()) return false;
        Imf::InputPart in(file, part);
        const Imath::Box2i window = in.header().dataWindow();
        if (window.min.x != decoded.dataLeft || window.min.y != decoded.dataTop ||
            window.max.x - window.min.x + 1 != decoded.dataWidth || window.max.y - window.min.y + 1 != decoded.dataHeight)
            return false;
        Imf::FrameBuffer buffer;
        for (int k = 0; k < 4; ++k) {
            if (!planes[k]) continue;
            const Imf::PixelType type = decoded.type[k] == ExrSampleType::Half    ? Imf::HALF
                                        : decoded.type[k] == ExrSampleType::Float ? Imf::FLOAT
                                                                                  : Imf::UINT;
            buffer.insert(channels->entries[channelOf[k]].name.str,
                          Imf::Slice::Make(type, planes[k], window, BytesOf(decoded.type[k]),
                                           BytesOf(decoded.type[k]) * static_cast<size_t>(decoded.dataWidth)));
        }
        in.setFrameBuffer(buffer);
        in.readPixels(window.min.y, window.max.y);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool DecodeExr(const uint8_t* bytes, size_t size, const std::string& layerName, ExrDecoded& decoded,
               std::wstring& problem, bool& damaged, ExrRoute route) {
    damaged = false;
    auto fail = [&](const wchar_t* reason, bool broken) {
        problem = reason;
        damaged = broken;
        return false;
    };
    if (!IsExr(bytes, size)) return fail(L"not an OpenEXR file", false);
    Context context(bytes, size);
    exr_context_t ctx = context.Get();
    if (!ctx) return fail(L"damaged or cut short", true);
    std::vector<ExrPartChannels> parts;
    bool anyDeep = false;
    if (!PartsOf(ctx, parts, anyDeep)) return fail(L"damaged or cut short", true);
    const std::vector<ExrLayer> layers = ExrLayersOf(parts);
    int chosen = -1;
    if (layerName.empty()) {
        chosen = DefaultExrLayer(layers);
    } else {
        for (size_t l = 0; l < layers.size() && chosen < 0; ++l)
            if (layers[l].name == layerName) chosen = static_cast<int>(l);
        // A sequence's frames hold the same layers: one without it is broken.
        if (chosen < 0) return fail(L"damaged or cut short", true);
    }
    if (chosen < 0) return fail(anyDeep ? L"deep images are not supported" : L"no R, G and B channels", false);
    const ExrLayer& layer = layers[static_cast<size_t>(chosen)];
    if (!layer.Colour() && layer.chroma)
        return fail(L"luminance with subsampled chroma (RY, BY) is not supported", false);
    const int part = layer.part;

    const exr_attr_chlist_t* channels = nullptr;
    exr_attr_box2i_t data, display;
    exr_storage_t storage;
    exr_compression_t compression;
    if (exr_get_channels(ctx, part, &channels) != EXR_ERR_SUCCESS ||
        exr_get_data_window(ctx, part, &data) != EXR_ERR_SUCCESS ||
        exr_get_display_window(ctx, part, &display) != EXR_ERR_SUCCESS ||
        exr_get_storage(ctx, part, &storage) != EXR_ERR_SUCCESS ||
        exr_get_compression(ctx, part, &compression) != EXR_ERR_SUCCESS ||
        static_cast<int>(compression) < 0 || compression >= EXR_COMPRESSION_LAST_TYPE)
        return fail(L"damaged or cut short", true);
    int channelOf[4] = {layer.red, layer.green, layer.blue, layer.alpha};
    if (!layer.Colour()) channelOf[0] = channelOf[1] = channelOf[2] = layer.y;
    for (int k = 0; k < 4; ++k) {
        const int c = channelOf[k];
        if (c < 0) continue;
        if (c >= channels->num_channels) return fail(L"damaged or cut short", true);
        const exr_attr_chlist_entry_t& entry = channels->entries[c];
        if (entry.x_sampling != 1 || entry.y_sampling != 1) return fail(L"subsampled channels", false);
        switch (entry.pixel_type) {
            case EXR_PIXEL_UINT: decoded.type[k] = ExrSampleType::Uint; break;
            case EXR_PIXEL_HALF: decoded.type[k] = ExrSampleType::Half; break;
            case EXR_PIXEL_FLOAT: decoded.type[k] = ExrSampleType::Float; break;
            default: return fail(L"damaged or cut short", true);
        }
    }

    // The picture reaches from 0 to the display window's far corner, and the
    // data window must lie inside it, as FFmpeg has always placed it.
    const int64_t width = int64_t{display.max.x} + 1, height = int64_t{display.max.y} + 1;
    if (width <= 0 || height <= 0 || data.min.x < 0 || data.min.y < 0 || data.min.x > data.max.x ||
        data.min.y > data.max.y || data.max.x >= width || data.max.y >= height)
        return fail(L"a data window outside the picture", false);
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kLargestFramePixels)
        return fail(L"too large to preview", false);
    decoded.width = static_cast<int32_t>(width);
    decoded.height = static_cast<int32_t>(height);
    decoded.dataLeft = data.min.x;
    decoded.dataTop = data.min.y;
    decoded.dataWidth = data.max.x - data.min.x + 1;
    decoded.dataHeight = data.max.y - data.min.y + 1;

    ChunkPlan plan;
    plan.tiled = storage == EXR_STORAGE_TILED;
    if (plan.tiled) {
        uint32_t tileWidth = 0, tileHeight = 0;
        exr_tile_level_mode_t levels;
        exr_tile_round_mode_t round;
        if (exr_get_tile_descriptor(ctx, part, &tileWidth, &tileHeight, &levels, &round) != EXR_ERR_SUCCESS ||
            tileWidth == 0 || tileHeight == 0 || tileWidth > (1u << 30) || tileHeight > (1u << 30))
            return fail(L"damaged or cut short", true);
        plan.tileWidth = static_cast<int32_t>(tileWidth);
        plan.tileHeight = static_cast<int32_t>(tileHeight);
        // Level 0 of a mipmapped or ripmapped file is the picture itself.
        const int64_t across = (int64_t{decoded.dataWidth} + plan.tileWidth - 1) / plan.tileWidth;
        const int64_t down = (int64_t{decoded.dataHeight} + plan.tileHeight - 1) / plan.tileHeight;
        if (across * down > (int64_t{1} << 30)) return fail(L"damaged or cut short", true);
        plan.tilesAcross = static_cast<int32_t>(across);
        plan.chunks = static_cast<int32_t>(across * down);
    } else if (storage == EXR_STORAGE_SCANLINE) {
        int32_t lines = 0;
        if (exr_get_scanlines_per_chunk(ctx, part, &lines) != EXR_ERR_SUCCESS || lines <= 0)
            return fail(L"damaged or cut short", true);
        plan.linesPerChunk = lines;
        plan.chunks = static_cast<int32_t>((int64_t{decoded.dataHeight} + lines - 1) / lines);
    } else {
        return fail(L"deep images are not supported", false);
    }

    const size_t samples = static_cast<size_t>(decoded.dataWidth) * static_cast<size_t>(decoded.dataHeight);
    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < 4; ++k) {
        if (channelOf[k] < 0) continue;
        // A luminance layer's one channel is decoded once.
        bool shared = false;
        for (int j = 0; j < k; ++j)
            if (channelOf[j] == channelOf[k]) {
                decoded.plane[k] = decoded.plane[j];
                shared = true;
            }
        if (shared) continue;
        decoded.storage.push_back(std::make_unique<ScratchBlock>(samples * BytesOf(decoded.type[k])));
        if (!decoded.storage.back()->Data()) return fail(L"too large to preview", false);
        // Not cleared: the chunks cover the data window, and a frame with
        // one that does not decode is refused, never shown.
        planes[k] = decoded.storage.back()->Data();
        decoded.plane[k] = planes[k];
    }

    // DWAA and DWAB: this version's C core has no decoder for them. B44 in
    // tiles: it leaves a tile short both ways (a picture's last corner)
    // black. Its C++ library reads both right.
    if (compression == EXR_COMPRESSION_DWAA || compression == EXR_COMPRESSION_DWAB ||
        (plan.tiled && (compression == EXR_COMPRESSION_B44 || compression == EXR_COMPRESSION_B44A))) {
        if (!DecodeWithCxxLibrary(bytes, size, part, decoded, channels, channelOf, planes))
            return fail(L"damaged or cut short", true);
        return true;
    }

    // The chunks are independent: a large frame's are shared with whichever
    // helpers are idle (the library reads them from one context at once
    // safely); a small one is not worth waking them for.
    ChunkQueue queue;
    const bool own = route == ExrRoute::Fastest && PlainZipHalves(storage, compression, channels);
    const std::function<void()> work = [&] {
        const bool ok = own ? DecodeZipChunks(ctx, part, plan, decoded, bytes, size, channels->num_channels,
                                              channelOf, planes, queue)
                            : DecodeChunks(ctx, part, plan, decoded, channelOf, planes, queue);
        if (!ok) queue.failed = true;
    };
    if (samples >= 512 * 512 && plan.chunks >= 8)
        ShareWithHelpers(work);
    else
        work();
    if (queue.failed) return fail(L"damaged or cut short", true);
    return true;
}

std::vector<std::string> ExrLayerNames(const uint8_t* bytes, size_t size) {
    if (!IsExr(bytes, size)) return {};
    Context context(bytes, size);
    std::vector<ExrPartChannels> parts;
    bool anyDeep = false;
    if (!context.Get() || !PartsOf(context.Get(), parts, anyDeep)) return {};
    std::vector<std::string> names;
    for (const ExrLayer& layer : ExrLayersOf(parts)) names.push_back(layer.name);
    return names;
}

namespace {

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

struct HalfTables {
    std::array<uint16_t, 65536> colour;
    std::array<uint16_t, 65536> alpha;
    HalfTables() {
        for (uint32_t h = 0; h < 65536; ++h) {
            const float value = FloatOfHalf(static_cast<uint16_t>(h));
            colour[h] = ExrSixteen(value, true);
            alpha[h] = ExrSixteen(value, false);
        }
    }
};

}  // namespace

// FFmpeg turns a channel's value into 16 bits by cutting it at 0 and 1 and
// dropping what lies below 1/65536; a NaN (positive or negative) reads as
// full.
uint16_t ExrSixteen(float value, bool colour) {
    if (colour) value = SrgbOfLinear(value);
    if (std::isnan(value) || value >= 1.0f) return 65535;
    if (!(value > 0.0f)) return 0;
    return static_cast<uint16_t>(value * 65536.0f);
}

const uint16_t* ExrHalfSixteen(bool colour) {
    static const HalfTables tables;
    return colour ? tables.colour.data() : tables.alpha.data();
}

float ExrSampleValue(const uint8_t* plane, ExrSampleType type, size_t x) {
    switch (type) {
        case ExrSampleType::Half: {
            uint16_t h;
            std::memcpy(&h, plane + x * 2, 2);
            return FloatOfHalf(h);
        }
        case ExrSampleType::Float: {
            float f;
            std::memcpy(&f, plane + x * 4, 4);
            return f;
        }
        case ExrSampleType::Uint:
        default: {
            uint32_t u;
            std::memcpy(&u, plane + x * 4, 4);
            return static_cast<float>(static_cast<double>(u) / 4294967295.0);
        }
    }
}
