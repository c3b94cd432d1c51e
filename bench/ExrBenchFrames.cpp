// Frames for the window benchmark written by the OpenEXR library, as
// renderers write them: half-float RGBA in linear light, a clear margin at
// the sides and a picture that changes in every frame (so every step
// decodes), in the compression asked for. Does nothing when the folder
// already holds a complete set.
// Usage: kadrix_exr_bench_frames FOLDER WIDTH HEIGHT COUNT zip|piz|dwaa
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <half.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: kadrix_exr_bench_frames FOLDER WIDTH HEIGHT COUNT zip|piz|dwaa\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), count = std::atoi(argv[4]);
    const std::string compression = argv[5];
    if (width <= 0 || height <= 0 || count <= 0 || (compression != "zip" && compression != "piz" && compression != "dwaa")) return 2;
    const std::filesystem::path complete = folder / ".complete";
    if (std::filesystem::exists(complete)) return 0;
    std::filesystem::create_directories(folder);

    std::vector<half> pixels(size_t(width) * height * 4);
    const int margin = width / 12;
    try {
        for (int frame = 1; frame <= count; ++frame) {
            // Smooth gradients, a disc that moves and rings that turn: what
            // a render holds, neither noise nor flat colour.
            const float t = frame / 24.0f;
            const float cx = width * (0.3f + 0.4f * (0.5f + 0.5f * std::sin(t))), cy = height * 0.5f;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    half* p = &pixels[(size_t(y) * width + x) * 4];
                    if (x < margin || x >= width - margin) {
                        p[0] = p[1] = p[2] = p[3] = half(0.0f);
                        continue;
                    }
                    const float u = float(x) / width, v = float(y) / height;
                    const float dx = x - cx, dy = y - cy, r = std::sqrt(dx * dx + dy * dy);
                    const bool disc = r < height * 0.2f;
                    const float ring = 0.5f + 0.5f * std::sin(r * 0.05f - t * 4.0f);
                    p[0] = half(disc ? 1.8f : 0.02f + 0.6f * u * ring);
                    p[1] = half(disc ? 0.4f : 0.05f + 0.5f * v);
                    p[2] = half(disc ? 0.1f : 0.2f * (1.0f - u) + 0.3f * ring);
                    p[3] = half(1.0f);
                }
            }
            Imf::Header header(width, height);
            header.compression() = compression == "zip"   ? Imf::ZIP_COMPRESSION
                                   : compression == "piz" ? Imf::PIZ_COMPRESSION
                                                          : Imf::DWAA_COMPRESSION;
            Imf::FrameBuffer buffer;
            const char* names[] = {"R", "G", "B", "A"};
            for (int c = 0; c < 4; ++c) {
                header.channels().insert(names[c], Imf::Channel(Imf::HALF));
                buffer.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char*>(&pixels[c]), sizeof(half) * 4,
                                                   sizeof(half) * 4 * width));
            }
            char name[32];
            std::snprintf(name, sizeof(name), "bench_%04d.exr", frame);
            Imf::OutputFile file((folder / name).string().c_str(), header);
            file.setFrameBuffer(buffer);
            file.writePixels(height);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kadrix_exr_bench_frames: %s\n", error.what());
        return 1;
    }
    std::FILE* done = std::fopen(complete.string().c_str(), "w");
    return done && std::fclose(done) == 0 ? 0 : 1;
}
