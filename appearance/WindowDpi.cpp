/*
 * Finds the DPI a window is drawn at and the outer size for a wanted client area. Newer user32
 * functions are resolved at run time, once each, and each has a fallback: the screen's DPI, or the
 * frame size at the system DPI. CreateUiFont builds the program's font at a given DPI.
 */
#include "appearance/WindowDpi.h"

#include "appearance/Dpi.h"

namespace {

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

// Looked up once each: linking to them directly would keep the program from
// starting on Windows 7 and 8.
template <class Function>
Function FindInUser32(const char* name) {
    // user32 is already loaded in this GUI process, so no LoadLibrary, and no matching free, is
    // needed.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (!user32) return nullptr;
    // The cast through void* turns the FARPROC into the typed pointer; the result is nullptr when
    // the export is absent.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    if (!screen) return kDefaultDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A failed or non-positive reading falls back to kDefaultDpi.
    return dpi > 0 ? dpi : kDefaultDpi;
}

}  // namespace

int DpiOfWindow(HWND window) {
    // The function-local static makes the lookup happen once, thread-safely.
    static const auto getDpiForWindow = FindInUser32<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow && window) {
        const UINT dpi = getDpiForWindow(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    return ScreenDpi();
}

SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle, int dpi) {
    static const auto adjustForDpi = FindInUser32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
    RECT outer{0, 0, clientWidth, clientHeight};
    // If the function is absent or fails, the frame is measured at the system DPI instead.
    if (!adjustForDpi || !adjustForDpi(&outer, style, FALSE, extendedStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
    return SIZE{outer.right - outer.left, outer.bottom - outer.top};
}

HFONT CreateUiFont(int height96, int weight, int dpi) {
    return CreateFontW(ScaleForDpi(height96, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
}
