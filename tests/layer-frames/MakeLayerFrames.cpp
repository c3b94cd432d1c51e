// A short multilayer EXR sequence as a 3D package's multilayer output writes
// it with the OpenEXR library: ViewLayer.Combined.R/G/B/A beside a depth
// pass, two pictures nothing else shares. The Combined layer is warm, red
// falling and blue rising from top to bottom; the depth is grey, rising from
// left to right. The depth is kept as a luminance (ViewLayer.Depth.Y): the
// reader offers layers with colour or a Y, and a lone Z is neither. Made into the build folder before the tests that
// read it run (never committed).
// Usage: kadrix_make_layer_frames FOLDER
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <half.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320, kHeight = 180, kFrames = 4;

struct Channel {
    const char* name;
    float (*value)(float u, float v);
};

// Linear light; u across, v down, both 0..1.
const Channel kChannels[] = {
    {"ViewLayer.Combined.R", [](float, float v) { return 0.9f - 0.6f * v; }},
    {"ViewLayer.Combined.G", [](float, float) { return 0.02f; }},
    {"ViewLayer.Combined.B", [](float, float v) { return 0.05f + 0.5f * v; }},
    {"ViewLayer.Combined.A", [](float, float) { return 1.0f; }},
    {"ViewLayer.Depth.Y", [](float u, float) { return u; }},
};

bool Write(const std::string& path) {
    try {
        Imf::Header header(kWidth, kHeight);
        header.compression() = Imf::ZIP_COMPRESSION;
        std::vector<std::vector<half>> values;
        Imf::FrameBuffer buffer;
        for (const Channel& channel : kChannels) {
            header.channels().insert(channel.name, Imf::Channel(Imf::HALF));
            std::vector<half> pixels(size_t(kWidth) * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels[size_t(y) * kWidth + x] = half(channel.value((x + 0.5f) / kWidth, (y + 0.5f) / kHeight));
            values.push_back(std::move(pixels));
        }
        for (size_t c = 0; c < values.size(); ++c) {
            buffer.insert(kChannels[c].name, Imf::Slice(Imf::HALF, reinterpret_cast<char*>(values[c].data()),
                                                        sizeof(half), sizeof(half) * kWidth));
        }
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(buffer);
        file.writePixels(kHeight);
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-layer-frames: %s: %s\n", path.c_str(), error.what());
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kadrix_make_layer_frames FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    for (int frame = 1; frame <= kFrames; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "layers_%04d.exr", frame);
        if (!Write((folder / name).string())) return 1;
    }
    return 0;
}
