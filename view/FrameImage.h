#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A frame read in the program's own process: width x height pixels, rows
// from the top, each 0xAARRGGBB with straight alpha (as PreviewPixels holds
// them). problem is empty when the frame was read, and
// otherwise says in a few words why not, for the status line
// ("DWAA compression", "damaged or cut short"). damaged tells a broken file
// from one of a kind the reader declines, which another decoder may read.
struct FrameImage {
    int32_t width = 0;
    int32_t height = 0;
    // The file's own size, which a reader that scales (width x height then
    // smaller) still reports.
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    std::vector<uint32_t> argb;
    std::wstring problem;
    bool damaged = false;

    bool Read() const { return problem.empty() && !argb.empty(); }
};

// The largest frame read here: 8K (7680 x 4320) with room to spare. Past it a
// frame's full-size pixels alone would take hundreds of megabytes, which a
// preview must not; FFmpeg scales such frames in its own process.
constexpr uint64_t kLargestFramePixels = uint64_t{1} << 26;

inline FrameImage FrameProblem(const wchar_t* problem) {
    FrameImage image;
    image.problem = problem;
    return image;
}

inline FrameImage FrameDamaged() {
    FrameImage image;
    image.problem = L"damaged or cut short";
    image.damaged = true;
    return image;
}

// The status line for a frame that cannot be shown, named by its file:
// "Cannot show shot_0042.exr: DWAA compression."
inline std::wstring FrameProblemStatus(const std::wstring& fileName, const std::wstring& problem) {
    return L"Cannot show " + fileName + L": " + (problem.empty() ? std::wstring(L"unreadable") : problem) + L".";
}

// What the panel shows in its place.
inline const wchar_t kFrameNotShownText[] = L"This frame cannot be shown";
