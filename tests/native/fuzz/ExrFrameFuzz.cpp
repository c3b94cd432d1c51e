// libFuzzer entry for the EXR reader, both ways in; built and run on demand
// by the fuzz_exr_frame target (tests/native/Fixtures.cmake), never by the
// tests.
#include <cstdlib>

#include "view/ExrFrame.h"
#include "view/ExrPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the full-size picture or a fitted one (and
    // whether the fitted one drops its alpha), or the export's 16-bit
    // picture of the last layer the file offers; the rest is the file.
    const uint8_t pick = data[0];
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    if ((pick & 3) == 2) {
        const std::vector<std::string> layers = ExrLayers(bytes, length);
        const ExrPicture picture = ReadExrPicture(bytes, length, layers.empty() ? std::string() : layers.back());
        if (picture.Read() ? picture.rgba.size() != static_cast<size_t>(picture.width) *
                                                        static_cast<size_t>(picture.height) * 4 || picture.damaged
                           : !picture.rgba.empty() || picture.problem.empty())
            std::abort();
        return 0;
    }
    const bool fitted = pick & 1;
    const int32_t panelWidth = 16 + (pick >> 2 & 7) * 16, panelHeight = 12 + (pick >> 5) * 12;
    const FrameImage image = fitted ? ReadExrFrameFitted(bytes, length, panelWidth, panelHeight, pick & 2)
                                    : ReadExrFrame(bytes, length);
    if (image.Read()) {
        // A picture is exactly as large as it says, and a fitted one fits.
        if (image.width <= 0 || image.height <= 0 ||
            image.argb.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
            std::abort();
        if (fitted && (image.width > panelWidth || image.height > panelHeight)) std::abort();
        if (image.damaged) std::abort();
    } else if (!image.argb.empty() || (image.damaged && image.problem.empty())) {
        std::abort();
    }
    return 0;
}
