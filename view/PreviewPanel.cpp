#include "view/PreviewPanel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/AppGlobals.h"
#include "app/MainControls.h"
#include "appearance/GdiObjects.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"
#include "sequence/GdiPlus.h"
#include "view/PreviewGeometry.h"
#include "view/TimelineGeometry.h"

using namespace Gdiplus;

namespace {

struct ImageDeleter {
    void operator()(GpBitmap* image) const { DllExports::GdipDisposeImage(image); }
};
struct GraphicsDeleter {
    void operator()(GpGraphics* graphics) const { DllExports::GdipDeleteGraphics(graphics); }
};
struct BrushDeleter {
    void operator()(GpBrush* brush) const { DllExports::GdipDeleteBrush(brush); }
};
struct AttributesDeleter {
    void operator()(GpImageAttributes* attributes) const { DllExports::GdipDisposeImageAttributes(attributes); }
};
using GdipBitmap = std::unique_ptr<GpBitmap, ImageDeleter>;
using GdipGraphics = std::unique_ptr<GpGraphics, GraphicsDeleter>;
using GdipBrush = std::unique_ptr<GpBrush, BrushDeleter>;
using GdipAttributes = std::unique_ptr<GpImageAttributes, AttributesDeleter>;

// The one decoded frame the panel holds. previewImagePath is empty exactly
// when previewImage is null. A plain pointer on purpose: a static holder
// would dispose of the image after GdiplusShutdown at process exit;
// ReleasePreviewFrame does it while GDI+ is still up.
GpImage* previewImage = nullptr;
std::wstring previewImagePath;

// Alpha handling, the alphaIndex of the settings.
enum AlphaBacking { kAlphaIgnore = 0, kAlphaBlack = 1, kAlphaWhite = 2, kAlphaPreserve = 3 };

constexpr ARGB kOpaqueBlack = 0xFF000000u;
constexpr ARGB kOpaqueWhite = 0xFFFFFFFFu;

GdipBrush SolidBrush(ARGB colour) {
    GpSolidFill* brush = nullptr;
    if (DllExports::GdipCreateSolidFill(colour, &brush) != Ok) return GdipBrush();
    return GdipBrush(brush);
}

void FillArea(GpGraphics* graphics, ARGB colour, const PixelRect& area) {
    GdipBrush brush = SolidBrush(colour);
    if (brush) DllExports::GdipFillRectangleI(graphics, brush.get(), area.x, area.y, area.width, area.height);
}

// Light and mid grey as GDI colours.
constexpr COLORREF ArgbToColorref(uint32_t argb) {
    return static_cast<COLORREF>(((argb & 0xFFu) << 16) | (argb & 0xFF00u) | ((argb >> 16) & 0xFFu));
}

// One integer fill per cell, with the two brushes made once. The cells are
// filled with GDI rather than GDI+: a full-HD board is some 32,000 cells, and
// a GDI+ fill on a DC costs far more per call than the 8 x 8 pixels it
// paints (measured under Wine: about 4 s per board against 0.13 s with
// FillRect). The pixels are the same, opaque colours on whole pixels. Only
// the cells of the region being repainted are visited.
void FillCheckerboard(HDC dc, const PixelRect& area, const PixelRect& clip) {
    ScopedBrush light(CreateSolidBrush(ArgbToColorref(kCheckerLightArgb)));
    ScopedBrush mid(CreateSolidBrush(ArgbToColorref(kCheckerMidArgb)));
    if (!light || !mid) return;
    ForEachCheckerCell(area, clip, CheckerCellSize(DpiOfWindow(previewPanel)), [&](const CheckerCell& cell) {
        const RECT rect{cell.rect.x, cell.rect.y, cell.rect.x + cell.rect.width, cell.rect.y + cell.rect.height};
        FillRect(dc, &rect, cell.light ? light.Get() : mid.Get());
    });
}

void DrawScaledImage(GpGraphics* graphics, GpImage* image, UINT width, UINT height, const PixelRect& area) {
    // Bicubic filtering samples past the image's edges. Without mirrored
    // tiling those samples are transparent and the outer ring of pixels comes
    // out half see-through, so the backing would show around an opaque frame.
    GpImageAttributes* rawAttributes = nullptr;
    DllExports::GdipCreateImageAttributes(&rawAttributes);
    GdipAttributes attributes(rawAttributes);
    if (attributes) {
        DllExports::GdipSetImageAttributesWrapMode(attributes.get(), WrapModeTileFlipXY, 0, FALSE);
    }
    DllExports::GdipDrawImageRectRectI(graphics, image, area.x, area.y, area.width, area.height, 0, 0,
                                       static_cast<INT>(width), static_cast<INT>(height), UnitPixel,
                                       attributes.get(), nullptr, nullptr);
}

void DrawPreviewImage(HDC dc, const RECT& client, const RECT& dirty) {
    // Asked at every paint: the image object is the only record of its size.
    UINT width = 0;
    UINT height = 0;
    if (DllExports::GdipGetImageWidth(previewImage, &width) != Ok) return;
    if (DllExports::GdipGetImageHeight(previewImage, &height) != Ok) return;
    const PixelRect area = FitImageInPanel(width, height, client.right - client.left, client.bottom - client.top);
    if (area.width <= 0 || area.height <= 0) return;

    // GDI first: a GDI+ graphics object must not share the DC with GDI calls.
    const int32_t alpha = appSettings.alphaIndex;
    if (alpha == kAlphaPreserve) {
        FillCheckerboard(dc, area, PixelRect{dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top});
    }

    GpGraphics* rawGraphics = nullptr;
    if (DllExports::GdipCreateFromHDC(dc, &rawGraphics) != Ok) return;
    GdipGraphics graphics(rawGraphics);
    DllExports::GdipSetInterpolationMode(graphics.get(), InterpolationModeHighQualityBicubic);
    // Ignore (and any unknown value) draws no backing: the panel shows through.
    if (alpha == kAlphaBlack) FillArea(graphics.get(), kOpaqueBlack, area);
    if (alpha == kAlphaWhite) FillArea(graphics.get(), kOpaqueWhite, area);
    DrawScaledImage(graphics.get(), previewImage, width, height, area);
}

void DrawPlaceholder(HDC dc, RECT client, const ThemePalette& palette) {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, static_cast<COLORREF>(palette.mutedText));
    SelectedObject font(dc, normalFont);
    DrawTextW(dc, kNoSequenceText, -1, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void PaintPreview(HDC dc, const RECT& client, const RECT& dirty) {
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, client, static_cast<COLORREF>(palette.previewBackground));
    if (previewImage) {
        DrawPreviewImage(dc, client, dirty);
    } else {
        DrawPlaceholder(dc, client, palette);
    }
}

// Drawn in a memory bitmap and copied to the window in one go, so the window
// never shows the bare background between the fill and the image while the
// user scrubs through frames.
LRESULT OnPreviewPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return 0;
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;

    MemoryDc memory(dc);
    ScopedBitmap bitmap(memory && width > 0 && height > 0 ? CreateCompatibleBitmap(dc, width, height) : nullptr);
    if (bitmap) {
        SelectedObject target(memory.Get(), bitmap.Get());
        PaintPreview(memory.Get(), client, paint.rcPaint);
        BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
               paint.rcPaint.bottom - paint.rcPaint.top, memory.Get(), paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
    } else {
        // Out of memory for the bitmap: the same picture, straight onto the window.
        PaintPreview(dc, client, paint.rcPaint);
    }
    EndPaint(window, &paint);
    return 0;
}

// GDI+ keeps the file of a decoded image open for as long as the image
// lives, so a renderer writing that frame again, or the user deleting it,
// would fail while it is on screen. The pixels are copied into a bitmap of
// their own and the file is let go at once. (A premultiplied copy draws no
// faster under Wine and its conversion costs 40 ms a full-HD frame.) Null
// when the file cannot be decoded.
GpBitmap* DecodeDetached(const std::wstring& path) {
    GpBitmap* rawSource = nullptr;
    const GpStatus opened = DllExports::GdipCreateBitmapFromFile(path.c_str(), &rawSource);
    GdipBitmap source(rawSource);
    UINT width = 0, height = 0;
    if (opened != Ok || !source || DllExports::GdipGetImageWidth(source.get(), &width) != Ok ||
        DllExports::GdipGetImageHeight(source.get(), &height) != Ok || width == 0 || height == 0)
        return nullptr;

    GpBitmap* rawCopy = nullptr;
    if (DllExports::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                              PixelFormat32bppARGB, nullptr, &rawCopy) != Ok)
        return nullptr;
    GdipBitmap copy(rawCopy);
    const GpRect whole(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    BitmapData from{}, to{};
    if (DllExports::GdipBitmapLockBits(source.get(), &whole, ImageLockModeRead,
                                       PixelFormat32bppARGB, &from) != Ok)
        return nullptr;
    bool copied = false;
    if (DllExports::GdipBitmapLockBits(rawCopy, &whole, ImageLockModeWrite, PixelFormat32bppARGB, &to) == Ok) {
        for (UINT row = 0; row < height; ++row) {
            std::memcpy(static_cast<BYTE*>(to.Scan0) + static_cast<ptrdiff_t>(row) * to.Stride,
                        static_cast<const BYTE*>(from.Scan0) + static_cast<ptrdiff_t>(row) * from.Stride,
                        static_cast<size_t>(width) * 4);
        }
        copied = DllExports::GdipBitmapUnlockBits(rawCopy, &to) == Ok;
    }
    DllExports::GdipBitmapUnlockBits(source.get(), &from);
    return copied ? copy.release() : nullptr;
}

}  // namespace


LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return OnPreviewPaint(window);
        case WM_ERASEBKGND: return 1;  // WM_PAINT covers every pixel; erasing would only flicker
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void LoadPreviewFrame(int32_t frameIndex) {
    const std::vector<std::wstring>& paths = currentSequence.framePaths;
    if (!currentSequence.loaded || paths.empty()) return;
    const size_t last = paths.size() - 1;
    const size_t index = frameIndex <= 0 ? 0 : std::min(static_cast<size_t>(frameIndex), last);
    const std::wstring& path = paths[index];
    if (previewImage && path == previewImagePath) return;

    ReleasePreviewFrame();
    // A frame that fails is not remembered: the next call for it tries again.
    if (GpBitmap* bitmap = DecodeDetached(path)) {
        previewImage = bitmap;
        previewImagePath = path;
    }
    if (previewPanel) InvalidateRect(previewPanel, nullptr, FALSE);
}

void ReleasePreviewFrame() {
    if (previewImage) DllExports::GdipDisposeImage(previewImage);
    previewImage = nullptr;
    previewImagePath.clear();
}

const std::wstring& PreviewFramePath() { return previewImagePath; }
