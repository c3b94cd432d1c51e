/*
 * Shows the "Done" popup after a successful export and keeps the main window disabled while it is
 * open. OpenDonePopup replaces any open popup, creates an owned window whose WM_CREATE adds a
 * glyph, a message and an OK button, then disables the main window. Every way of closing it (OK,
 * the close box, Escape or Enter through TakeDonePopupKey) ends in DestroyWindow, and OnDestroy is
 * the one place that frees the glyph font, clears donePopup and enables the main window again. The
 * popup paints its own background and frame and colours its static texts from the current palette.
 */
#include "appearance/DonePopup.h"

#include "app/AppGlobals.h"
#include "appearance/GdiObjects.h"
#include "appearance/OwnedWindow.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"

namespace {

const wchar_t kDoneClass[] = L"KadrixV2Done";
constexpr int kIdGlyph = 2001;
// The glyph's id is what OnControlColorStatic tests to give it the accent colour.
constexpr int kIdMessage = 2002;
constexpr int kClientWidth = 260, kClientHeight = 140;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

bool classRegistered = false;
// One font serves because at most one popup exists; OnDestroy deletes it.
HFONT glyphFont = nullptr;

LRESULT OnCreate(HWND window) {
    ApplyWindowChrome(window, CurrentPalette());
    glyphFont = CreateUiFont(-28, FW_BOLD, DpiOfWindow(window));
    AddChildControl(window, L"STATIC", L"\u2714", SS_CENTER, 0, 18, 260, 36, kIdGlyph, glyphFont);
    AddChildControl(window, L"STATIC", L"Video exported successfully!", SS_CENTER, 10, 58, 240, 22, kIdMessage,
                    normalFont);
    AddChildControl(window, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 96, 80, 28, IDOK, normalFont);
    return 0;
}

// The popup's keys go to OK whenever it is active, not to the popup itself
// or to a control of the main window the focus was left on.
LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    // Losing activation goes to the default handling; gaining it moves the focus to OK.
    if (LOWORD(wParam) == WA_INACTIVE) return DefWindowProcW(window, WM_ACTIVATE, wParam, lParam);
    if (HWND ok = GetDlgItem(window, IDOK)) SetFocus(ok);
    return 0;
}

LRESULT OnDestroy() {
    if (glyphFont) DeleteObject(glyphFont);
    glyphFont = nullptr;
    // Cleared before the main window is enabled so TakeDonePopupKey stops claiming keys at once.
    donePopup = nullptr;
    EnableWindow(mainWindow, TRUE);
    SetForegroundWindow(mainWindow);
    return 0;
}

// The background with a 1-pixel accent frame; LineTo leaves out its end point.
LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, client, palette.background);
    {
        ScopedPen pen(CreatePen(PS_SOLID, 1, palette.accent));
        SelectedObject selected(dc, pen.Get());
        // LineTo leaves out its end point, so the top line from 0 to width covers columns 0 to
        // width - 1, and the right and bottom lines sit at width - 1 and height - 1.
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, width, 0);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 0, height);
        MoveToEx(dc, width - 1, 0, nullptr);
        LineTo(dc, width - 1, height);
        MoveToEx(dc, 0, height - 1, nullptr);
        LineTo(dc, width, height - 1);
    }
    EndPaint(window, &paint);
    return 0;
}

LRESULT OnControlColorStatic(WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    const ThemePalette& palette = CurrentPalette();
    const bool glyph = GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kIdGlyph;
    SetTextColor(dc, glyph ? palette.accent : palette.text);
    SetBkColor(dc, palette.background);
    // The returned brush paints behind each static; without backgroundBrush the null brush leaves
    // the painted background showing.
    return reinterpret_cast<LRESULT>(backgroundBrush ? backgroundBrush : GetStockObject(NULL_BRUSH));
}

LRESULT CALLBACK DonePopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_DESTROY: return OnDestroy();
    case WM_ACTIVATE: return OnActivate(window, wParam, lParam);
    case WM_PAINT: return OnPaint(window);
    // WM_PAINT fills the whole client, so erasing is skipped to avoid a flash.
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
        return 0;
    case WM_CTLCOLORSTATIC: return OnControlColorStatic(wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void OpenDonePopup() {
    if (donePopup) {
        // The old popup's OnDestroy enables the main window and clears donePopup before the new
        // one is made.
        DestroyWindow(donePopup);
        donePopup = nullptr;
    }
    RegisterOwnedWindowClass(kDoneClass, DonePopupProc, classRegistered);
    donePopup = CreateOwnedWindow(0, kDoneClass, L"Done", kStyle, kClientWidth, kClientHeight);
    // No popup, no disabled window: nothing would enable it again.
    if (!donePopup) return;
    // Disabled only once the popup exists, as the note above requires.
    EnableWindow(mainWindow, FALSE);
    ShowWindow(donePopup, SW_SHOW);
    SetForegroundWindow(donePopup);
    if (HWND ok = GetDlgItem(donePopup, IDOK)) SetFocus(ok);
}

bool TakeDonePopupKey(const MSG& message) {
    // Only key-down messages, Alt combinations included; key-up messages pass on.
    if (!donePopup || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)) return false;
    if (message.wParam != VK_ESCAPE && message.wParam != VK_RETURN) return false;
    // Keys for another window of the program (Options, left open during the
    // export) stay its own.
    const HWND target = message.hwnd;
    // A message with no window, or one aimed at the main window or its children, counts as the
    // popup's, since focus may have stayed there.
    const bool ours = !target || target == donePopup || IsChild(donePopup, target) || target == mainWindow ||
                      IsChild(mainWindow, target);
    if (!ours) return false;
    DestroyWindow(donePopup);
    return true;
}

void RethemeDonePopup() {
    if (donePopup) RepaintOwnedWindow(donePopup);
}
