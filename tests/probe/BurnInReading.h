#pragma once
// Reading burnt-in frame numbers back from a video: the top-left corner of
// each frame matched against references that Debian's FFmpeg draws with the
// export's own drawtext words on a frame of the same colour.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ProbeTools.h"
#include "export/BurnIn.h"
#include "export/BurnInFiles.h"
#include "export/EncoderCommandLine.h"
#include "posix/NativePath.h"

// Big enough for the box of a two-digit number on a video 180 lines tall.
constexpr int kCornerWidth = 64, kCornerHeight = 24;

inline std::string ShellWord(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The top-left corner of every frame, as RGB bytes.
inline std::vector<std::string> Corners(const std::string& video, int width = kCornerWidth) {
    const std::string bytes = Capture("ffmpeg -v error -i " + ShellWord(video) + " -vf format=rgb24,crop=" +
                                      std::to_string(width) + ":" + std::to_string(kCornerHeight) +
                                      ":0:0 -f rawvideo - 2>/dev/null");
    std::vector<std::string> corners;
    const size_t size = static_cast<size_t>(width) * kCornerHeight * 3;
    for (size_t at = 0; at + size <= bytes.size(); at += size) corners.push_back(bytes.substr(at, size));
    return corners;
}

inline long Difference(const std::string& a, const std::string& b) {
    long sum = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += std::labs(static_cast<long>(static_cast<unsigned char>(a[i])) - static_cast<unsigned char>(b[i]));
    return sum;
}

// The corner FFmpeg's drawtext draws for text on a frame of one colour
// (0xRRGGBB) of the video's size.
// fontPath: the font the export takes for plain digits unless named.
inline std::string ReferenceCorner(const std::wstring& text, int width, int height, const std::string& colour,
                                   int cornerWidth = kCornerWidth, const std::wstring& fontPath = L"") {
    BurnInFiles files;
    files.fontPath = fontPath.empty() ? FindBurnInFont() : fontPath;
    files.firstText = text;
    const std::wstring graph = L"scale=out_color_matrix=bt709:out_range=tv,format=yuv420p," +
                               BurnInFilters(files, static_cast<uint32_t>(height)) + L",crop=" +
                               std::to_wstring(cornerWidth) + L":" + std::to_wstring(kCornerHeight) + L":0:0";
    const std::wstring source = L"color=c=" + WideFromNative(colour) + L":s=" + std::to_wstring(width) + L"x" +
                                std::to_wstring(height) + L",format=rgb24";
    const std::wstring command =
        ShellQuotedCommandLine({L"ffmpeg", L"-v", L"error", L"-f", L"lavfi", L"-i", source, L"-vf", graph, L"-frames:v",
                                L"1", L"-pix_fmt", L"rgb24", L"-f", L"rawvideo", L"-"});
    return Capture(NativeFromWide(command) + " 2>/dev/null");
}

// References for the numbers first..last.
inline std::map<int, std::string> NumberReferences(int first, int last, int width, int height,
                                                   const std::string& colour) {
    std::map<int, std::string> references;
    for (int number = first; number <= last; ++number)
        references[number] = ReferenceCorner(std::to_wstring(number), width, height, colour);
    return references;
}

// The number whose reference the corner is nearest to.
inline int ReadNumber(const std::string& corner, const std::map<int, std::string>& references) {
    int best = -1;
    long bestDifference = 0;
    for (const auto& reference : references) {
        const long difference = Difference(corner, reference.second);
        if (best < 0 || difference < bestDifference) {
            best = reference.first;
            bestDifference = difference;
        }
    }
    return best;
}

// The numbers read from every frame of the video.
inline std::vector<int> NumbersShown(const std::string& video, const std::map<int, std::string>& references,
                                     int width = kCornerWidth) {
    std::vector<int> numbers;
    for (const std::string& corner : Corners(video, width)) numbers.push_back(ReadNumber(corner, references));
    return numbers;
}
