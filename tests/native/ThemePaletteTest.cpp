#include <gtest/gtest.h>

#include <climits>
#include <cwchar>
#include <string>

#include "app/AppSettings.h"
#include "appearance/ThemePalette.h"

namespace {

TEST(ThemePalette, FourThemesInTheirOrder) {
    ASSERT_EQ(GetThemeCount(), 4);
    EXPECT_EQ(GetThemeCount(), kThemeCount);  // the settings file stores an index into this table
    const struct {
        const wchar_t* name;
        bool isDark;
    } expected[] = {{L"Dark", true}, {L"Light", false}, {L"Retro", false}, {L"Midnight", true}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::wstring(GetThemePalette(i).name), expected[i].name) << i;
        EXPECT_EQ(GetThemePalette(i).isDark, expected[i].isDark) << i;
    }
}

TEST(ThemePalette, IndexesOutsideTheTableGiveDark) {
    const ThemePalette& dark = GetThemePalette(0);
    for (int32_t index : {-1, 4, 5, INT_MIN, INT_MAX}) {
        EXPECT_EQ(&GetThemePalette(index), &dark) << index;
    }
    EXPECT_EQ(std::wstring(GetThemePalette(3).name), L"Midnight");
}

// Colours are handed to GDI as 0x00BBGGRR: a swapped red and blue would turn
// the blue accent orange. Values picked where the two bytes differ.
TEST(ThemePalette, ColoursAreInWindowsByteOrder) {
    const struct {
        int theme;
        uint32_t ThemePalette::*field;
        uint32_t colorref;
        const char* what;
    } cases[] = {
        {0, &ThemePalette::background, 0x00181212, "Dark background #121218"},
        {0, &ThemePalette::accent, 0x00D47800, "Dark accent #0078D4"},
        {0, &ThemePalette::progressBar, 0x0050B400, "Dark progress bar #00B450"},
        {0, &ThemePalette::mutedText, 0x00A08C8C, "Dark muted text #8C8CA0"},
        {1, &ThemePalette::background, 0x00F5F0F0, "Light background #F0F0F5"},
        {1, &ThemePalette::accentPressed, 0x00DC7814, "Light pressed accent #1478DC"},
        {1, &ThemePalette::previewBackground, 0x00E6E1E1, "Light preview #E1E1E6"},
        {2, &ThemePalette::accent, 0x00800000, "Retro accent #000080"},
        {2, &ThemePalette::previewBackground, 0x00000000, "Retro preview #000000"},
        {2, &ThemePalette::inputBackground, 0x00FFFFFF, "Retro input #FFFFFF"},
        {3, &ThemePalette::background, 0x001E0A0F, "Midnight background #0F0A1E"},
        {3, &ThemePalette::border, 0x00642D3C, "Midnight border #3C2D64"},
        {3, &ThemePalette::accentPressed, 0x00FF699B, "Midnight pressed accent #9B69FF"},
        {3, &ThemePalette::text, 0x00E6C8C8, "Midnight text #C8C8E6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetThemePalette(c.theme).*c.field, c.colorref) << c.what;
    }
    for (int i = 0; i < GetThemeCount(); ++i) EXPECT_EQ(GetThemePalette(i).highlight, 0x00FFFFFFu) << i;
}

TEST(ThemePalette, ContrastRatioAsWcagDefinesIt) {
    EXPECT_DOUBLE_EQ(ContrastRatio(0x000000, 0xFFFFFF), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0xFFFFFF, 0x000000), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(0x336699, 0x336699), 1.0);
    // Grey #767676 on white is the well-known 4.54:1.
    EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);
    // Green weighs most: pure green on black beats pure blue on black.
    EXPECT_GT(ContrastRatio(0x00FF00, 0), ContrastRatio(0xFF0000, 0));
}

// Disabled text stays readable in every theme: the locked lists over the
// window and over the input colour, the disabled Export caption over its face.
TEST(ThemePalette, DisabledTextHasAtLeastThreeToOneInEveryTheme) {
    for (int i = 0; i < GetThemeCount(); ++i) {
        const ThemePalette& p = GetThemePalette(i);
        SCOPED_TRACE(std::string(p.name, p.name + std::wcslen(p.name)));
        EXPECT_GE(ContrastRatio(p.disabledText, p.background), 3.0);
        EXPECT_GE(ContrastRatio(p.disabledText, p.inputBackground), 3.0);
        EXPECT_GE(ContrastRatio(DisabledButtonText(p), p.border), 3.0);
    }
    // White on Light's pale grey face would not do; its disabled text does.
    EXPECT_EQ(DisabledButtonText(GetThemePalette(1)), GetThemePalette(1).disabledText);
    EXPECT_EQ(DisabledButtonText(GetThemePalette(2)), GetThemePalette(2).highlight);
}

}  // namespace
