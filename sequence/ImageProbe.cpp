#include "sequence/ImageProbe.h"

#include <shlwapi.h>

#include "export/ExtendedLengthPath.h"
#include "export/ScopedHandle.h"
#include "sequence/GdiPlus.h"
#include "sequence/ImageHeader.h"

using namespace Gdiplus;

namespace {

ImageSize ReadHeaderSize(const std::wstring& path) {
    // Every sharing mode, so that a renderer still writing, replacing or
    // deleting the frame is neither refused by us nor refuses us.
    ScopedHandle file(CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return {};
    const ReadBytesAt read = [&file](uint64_t offset, uint8_t* buffer, size_t size) -> size_t {
        // The offset in OVERLAPPED makes each read stand on its own, whatever
        // the file pointer holds.
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD got = 0;
        const DWORD wanted = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
        if (!ReadFile(file.Get(), buffer, wanted, &got, &at)) return 0;
        return got;
    };
    return ReadImageSize(read, PathFindExtensionW(path.c_str()));
}

// GDI+ reads some files whose header we do not (GIF, icons, whatever codecs
// the system adds), and its answer was the only one before.
void DecodeSize(const std::wstring& path, uint32_t& width, uint32_t& height) {
    GpBitmap* bitmap = nullptr;
    const GpStatus status = DllExports::GdipCreateBitmapFromFile(ExtendedLengthPath(path).c_str(), &bitmap);
    if (status == Ok && bitmap) {
        UINT w = 0;
        UINT h = 0;
        if (DllExports::GdipGetImageWidth(bitmap, &w) != Ok) w = 0;
        if (DllExports::GdipGetImageHeight(bitmap, &h) != Ok) h = 0;
        width = w;
        height = h;
    }
    if (bitmap) DllExports::GdipDisposeImage(bitmap);
}

}  // namespace

void ProbeImageSize(const std::wstring& path, uint32_t& width, uint32_t& height) {
    const ImageSize header = ReadHeaderSize(path);
    if (header.known) {
        width = header.width;
        height = header.height;
        return;
    }
    DecodeSize(path, width, height);
}
