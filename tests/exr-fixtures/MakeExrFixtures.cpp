// EXR frames as renderers write them, made with the OpenEXR library itself:
// every compression it writes, scanline and tiled, a data window smaller than
// the display window, luminance only, RGB without alpha, 32-bit float, a
// multilayer file as a 3D package writes it, a multi-part file, mipmapped
// tiles, luminance with subsampled chroma and deep pixels (which are
// refused); plus a small sequence for the window's own tests. Never committed: made into the
// build folder before the tests run.
// Usage: kadrix_make_exr_fixtures FOLDER
#include <ImfChannelList.h>
#include <ImfDeepFrameBuffer.h>
#include <ImfDeepScanLineOutputFile.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfRgbaFile.h>
#include <ImfTiledOutputFile.h>
#include <half.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Compressed {
    const char* name;
    Imf::Compression compression;
};

const Compressed kCompressions[] = {
    {"none", Imf::NO_COMPRESSION},  {"rle", Imf::RLE_COMPRESSION},     {"zips", Imf::ZIPS_COMPRESSION},
    {"zip", Imf::ZIP_COMPRESSION},  {"piz", Imf::PIZ_COMPRESSION},     {"pxr24", Imf::PXR24_COMPRESSION},
    {"b44", Imf::B44_COMPRESSION},  {"b44a", Imf::B44A_COMPRESSION},   {"dwaa", Imf::DWAA_COMPRESSION},
    {"dwab", Imf::DWAB_COMPRESSION},
};

// Linear light across the range a render holds: black, the darks where the
// sRGB curve is steepest, mid tones, highlights past 1, a few negatives; the
// alpha from clear to opaque. Differs per channel so a swapped channel shows.
float Value(int x, int y, int channel, int width, int height) {
    const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
    switch (channel) {
        case 0: return 1.6f * u * u - 0.05f;
        case 1: return v * v * v * 1.2f;
        case 2: return 0.5f + 0.5f * std::sin(9.0f * u + 5.0f * v);
        default: return std::fmod(u + v, 1.0f) < 0.15f ? 0.0f : std::min(1.0f, 0.2f + u);
    }
}

enum class Layout { Rgba, Rgb, Luma };

// A channel of a file by its full name, and which of Value's pictures it holds.
struct Named {
    std::string name;
    int value;
};

struct Picture {
    int width, height;
    Imath::Box2i display, data;
    Layout layout = Layout::Rgba;
    Imf::PixelType type = Imf::HALF;
    bool tiled = false;
    Imf::LineOrder order = Imf::INCREASING_Y;
    bool noise = false;  // values compression hardly shrinks: PIZ stores its blocks as they are
    // A stray value here and there in a wide picture: the rarest of PIZ's
    // Huffman codes grow longer than the decoder's look-up table reaches.
    bool strays = false;
    // Channels by name instead of the layout's (a multilayer file).
    std::vector<Named> named;
    // Tiles in levels: each level below the first holds a flat grey, which
    // a reader that took it for the picture would show.
    bool mipmap = false;
};

float Noise(int x, int y, int channel) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h % 60000u) / 40000.0f;
}

const char* ChannelName(Layout layout, int c) {
    if (layout == Layout::Luma) return "Y";
    static const char* names[] = {"R", "G", "B", "A"};
    return names[c];
}

int ChannelCount(Layout layout) { return layout == Layout::Rgba ? 4 : layout == Layout::Rgb ? 3 : 1; }

std::vector<Named> ChannelsOf(const Picture& picture) {
    if (!picture.named.empty()) return picture.named;
    std::vector<Named> channels;
    // Luminance carries the green ramp: dark to past white.
    for (int c = 0; c < ChannelCount(picture.layout); ++c)
        channels.push_back({ChannelName(picture.layout, c), picture.layout == Layout::Luma ? 1 : c});
    return channels;
}

// The samples of a picture's channels, and a frame buffer over them.
struct Samples {
    std::vector<std::vector<half>> halves;
    std::vector<std::vector<float>> floats;
    Imf::FrameBuffer buffer;
};

void Fill(const Picture& picture, Samples& samples, float flat = -1.0f, Imath::Box2i box = Imath::Box2i()) {
    if (box.isEmpty()) box = picture.data;
    const std::vector<Named> channels = ChannelsOf(picture);
    const int w = box.max.x - box.min.x + 1;
    const int h = box.max.y - box.min.y + 1;
    samples.halves.assign(channels.size(), std::vector<half>(size_t(w) * h));
    samples.floats.assign(channels.size(), std::vector<float>(size_t(w) * h));
    samples.buffer = Imf::FrameBuffer();
    for (size_t c = 0; c < channels.size(); ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = x + box.min.x, py = y + box.min.y;
                const bool stray = picture.strays && Noise(px, py, 7) < 0.025f;
                const float value = flat >= 0.0f                ? flat
                                    : picture.noise || stray ? Noise(px, py, channels[c].value)
                                                             : Value(px, py, channels[c].value, picture.width,
                                                                     picture.height);
                samples.halves[c][size_t(y) * w + x] = half(value);
                samples.floats[c][size_t(y) * w + x] = value;
            }
        const bool isHalf = picture.type == Imf::HALF;
        char* base = isHalf ? reinterpret_cast<char*>(samples.halves[c].data())
                            : reinterpret_cast<char*>(samples.floats[c].data());
        const size_t pixel = isHalf ? sizeof(half) : sizeof(float);
        // The frame buffer is addressed in the data window's coordinates.
        base -= (size_t(box.min.y) * w + box.min.x) * pixel;
        samples.buffer.insert(channels[c].name, Imf::Slice(picture.type, base, pixel, pixel * w));
    }
}

Imf::Header HeaderOf(const Picture& picture, Imf::Compression compression) {
    Imf::Header header(picture.display, picture.data);
    header.compression() = compression;
    header.lineOrder() = picture.order;
    for (const Named& channel : ChannelsOf(picture)) header.channels().insert(channel.name, Imf::Channel(picture.type));
    return header;
}

bool Write(const std::string& path, const Picture& picture, Imf::Compression compression) {
    try {
        Imf::Header header = HeaderOf(picture, compression);
        const int h = picture.data.max.y - picture.data.min.y + 1;
        Samples samples;
        Fill(picture, samples);
        Imf::FrameBuffer& buffer = samples.buffer;
        if (picture.tiled && picture.mipmap) {
            header.setTileDescription(Imf::TileDescription(16, 16, Imf::MIPMAP_LEVELS));
            Imf::TiledOutputFile file(path.c_str(), header);
            for (int level = 0; level < file.numLevels(); ++level) {
                Samples grey;
                if (level > 0) Fill(picture, grey, 0.5f, file.dataWindowForLevel(level));
                file.setFrameBuffer(level == 0 ? samples.buffer : grey.buffer);
                file.writeTiles(0, file.numXTiles(level) - 1, 0, file.numYTiles(level) - 1, level);
            }
        } else if (picture.tiled) {
            header.setTileDescription(Imf::TileDescription(16, 16, Imf::ONE_LEVEL));
            Imf::TiledOutputFile file(path.c_str(), header);
            file.setFrameBuffer(buffer);
            file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
        } else {
            Imf::OutputFile file(path.c_str(), header);
            file.setFrameBuffer(buffer);
            file.writePixels(h);
        }
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-exr-fixtures: %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

Picture Whole(int width, int height) {
    const Imath::Box2i box(Imath::V2i(0, 0), Imath::V2i(width - 1, height - 1));
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.display = picture.data = box;
    return picture;
}

// Several parts in one file, each a picture of its own channels, named.
bool WriteParts(const std::string& path, const std::vector<std::pair<std::string, Picture>>& parts,
                Imf::Compression compression) {
    try {
        std::vector<Imf::Header> headers;
        for (const auto& part : parts) {
            headers.push_back(HeaderOf(part.second, compression));
            headers.back().setName(part.first);
            headers.back().setType(Imf::SCANLINEIMAGE);
        }
        Imf::MultiPartOutputFile file(path.c_str(), headers.data(), static_cast<int>(headers.size()));
        for (size_t p = 0; p < parts.size(); ++p) {
            Samples samples;
            Fill(parts[p].second, samples);
            Imf::OutputPart part(file, static_cast<int>(p));
            part.setFrameBuffer(samples.buffer);
            part.writePixels(parts[p].second.data.max.y - parts[p].second.data.min.y + 1);
        }
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-exr-fixtures: %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

// Deep pixels: one sample a pixel, in R, G, B and A.
bool WriteDeep(const std::string& path, int width, int height) {
    try {
        Imf::Header header(width, height);
        header.compression() = Imf::ZIPS_COMPRESSION;
        header.setType(Imf::DEEPSCANLINE);
        const char* names[] = {"R", "G", "B", "A"};
        for (const char* name : names) header.channels().insert(name, Imf::Channel(Imf::HALF));
        Imf::DeepScanLineOutputFile file(path.c_str(), header);
        const size_t count = size_t(width) * height;
        std::vector<unsigned int> samples(count, 1);
        std::vector<std::vector<half>> values(4, std::vector<half>(count));
        std::vector<std::vector<half*>> pointers(4, std::vector<half*>(count));
        Imf::DeepFrameBuffer buffer;
        buffer.insertSampleCountSlice(Imf::Slice(Imf::UINT, reinterpret_cast<char*>(samples.data()),
                                                 sizeof(unsigned int), sizeof(unsigned int) * width));
        for (int c = 0; c < 4; ++c) {
            for (size_t i = 0; i < count; ++i) {
                values[c][i] = half(Value(int(i % width), int(i / width), c, width, height));
                pointers[c][i] = &values[c][i];
            }
            buffer.insert(names[c], Imf::DeepSlice(Imf::HALF, reinterpret_cast<char*>(pointers[c].data()),
                                                   sizeof(half*), sizeof(half*) * width, sizeof(half)));
        }
        file.setFrameBuffer(buffer);
        file.writePixels(height);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-exr-fixtures: %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

// Luminance with chroma on every other pixel and line, as the library's
// RGBA interface writes it when asked for YC.
bool WriteLuminanceChroma(const std::string& path, int width, int height) {
    try {
        std::vector<Imf::Rgba> pixels(size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y) * width + x] =
                    Imf::Rgba(Value(x, y, 0, width, height), Value(x, y, 1, width, height),
                              Value(x, y, 2, width, height), 1.0f);
        Imf::RgbaOutputFile file(path.c_str(), width, height, Imf::WRITE_YC);
        file.setFrameBuffer(pixels.data(), 1, width);
        file.writePixels(height);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-exr-fixtures: %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadrix_make_exr_fixtures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code made;
    std::filesystem::create_directories(folder + "/view", made);
    if (made) {
        std::fprintf(stderr, "make-exr-fixtures: cannot make %s/view: %s\n", folder.c_str(), made.message().c_str());
        return 1;
    }
    bool ok = true;
    // 70 x 50: several chunks for every compression (ZIP's 16 lines, PIZ's
    // 32, B44's 4x4 blocks) and tiles cut at the right and bottom edges.
    for (const Compressed& c : kCompressions) {
        ok &= Write(folder + "/scan_" + c.name + ".exr", Whole(70, 50), c.compression);
        Picture tiled = Whole(70, 50);
        tiled.tiled = true;
        ok &= Write(folder + "/tiled_" + c.name + ".exr", tiled, c.compression);
    }
    Picture window = Whole(80, 60);
    window.data = Imath::Box2i(Imath::V2i(11, 7), Imath::V2i(58, 44));
    ok &= Write(folder + "/window_zip.exr", window, Imf::ZIP_COMPRESSION);
    Picture rgb = Whole(70, 50);
    rgb.layout = Layout::Rgb;
    ok &= Write(folder + "/rgb_piz.exr", rgb, Imf::PIZ_COMPRESSION);
    Picture luma = Whole(70, 50);
    luma.layout = Layout::Luma;
    ok &= Write(folder + "/luma_zip.exr", luma, Imf::ZIP_COMPRESSION);
    // Blocks stored bottom first: each still says which lines it holds.
    Picture decreasing = Whole(70, 50);
    decreasing.order = Imf::DECREASING_Y;
    for (const Compressed& c : {kCompressions[3], kCompressions[4]})
        ok &= Write(folder + "/decreasing_" + c.name + ".exr", decreasing, c.compression);
    Picture noise = Whole(70, 50);
    noise.noise = true;
    for (const Compressed& c : {kCompressions[0], kCompressions[3], kCompressions[4]})
        ok &= Write(folder + "/noise_" + c.name + ".exr", noise, c.compression);
    Picture strays = Whole(2048, 40);
    strays.strays = true;
    for (const Compressed& c : {kCompressions[0], kCompressions[3], kCompressions[4]})
        ok &= Write(folder + "/stray_" + c.name + ".exr", strays, c.compression);
    Picture full = Whole(70, 50);
    full.type = Imf::FLOAT;
    ok &= Write(folder + "/float_zip.exr", full, Imf::ZIP_COMPRESSION);
    ok &= Write(folder + "/float_piz.exr", full, Imf::PIZ_COMPRESSION);
    ok &= Write(folder + "/float_dwaa.exr", full, Imf::DWAA_COMPRESSION);
    // Bottom first in the lossy compressions too.
    for (const Compressed& c : {kCompressions[5], kCompressions[8], kCompressions[9]})
        ok &= Write(folder + "/decreasing_" + c.name + ".exr", decreasing, c.compression);

    // A 3D package's multilayer output: its view layer's picture under a
    // prefix, beside a depth that is no picture; the alpha of the layer
    // holds the blue ramp, so a reader taking another channel shows it.
    Picture layered = Whole(70, 50);
    layered.named = {{"ViewLayer.Combined.A", 3}, {"ViewLayer.Combined.B", 2}, {"ViewLayer.Combined.G", 1},
                     {"ViewLayer.Combined.R", 0}, {"ViewLayer.Depth.Z", 2}};
    for (const Compressed& c : {kCompressions[3], kCompressions[8]})
        ok &= Write(folder + "/multilayer_" + c.name + ".exr", layered, c.compression);
    // Several layers, none called a beauty: the first in the file's order
    // with R, G and B is shown; both are offered.
    Picture passes = Whole(70, 50);
    passes.named = {{"diffuse.B", 2}, {"diffuse.G", 1}, {"diffuse.R", 0},
                    {"specular.B", 0}, {"specular.G", 2}, {"specular.R", 1}};
    ok &= Write(folder + "/passes_zip.exr", passes, Imf::ZIP_COMPRESSION);
    // Parts of a compositor's multi-part output: a beauty, a second picture
    // whose channels are the beauty's in another order, and a depth.
    Picture beauty = Whole(70, 50);
    Picture swapped = Whole(70, 50);
    swapped.named = {{"B", 0}, {"G", 2}, {"R", 1}};
    Picture depth = Whole(70, 50);
    depth.named = {{"Z", 2}};
    for (const Compressed& c : {kCompressions[3], kCompressions[9]})
        ok &= WriteParts(folder + "/multipart_" + c.name + ".exr",
                         {{"depth", depth}, {"beauty", beauty}, {"other", swapped}}, c.compression);
    Picture mipmap = Whole(70, 50);
    mipmap.tiled = mipmap.mipmap = true;
    ok &= Write(folder + "/mipmap_zip.exr", mipmap, Imf::ZIP_COMPRESSION);
    ok &= WriteDeep(folder + "/deep_zips.exr", 70, 50);
    ok &= WriteLuminanceChroma(folder + "/yc_piz.exr", 70, 50);

    // A sequence for the window: a data window inside the display window, a
    // tiled frame, a frame cut short, a frame no decoder here reads.
    Picture small = Whole(320, 180);
    small.data = Imath::Box2i(Imath::V2i(60, 30), Imath::V2i(259, 149));
    ok &= Write(folder + "/view/view_0001.exr", small, Imf::ZIP_COMPRESSION);
    Picture tiles = Whole(320, 180);
    tiles.tiled = true;
    ok &= Write(folder + "/view/view_0002.exr", tiles, Imf::PIZ_COMPRESSION);
    ok &= Write(folder + "/view/view_0003.exr", Whole(320, 180), Imf::ZIP_COMPRESSION);
    ok &= Write(folder + "/view/view_0004.exr", Whole(320, 180), Imf::DWAA_COMPRESSION);
    ok &= Write(folder + "/view/view_0005.exr", Whole(320, 180), Imf::RLE_COMPRESSION);
    if (ok) {
        // Cut short: the header and a little of the pixels.
        const std::string cut = folder + "/view/view_0003.exr";
        FILE* file = std::fopen(cut.c_str(), "rb");
        std::vector<char> bytes(1 << 20);
        const size_t size = file ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
        if (file) std::fclose(file);
        file = std::fopen(cut.c_str(), "wb");
        ok = file && std::fwrite(bytes.data(), 1, size / 3, file) == size / 3;
        if (file) ok = std::fclose(file) == 0 && ok;
    }
    return ok ? 0 : 1;
}
