#include "appearance/WindowChrome.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <uxtheme.h>

#include "app/AppGlobals.h"
#include "app/MainControls.h"
#include "appearance/DonePopup.h"
#include "appearance/OptionsWindow.h"

namespace {

// Spelled out: the SDK headers only name these for newer Windows targets than
// the one the program is built for, and older systems simply ignore them.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmWindowCornerPreference = 33;
constexpr DWORD kDwmSystemBackdropType = 38;
constexpr DWORD kDwmCornerRound = 2;
constexpr DWORD kDwmBackdropMainWindow = 2;

void SetDwmValue(HWND window, DWORD attribute, DWORD value) {
    // Unsupported attributes fail; the rest of the frame still follows the theme.
    DwmSetWindowAttribute(window, attribute, &value, sizeof(value));
}

HBRUSH NewBrush(uint32_t colour) { return CreateSolidBrush(static_cast<COLORREF>(colour)); }

}  // namespace

const ThemePalette& CurrentPalette() { return GetThemePalette(appSettings.theme); }

void ApplyWindowChrome(HWND window, const ThemePalette& palette) {
    if (!window) return;
    SetDwmValue(window, kDwmUseImmersiveDarkMode, palette.isDark ? 1 : 0);
    SetDwmValue(window, kDwmWindowCornerPreference, kDwmCornerRound);
    SetDwmValue(window, kDwmSystemBackdropType, kDwmBackdropMainWindow);
}

void SetDarkControlTheme(HWND control, bool isDark) {
    // "" rather than nullptr: an empty name switches the dark style off again,
    // a null one would leave whatever was set before.
    SetWindowTheme(control, isDark ? L"DarkMode_CFD" : L"", nullptr);
}

void ApplyControlThemes(bool isDark) {
    const HWND controls[] = {fpsCombo,       qualityCombo, codecCombo, presetCombo, formatCombo,
                             gpuCombo,       alphaCombo,   layerCombo,     rangeStartEdit, rangeEndEdit, fileEdit};
    for (HWND control : controls) {
        if (control) SetDarkControlTheme(control, isDark);
    }
}

void RecreateThemeBrushes() {
    if (backgroundBrush) DeleteObject(backgroundBrush);
    if (inputBrush) DeleteObject(inputBrush);
    const ThemePalette& palette = CurrentPalette();
    backgroundBrush = NewBrush(palette.background);
    inputBrush = NewBrush(palette.inputBackground);
}

void ApplyStartupTheme() {
    RecreateThemeBrushes();
    const ThemePalette& palette = CurrentPalette();
    ApplyWindowChrome(mainWindow, palette);
    ApplyControlThemes(palette.isDark);
    if (progressControl) SendMessageW(progressControl, PBM_SETBARCOLOR, 0, static_cast<LPARAM>(palette.progressBar));
}

void ApplyTheme(int index) {
    if (index < 0 || index >= GetThemeCount()) return;
    appSettings.theme = index;
    // The brushes, title bar, control styles and bar colour of the main window.
    ApplyStartupTheme();
    // Every paint looks the palette up afresh, so a repaint is the rest.
    InvalidateRect(mainWindow, nullptr, TRUE);
    EnumChildWindows(mainWindow, InvalidateChild, 0);
    RethemeOptionsWindow();
    RethemeDonePopup();
}

LRESULT ControlColor(UINT message, HDC dc, bool createMissingBrush) {
    const ThemePalette& palette = CurrentPalette();
    HBRUSH* shared = nullptr;
    uint32_t back = 0;
    switch (message) {
        case WM_CTLCOLORSTATIC:
            shared = &backgroundBrush;
            back = palette.background;
            break;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            shared = &inputBrush;
            back = palette.inputBackground;
            break;
        default:
            return 0;
    }
    SetTextColor(dc, static_cast<COLORREF>(palette.text));
    SetBkColor(dc, static_cast<COLORREF>(back));
    if (!*shared) {
        if (!createMissingBrush) return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        // Lives on as the shared brush: RecreateThemeBrushes or the main
        // window's WM_DESTROY deletes it.
        *shared = NewBrush(back);
    }
    return reinterpret_cast<LRESULT>(*shared);
}
