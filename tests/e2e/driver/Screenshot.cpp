/*
 * Captures a window's client area from the screen as 32-bit pixels with the top byte cleared, and
 * saves or compares them. CaptureClient brings the window's top-level window forward and copies
 * that screen rectangle, so anything covering the window ends up in the picture.
 * CaptureClientSettled therefore repeats the capture until hit tests at five points find the
 * window on top and two captures in a row are equal. Saving goes through the GDI+ flat API, using
 * the PNG encoder found by its MIME type.
 */
#include "driver/Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "driver/Environment.h"
#include "driver/Wait.h"
#include "driver/WindowQuery.h"
#include "sequence/GdiPlus.h"

namespace e2e {

uint32_t Screenshot::At(int x, int y) const {
    // Outside the picture the result is 0xFFFFFFFF, a value no pixel from CaptureClient has,
    // because its top byte is always cleared.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    // Rows are width apart with the top row first: (3, 2) in a shot 10 wide is index 23.
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

namespace {

bool PngEncoder(CLSID& clsid) {
    UINT count = 0;
    UINT size = 0;
    // The encoders come as one block of size bytes holding count ImageCodecInfo records and their
    // strings, so the block is read into a byte buffer and cast.
    if (Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::DllExports::GdipGetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (lstrcmpiW(codecs[i].MimeType, L"image/png") == 0) {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

bool Screenshot::SavePng(const std::wstring& path) const {
    if (Empty()) return false;
    CLSID encoder;
    if (!PngEncoder(encoder)) return false;
    std::vector<uint32_t> copy(pixels);  // GDI+ may write to the buffer it wraps
    Gdiplus::GpBitmap* bitmap = nullptr;
    // A stride of width * 4 and PixelFormat32bppRGB match the top-down 0x00RRGGBB pixels of a
    // capture; the fourth byte is ignored.
    if (Gdiplus::DllExports::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppRGB,
                                                       reinterpret_cast<BYTE*>(copy.data()), &bitmap) != Gdiplus::Ok) {
        return false;
    }
    const bool saved = Gdiplus::DllExports::GdipSaveImageToFile(bitmap, path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
    return saved;
}

Screenshot CaptureClient(HWND window) {
    Screenshot shot;
    HWND top = GetAncestor(window, GA_ROOT);
    // The window is raised because the capture reads screen pixels, not the window's own drawing;
    // SetForegroundWindow can be refused, so this does not guarantee the window is in front.
    SetForegroundWindow(top);
    BringWindowToTop(top);
    RECT client = {};
    // A failed or empty client area gives an Empty shot.
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return shot;
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right;
    const int height = client.bottom;

    // From the screen itself: what a person would see there.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        // CAPTUREBLT also copies layered windows that lie over the area.
        if (BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT)) {
            // Makes sure the blit has finished writing the DIB bits before they are copied out.
            GdiFlush();
            const auto* source = static_cast<const uint32_t*>(bits);
            shot.width = width;
            shot.height = height;
            shot.pixels.assign(source, source + static_cast<size_t>(width) * static_cast<size_t>(height));
            // Clearing the top byte makes equality and At compare colour only.
            for (uint32_t& pixel : shot.pixels) pixel &= 0x00FFFFFFu;
        }
        SelectObject(memory, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

namespace {

bool OnTopAcrossClient(HWND window) {
    RECT client = {};
    if (!GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) return false;
    // Checks the four corners and the middle; a point counts as uncovered when it hits the window
    // itself or one of its child windows.
    const POINT points[] = {{0, 0}, {client.right - 1, 0}, {0, client.bottom - 1},
                            {client.right - 1, client.bottom - 1}, {client.right / 2, client.bottom / 2}};
    for (POINT point : points) {
        ClientToScreen(window, &point);
        HWND hit = WindowFromPoint(point);
        if (hit != window && !IsChild(window, hit)) return false;
    }
    return true;
}

}  // namespace

Screenshot CaptureClientSettled(HWND window, DWORD timeoutMs) {
    // Each try compares its picture with the one before, taken a poll apart.
    Screenshot last;
    bool onTop = false, same = false;
    WaitUntil(
        "the screen to show " + DescribeWindow(window) + " on top and still",
        [&] {
            Screenshot now = CaptureClient(window);
            onTop = OnTopAcrossClient(window);
            // The first try can never pass, since last starts empty, so at least two captures are
            // always taken.
            same = !now.Empty() && now.width == last.width && now.height == last.height && now.pixels == last.pixels;
            last = std::move(now);
            return onTop && same;
        },
        [&] {
            return std::string(onTop ? "it on top" : "it covered at a corner or the middle") +
                   (same ? ", the picture still" : ", the picture still changing");
        },
        timeoutMs, 150);
    // When the wait runs out, the last capture is returned anyway, covered or still changing.
    return last;
}

std::wstring KeepScreenshot(const Screenshot& shot, const std::wstring& name) {
    const std::wstring path = ScreenshotFolder() + L"\\" + name + L".png";
    // An empty string when saving failed.
    return shot.SavePng(path) ? path : std::wstring();
}

int ColourDistance(uint32_t a, uint32_t b) {
    int most = 0;
    // Shifts 0, 8 and 16 compare blue, green and red, and the result is the largest single-channel
    // difference: #102030 against #152A30 gives max(red 5, green 10, blue 0) = 10.
    for (int shift = 0; shift <= 16; shift += 8) {
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return most;
}

std::wstring ColourText(uint32_t rgb) {
    wchar_t text[16];
    // Six upper-case hex digits of the low 24 bits, so 0x0A0B0C gives #0A0B0C.
    swprintf(text, 16, L"#%06X", rgb & 0xFFFFFFu);
    return text;
}

}  // namespace e2e
