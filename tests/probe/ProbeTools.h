#pragma once
// Reading exported videos back with Debian's ffprobe and ffmpeg.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

inline std::string Capture(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// A video the Windows-side tests left in KADRIX_TEST_OUTPUT.
inline std::string VideoPath(const std::string& name) {
    const char* folder = std::getenv("KADRIX_TEST_OUTPUT");
    return std::string(folder ? folder : ".") + "/" + name;
}

// key=value lines of ffprobe's default writer for the first video stream and
// the container, tags as "TAG:name".
inline std::map<std::string, std::string> Probe(const std::string& path) {
    const std::string out = Capture(
        "ffprobe -v error -select_streams v:0 -count_frames -show_entries "
        "stream=codec_name,pix_fmt,width,height,sample_aspect_ratio,r_frame_rate,avg_frame_rate,nb_read_frames:stream_tags"
        ":format=format_name -of default=noprint_wrappers=1 '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// The decoded RGB of one pixel in every frame, in order.
inline std::vector<std::array<int, 3>> PixelOfEachFrame(const std::string& path, int x, int y,
                                                        const char* decoder = "") {
    const std::string out = Capture(std::string("ffmpeg -v error ") + decoder + " -i '" + path +
                                    "' -vf format=rgb24,crop=1:1:" + std::to_string(x) + ":" + std::to_string(y) +
                                    " -f rawvideo - 2>/dev/null");
    std::vector<std::array<int, 3>> pixels;
    for (size_t i = 0; i + 2 < out.size(); i += 3) {
        pixels.push_back({static_cast<unsigned char>(out[i]), static_cast<unsigned char>(out[i + 1]),
                          static_cast<unsigned char>(out[i + 2])});
    }
    return pixels;
}
