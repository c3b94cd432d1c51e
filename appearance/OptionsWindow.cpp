#include "appearance/OptionsWindow.h"

#include <uxtheme.h>

#include "app/AppGlobals.h"
#include "app/EncoderProbe.h"
#include "app/SettingsFile.h"
#include "appearance/Dpi.h"
#include "appearance/GdiObjects.h"
#include "appearance/OwnedWindow.h"
#include "appearance/WindowChrome.h"
#include "appearance/WindowDpi.h"
#include "export/EncoderAvailability.h"

namespace {

const wchar_t kOptionsClass[] = L"KadrixV2Options";
const wchar_t kSwitchCaption[] = L"Show export success popup";
constexpr int kIdThemeList = 1001;
constexpr int kIdPopupSwitch = 1002;
constexpr int kIdFfmpegVersion = 1003;
constexpr int kIdFfmpegPath = 1004;
constexpr int kClientWidth = 300, kClientHeight = 180;
// With an FFmpeg found, its version and path go on two lines above the Close
// button, which moves down by their room.
constexpr int kFfmpegLineTop = 122, kFfmpegLineHeight = 20, kFfmpegRoom = 50;
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU;
constexpr int kBoxSize = 14;

bool classRegistered = false;
HWND themeList = nullptr;
HWND popupSwitch = nullptr;
HWND ffmpegVersion = nullptr;
HFONT headingFont = nullptr;

int ClientHeight() { return encoderPath.empty() ? kClientHeight : kClientHeight + kFfmpegRoom; }

LRESULT OnCreate(HWND window) {
    // Stored now: the chrome and control styles below look it up.
    optionsWindow = window;
    headingFont = CreateUiFont(-15, 600, DpiOfWindow(window));
    AddChildControl(window, L"STATIC", L"Appearance", 0, 20, 15, 200, 22, 0, headingFont);
    AddChildControl(window, L"STATIC", L"Theme", 0, 20, 52, 60, 20, 0, normalFont);
    themeList = AddChildControl(window, L"COMBOBOX", L"", WS_VSCROLL | CBS_DROPDOWNLIST, 90, 49, 185, 200,
                                kIdThemeList, normalFont);
    // The list position is the theme index.
    for (int index = 0; index < GetThemeCount(); ++index)
        SendMessageW(themeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetThemePalette(index).name));
    SendMessageW(themeList, CB_SETCURSEL, static_cast<WPARAM>(appSettings.theme), 0);

    popupSwitch = AddChildControl(window, L"BUTTON", kSwitchCaption, BS_OWNERDRAW, 20, 88, 250, 22, kIdPopupSwitch,
                                  normalFont);
    if (!encoderPath.empty()) {
        // Git builds have long version words; the path gives way in the
        // middle, so that its end ("\ffmpeg.exe") stays in sight.
        ffmpegVersion = AddChildControl(window, L"STATIC", FfmpegVersionLine(ffmpegFacts).c_str(),
                                        SS_ENDELLIPSIS | SS_NOPREFIX, 20, kFfmpegLineTop, 260, kFfmpegLineHeight,
                                        kIdFfmpegVersion, normalFont);
        AddChildControl(window, L"STATIC", encoderPath.c_str(), SS_PATHELLIPSIS | SS_NOPREFIX, 20,
                        kFfmpegLineTop + kFfmpegLineHeight, 260, kFfmpegLineHeight, kIdFfmpegPath, normalFont);
    }
    AddChildControl(window, L"BUTTON", L"Close", 0, 195, ClientHeight() - 50, 80, 28, IDOK, normalFont);

    const ThemePalette& palette = CurrentPalette();
    ApplyWindowChrome(window, palette);
    SetDarkControlTheme(themeList, palette.isDark);
    SetDarkControlTheme(popupSwitch, palette.isDark);
    return 0;
}

LRESULT OnDestroy() {
    if (headingFont) DeleteObject(headingFont);
    headingFont = nullptr;
    optionsWindow = themeList = popupSwitch = ffmpegVersion = nullptr;
    EnableWindow(mainWindow, TRUE);
    SetForegroundWindow(mainWindow);
    return 0;
}

LRESULT OnPaint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, client, palette.background);
    {
        ScopedPen pen(CreatePen(PS_SOLID, 1, palette.border));
        SelectedObject selected(dc, pen.Get());
        const int dpi = DpiOfWindow(window);
        MoveToEx(dc, ScaleForDpi(20, dpi), ScaleForDpi(40, dpi), nullptr);
        LineTo(dc, ScaleForDpi(260, dpi), ScaleForDpi(40, dpi));
    }
    EndPaint(window, &paint);
    return 0;
}

// An owner-drawn check box, because the standard one ignores the theme's
// colours for its box and caption.
void DrawPopupSwitch(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& area = item.rcItem;
    const ThemePalette& palette = CurrentPalette();
    FillSolid(dc, area, palette.background);
    // The figures are those of 96 DPI.
    const int dpi = DpiOfWindow(item.hwndItem);
    const auto S = [dpi](int value) { return ScaleForDpi(value, dpi); };
    const int boxSize = S(kBoxSize);
    const int top = (area.bottom - area.top - boxSize) / 2;
    const RECT box{0, top, boxSize, top + boxSize};
    FillSolid(dc, box, palette.inputBackground);
    {
        ScopedPen outline(CreatePen(PS_SOLID, 1, palette.border));
        SelectedObject pen(dc, outline.Get());
        SelectedObject hollow(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
    }
    if (appSettings.showExportDone) {
        ScopedPen tick(CreatePen(PS_SOLID, S(2), palette.accent));
        SelectedObject pen(dc, tick.Get());
        MoveToEx(dc, S(3), top + S(7), nullptr);
        LineTo(dc, S(6), top + S(11));
        LineTo(dc, S(12), top + S(3));
    }
    RECT caption = area;
    caption.left = S(20);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, palette.text);
    {
        SelectedObject font(dc, normalFont);
        DrawTextW(dc, kSwitchCaption, -1, &caption, DT_SINGLELINE | DT_VCENTER);
    }
    if (item.itemState & ODS_FOCUS) {
        const RECT focus{S(20), area.top, S(220), area.bottom};
        DrawFocusRect(dc, &focus);
    }
}

LRESULT OnDrawItem(HWND window, WPARAM wParam, LPARAM lParam) {
    if (wParam != kIdPopupSwitch) return DefWindowProcW(window, WM_DRAWITEM, wParam, lParam);
    DrawPopupSwitch(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
}

void OnThemeChosen() {
    ApplyTheme(static_cast<int>(SendMessageW(themeList, CB_GETCURSEL, 0, 0)));
}

// Saved at once, unlike the theme: the switch is a decision about the next
// export, which may come after a crash.
void OnPopupSwitched() {
    appSettings.showExportDone = !appSettings.showExportDone;
    InvalidateRect(popupSwitch, nullptr, TRUE);
    SaveSettings(appSettings);
}

LRESULT OnCommand(HWND window, WPARAM wParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDOK || id == IDCANCEL) DestroyWindow(window);
    else if (id == kIdThemeList && code == CBN_SELCHANGE) OnThemeChosen();
    else if (id == kIdPopupSwitch && code == BN_CLICKED) OnPopupSwitched();
    return 0;
}

LRESULT CALLBACK OptionsWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: return OnCreate(window);
    case WM_DESTROY: return OnDestroy();
    case WM_PAINT: return OnPaint(window);
    case WM_ERASEBKGND: return 1;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DRAWITEM: return OnDrawItem(window, wParam, lParam);
    case WM_COMMAND: return OnCommand(window, wParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return ControlColor(message, reinterpret_cast<HDC>(wParam), false);
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void OpenOptionsWindow() {
    if (optionsWindow) {
        SetForegroundWindow(optionsWindow);
        return;
    }
    RegisterOwnedWindowClass(kOptionsClass, OptionsWindowProc, classRegistered);
    CreateOwnedWindow(WS_EX_DLGMODALFRAME, kOptionsClass, L"Options", kStyle, kClientWidth, ClientHeight());
    if (!optionsWindow) return;
    EnableWindow(mainWindow, FALSE);
    ShowWindow(optionsWindow, SW_SHOW);
}

void RethemeOptionsWindow() {
    if (!optionsWindow) return;
    const bool isDark = CurrentPalette().isDark;
    if (themeList) SetDarkControlTheme(themeList, isDark);
    if (popupSwitch) SetDarkControlTheme(popupSwitch, isDark);
    RepaintOwnedWindow(optionsWindow);
}

void RefreshOptionsFfmpegLine() {
    if (ffmpegVersion) SetWindowTextW(ffmpegVersion, FfmpegVersionLine(ffmpegFacts).c_str());
}
