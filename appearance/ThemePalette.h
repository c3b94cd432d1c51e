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
};

int GetThemeCount();
// Any index outside the table gives the first theme (Dark).
const ThemePalette& GetThemePalette(int32_t index);
