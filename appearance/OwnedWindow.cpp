/*
 * Shared helpers for the small windows the main window owns. Before CreateOwnedWindow is called
 * with a class name, RegisterOwnedWindowClass must have registered that class. CreateOwnedWindow
 * takes a client size in 96-DPI figures and scales it to the main window's DPI. It then adds the
 * frame and centres the result on the main window's outer rectangle. AddChildControl scales its
 * figures by the parent's DPI instead, and RepaintOwnedWindow re-applies the current palette's
 * frame after a theme change.
 */
#include "appearance/OwnedWindow.h"

#include "app/AppGlobals.h"
#include "app/MainControls.h"
#include "appearance/Centering.h"
#include "appearance/WindowChrome.h"
#include "appearance/Dpi.h"
#include "appearance/WindowDpi.h"

namespace {
constexpr int kAppIcon = 101;
}

void RegisterOwnedWindowClass(const wchar_t* className, WNDPROC procedure, bool& registered) {
    // If RegisterClassExW fails, registered stays false, so the next call tries again.
    if (registered) return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = appInstance;
    windowClass.hIcon = LoadIconW(appInstance, MAKEINTRESOURCEW(kAppIcon));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    registered = RegisterClassExW(&windowClass) != 0;
}

HWND AddChildControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y,
                     int width, int height, int id, HFONT font) {
    const int dpi = DpiOfWindow(parent);
    // For a child window the HMENU argument carries the control id, which GetDlgItem and
    // WM_COMMAND report back.
    HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, ScaleForDpi(x, dpi),
                                 ScaleForDpi(y, dpi), ScaleForDpi(width, dpi), ScaleForDpi(height, dpi), parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), appInstance, nullptr);
    // TRUE asks the control to redraw with the new font at once; with no font it keeps the system
    // font.
    if (child && font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return child;
}

HWND CreateOwnedWindow(DWORD extendedStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                       int clientWidth, int clientHeight) {
    // The small windows open on the main window's screen, at its DPI.
    const int dpi = DpiOfWindow(mainWindow);
    // The client size is scaled first, and the frame for this style is then added at the same DPI,
    // so the client area comes out exactly as asked.
    const SIZE frame = OuterSizeForClient(ScaleForDpi(clientWidth, dpi), ScaleForDpi(clientHeight, dpi), style,
                                          extendedStyle, dpi);
    const int width = frame.cx, height = frame.cy;
    RECT owner{};
    GetWindowRect(mainWindow, &owner);
    const WindowOrigin origin = CenteredOn(owner.left, owner.top, owner.right, owner.bottom, width, height);
    // Owning the window by mainWindow keeps it above the main window and has it destroyed with it.
    return CreateWindowExW(extendedStyle, className, title, style, origin.x, origin.y, width, height, mainWindow,
                           nullptr, appInstance, nullptr);
}

void RepaintOwnedWindow(HWND window) {
    ApplyWindowChrome(window, CurrentPalette());
    // The window itself is erased and repainted, and each child is then handed to InvalidateChild,
    // since invalidating a parent does not repaint its children.
    InvalidateRect(window, nullptr, TRUE);
    EnumChildWindows(window, InvalidateChild, 0);
}
