#include "appearance/ThemePalette.h"

namespace {

// The table is written as #RRGGBB, the way designers hand colours over;
// Windows wants the bytes the other way round (0x00BBGGRR).
constexpr uint32_t Rgb(uint32_t rrggbb) {
    return ((rrggbb & 0xFFu) << 16) | (rrggbb & 0xFF00u) | ((rrggbb >> 16) & 0xFFu);
}

const ThemePalette kPalettes[] = {
    {L"Dark", Rgb(0x121218), Rgb(0x1C1C26), Rgb(0x282837), Rgb(0x0A0A0E), Rgb(0x323241), Rgb(0xE6E6EB),
     Rgb(0x8C8CA0), Rgb(0x0078D4), Rgb(0x1E91EB), Rgb(0xFFFFFF), Rgb(0x00B450), true},
    {L"Light", Rgb(0xF0F0F5), Rgb(0xFFFFFF), Rgb(0xFFFFFF), Rgb(0xE1E1E6), Rgb(0xC8C8D2), Rgb(0x1E1E1E),
     Rgb(0x64646E), Rgb(0x0064C8), Rgb(0x1478DC), Rgb(0xFFFFFF), Rgb(0x00A046), false},
    {L"Retro", Rgb(0xC0C0C0), Rgb(0xC0C0C0), Rgb(0xFFFFFF), Rgb(0x000000), Rgb(0x808080), Rgb(0x000000),
     Rgb(0x505050), Rgb(0x000080), Rgb(0x0000B4), Rgb(0xFFFFFF), Rgb(0x000080), false},
    {L"Midnight", Rgb(0x0F0A1E), Rgb(0x191232), Rgb(0x261C44), Rgb(0x080512), Rgb(0x3C2D64), Rgb(0xC8C8E6),
     Rgb(0x786EA0), Rgb(0x8250E6), Rgb(0x9B69FF), Rgb(0xFFFFFF), Rgb(0x8250E6), true},
};

constexpr int kPaletteCount = static_cast<int>(sizeof(kPalettes) / sizeof(kPalettes[0]));

}  // namespace

int GetThemeCount() { return kPaletteCount; }

const ThemePalette& GetThemePalette(int32_t index) {
    if (index < 0 || index >= kPaletteCount) return kPalettes[0];
    return kPalettes[index];
}
