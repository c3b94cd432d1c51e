#pragma once
#include <windows.h>
#include "appearance/ThemePalette.h"

// The palette of the theme in appSettings, looked up afresh by every paint.
const ThemePalette& CurrentPalette();

// Dark or light title bar, round corners, the main-window backdrop. Top-level
// windows only.
void ApplyWindowChrome(HWND window, const ThemePalette& palette);
// Dark or light visual style for one input control.
void SetDarkControlTheme(HWND control, bool isDark);
// The same for the main window's combo boxes and edits.
void ApplyControlThemes(bool isDark);
// Replaces backgroundBrush and inputBrush with brushes of the current theme.
void RecreateThemeBrushes();
// Brushes, title bar, control styles and progress bar colour of the current
// theme, before the main window is first shown.
void ApplyStartupTheme();
// The theme picked in Options, carried to the main window, Options and the
// popup at once. Out-of-range indexes change nothing. Saved with the other
// settings when the main window closes.
void ApplyTheme(int index);

// The answer to WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT and WM_CTLCOLORLISTBOX, the
// same in every window. A missing shared brush is created (main window) or
// answered with the stock NULL_BRUSH (the other windows). Any other message
// gives 0.
LRESULT ControlColor(UINT message, HDC dc, bool createMissingBrush);
