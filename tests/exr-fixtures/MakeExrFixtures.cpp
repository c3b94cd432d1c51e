// EXR frames as renderers write them, made with the OpenEXR library itself:
// every compression it writes, scanline and tiled, a data window smaller than
// the display window, luminance only, RGB without alpha, 32-bit float; plus a
// small sequence for the window's own tests. Never committed: made into the
// build folder before the tests run.
// Usage: kadrix_make_exr_fixtures FOLDER
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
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

bool Write(const std::string& path, const Picture& picture, Imf::Compression compression) {
    try {
        Imf::Header header(picture.display, picture.data);
        header.compression() = compression;
        header.lineOrder() = picture.order;
        const int channels = ChannelCount(picture.layout);
        for (int c = 0; c < channels; ++c)
            header.channels().insert(ChannelName(picture.layout, c), Imf::Channel(picture.type));
        const int w = picture.data.max.x - picture.data.min.x + 1;
        const int h = picture.data.max.y - picture.data.min.y + 1;
        std::vector<std::vector<half>> halves(channels, std::vector<half>(size_t(w) * h));
        std::vector<std::vector<float>> floats(channels, std::vector<float>(size_t(w) * h));
        Imf::FrameBuffer buffer;
        for (int c = 0; c < channels; ++c) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = x + picture.data.min.x, py = y + picture.data.min.y;
                    // Luminance carries the green ramp: dark to past white.
                    const bool stray = picture.strays && Noise(px, py, 7) < 0.025f;
                    const float value = picture.noise || stray
                                            ? Noise(px, py, c)
                                            : Value(px, py, picture.layout == Layout::Luma ? 1 : c, picture.width,
                                                    picture.height);
                    halves[c][size_t(y) * w + x] = half(value);
                    floats[c][size_t(y) * w + x] = value;
                }
            const bool isHalf = picture.type == Imf::HALF;
            char* base = isHalf ? reinterpret_cast<char*>(halves[c].data()) : reinterpret_cast<char*>(floats[c].data());
            const size_t pixel = isHalf ? sizeof(half) : sizeof(float);
            // The frame buffer is addressed in the data window's coordinates.
            base -= (size_t(picture.data.min.y) * w + picture.data.min.x) * pixel;
            buffer.insert(ChannelName(picture.layout, c), Imf::Slice(picture.type, base, pixel, pixel * w));
        }
        if (picture.tiled) {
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
    return Picture{width, height, box, box};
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
    for (const Compressed& c : {kCompressions[0], kCompressions[4]})
        ok &= Write(folder + "/stray_" + c.name + ".exr", strays, c.compression);
    Picture full = Whole(70, 50);
    full.type = Imf::FLOAT;
    ok &= Write(folder + "/float_zip.exr", full, Imf::ZIP_COMPRESSION);
    ok &= Write(folder + "/float_piz.exr", full, Imf::PIZ_COMPRESSION);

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
