// libFuzzer entry for the header reader; built and run on demand by the
// fuzz_image_header target (tests/native/Fixtures.cmake), never by the tests.
#include <cstdlib>

#include "sequence/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the name, so TGA's name-only rule is fuzzed too.
    static const wchar_t* const extensions[] = {L".png", L".tga", L".exr", nullptr};
    const wchar_t* extension = size > 0 ? extensions[data[0] % 4] : nullptr;
    const ImageSize found = ReadImageSizeFromBytes(size > 0 ? data + 1 : data, size > 0 ? size - 1 : 0, extension);
    if (found.known && (found.width == 0 || found.height == 0 || found.width > 65535 || found.height > 65535)) {
        std::abort();
    }
    if (!found.known && (found.width != 0 || found.height != 0)) std::abort();
    return 0;
}
