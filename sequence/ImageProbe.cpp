#include "sequence/ImageProbe.h"

#include "sequence/GdiPlus.h"

using namespace Gdiplus;

void ProbeImageSize(const std::wstring& path, uint32_t& width, uint32_t& height) {
    GpBitmap* bitmap = nullptr;
    const GpStatus status = DllExports::GdipCreateBitmapFromFile(path.c_str(), &bitmap);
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
