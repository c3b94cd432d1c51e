/*
 * A fixed table of colour themes, looked up by index, with any out-of-range index falling back to
 * the first row. Two colours are compared by WCAG relative luminance. DisabledButtonText uses that
 * contrast to choose the caption colour of a disabled button.
 */
#include "appearance/ThemePalette.h"

#include <cmath>

namespace {

// The table is written as #RRGGBB, the way designers hand colours over;
// Windows wants the bytes the other way round (0x00BBGGRR).
constexpr uint32_t Rgb(uint32_t rrggbb) {
    // Swaps the outer bytes and keeps the middle one, e.g. 0x123456 becomes 0x563412.
    return ((rrggbb & 0xFFu) << 16) | (rrggbb & 0xFF00u) | ((rrggbb >> 16) & 0xFFu);
}

// Aggregate initialisation follows the order of the struct's fields, so reordering ThemePalette
// shifts every colour in every row.
const ThemePalette kPalettes[] = {
    {L"Dark", Rgb(0x121218), Rgb(0x1C1C26), Rgb(0x282837), Rgb(0x0A0A0E), Rgb(0x323241), Rgb(0xE6E6EB),
     Rgb(0x8C8CA0), Rgb(0x0078D4), Rgb(0x1E91EB), Rgb(0xFFFFFF), Rgb(0x00B450), true, Rgb(0x8C8CA0)},
    {L"Light", Rgb(0xF0F0F5), Rgb(0xFFFFFF), Rgb(0xFFFFFF), Rgb(0xE1E1E6), Rgb(0xC8C8D2), Rgb(0x1E1E1E),
     Rgb(0x64646E), Rgb(0x0064C8), Rgb(0x1478DC), Rgb(0xFFFFFF), Rgb(0x00A046), false, Rgb(0x64646E)},
    {L"Retro", Rgb(0xC0C0C0), Rgb(0xC0C0C0), Rgb(0xFFFFFF), Rgb(0x000000), Rgb(0x808080), Rgb(0x000000),
     Rgb(0x505050), Rgb(0x000080), Rgb(0x0000B4), Rgb(0xFFFFFF), Rgb(0x000080), false, Rgb(0x606060)},
    {L"Midnight", Rgb(0x0F0A1E), Rgb(0x191232), Rgb(0x261C44), Rgb(0x080512), Rgb(0x3C2D64), Rgb(0xC8C8E6),
     Rgb(0x786EA0), Rgb(0x8250E6), Rgb(0x9B69FF), Rgb(0xFFFFFF), Rgb(0x8250E6), true, Rgb(0x8C82B4)},
};

// One sRGB channel (0..255) in linear light.
double Linear(uint32_t channel) {
    const double c = channel / 255.0;
    // The low end of the curve is a straight line and the rest a power curve; 0 maps to 0 and 255
    // to 1.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(uint32_t colorref) {
    // In a COLORREF red sits in the low byte and blue in bits 16 to 23, hence the shifts.
    return 0.2126 * Linear(colorref & 0xFFu) + 0.7152 * Linear((colorref >> 8) & 0xFFu) +
           0.0722 * Linear((colorref >> 16) & 0xFFu);
}

// Derived from the table, so a new row widens the valid index range automatically.
constexpr int kPaletteCount = static_cast<int>(sizeof(kPalettes) / sizeof(kPalettes[0]));

}  // namespace

int GetThemeCount() { return kPaletteCount; }

const ThemePalette& GetThemePalette(int32_t index) {
    if (index < 0 || index >= kPaletteCount) return kPalettes[0];
    return kPalettes[index];
}

double ContrastRatio(uint32_t colorA, uint32_t colorB) {
    const double a = RelativeLuminance(colorA), b = RelativeLuminance(colorB);
    // The +0.05 keeps the divisor positive, and taking the max and min makes the argument order
    // irrelevant: white on black gives 1.05 / 0.05 = 21.
    return (std::fmax(a, b) + 0.05) / (std::fmin(a, b) + 0.05);
}

uint32_t DisabledButtonText(const ThemePalette& palette) {
    // On a tie, highlight wins.
    return ContrastRatio(palette.highlight, palette.border) >= ContrastRatio(palette.disabledText, palette.border)
               ? palette.highlight
               : palette.disabledText;
}
