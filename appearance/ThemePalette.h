#pragma once
#include <cstdint>

// One colour theme. Colours are COLORREF values (0x00BBGGRR).
struct ThemePalette {
    const wchar_t* name;
    uint32_t background;
    uint32_t surface;
    uint32_t inputBackground;
    uint32_t previewBackground;
    uint32_t border;
    uint32_t text;
    uint32_t mutedText;
    uint32_t accent;
    uint32_t accentPressed;
    uint32_t highlight;
    uint32_t progressBar;
    bool isDark;
    // Text of a disabled control (a locked drop-down list, the disabled
    // Export button): at least 3:1 against background and inputBackground.
    uint32_t disabledText;
};

int GetThemeCount();
// Any index outside the table gives the first theme (Dark).
const ThemePalette& GetThemePalette(int32_t index);

// The contrast ratio of two colours (COLORREF) as WCAG defines it, from 1
// (the same) to 21 (black on white).
double ContrastRatio(uint32_t colorA, uint32_t colorB);
// The caption colour of the disabled Export button over its face (border):
// whichever of highlight and disabledText stands out more.
uint32_t DisabledButtonText(const ThemePalette& palette);
