/*
 * Checks how a decoded frame is fitted into the preview panel and how the checkerboard behind
 * transparent pixels is cut into cells. The FitImageInPanel cases trace the scale, the truncation
 * to whole pixels and the centring offset. The ForEachCheckerCell cases check the cell size per
 * screen density, the light and mid alternation, the cut edge cells, that coverage has no gaps or
 * overlaps, and clipping to a partial repaint.
 */
#include <gtest/gtest.h>

#include <vector>

#include "view/PreviewGeometry.h"

namespace {

// The scale is the smaller of the two panel-to-image ratios, and both sides are truncated:
// 1920x1080 in 960x400 scales by 400/1080, giving a width of 711.1, so 711, and (960 - 711) / 2 =
// 124.5 truncates to an x of 124, leaving the odd pixel on the right.
TEST(FitImageInPanel, ScalesToFitKeepsTheAspectRatioAndCentres) {
    const struct {
        uint32_t imageWidth, imageHeight;
        int32_t panelWidth, panelHeight;
        PixelRect expected;
        const char* what;
    } cases[] = {
        {1920, 1080, 960, 400, {124, 0, 711, 400}, "wide image, height limits"},
        {100, 100, 960, 400, {280, 0, 400, 400}, "small image is enlarged"},
        {1080, 1920, 960, 400, {367, 0, 225, 400}, "portrait image"},
        {1920, 1080, 1000, 563, {0, 0, 999, 562}, "single-precision product just below 1000 is truncated"},
        {640, 359, 640, 359, {0, 0, 640, 359}, "exact fit"},
        {4000, 100, 640, 359, {0, 171, 640, 16}, "very wide image, width limits"},
        {1, 1, 3, 2, {0, 0, 2, 2}, "odd leftover pixel goes to the right"},
        {10, 10, 1, 1, {0, 0, 1, 1}, "one-pixel panel"},
        {100000, 1, 640, 359, {0, 179, 640, 0}, "image thinner than a pixel when scaled"},
    };
    for (const auto& c : cases) {
        // Each field is checked on its own, so a failure shows which one is off for the named
        // case.
        const PixelRect fit = FitImageInPanel(c.imageWidth, c.imageHeight, c.panelWidth, c.panelHeight);
        EXPECT_EQ(fit.x, c.expected.x) << c.what;
        EXPECT_EQ(fit.y, c.expected.y) << c.what;
        EXPECT_EQ(fit.width, c.expected.width) << c.what;
        EXPECT_EQ(fit.height, c.expected.height) << c.what;
    }
}

// A zero image side or a zero or negative panel side leaves nothing to scale, so both sizes come
// back 0; the position is not checked here.
TEST(FitImageInPanel, NothingToDrawGivesAnEmptyRectangle) {
    const struct {
        uint32_t imageWidth, imageHeight;
        int32_t panelWidth, panelHeight;
    } cases[] = {{0, 1080, 960, 400}, {1920, 0, 960, 400}, {1920, 1080, 0, 400}, {1920, 1080, 960, 0},
                 {1920, 1080, -5, 400}};
    for (const auto& c : cases) {
        const PixelRect fit = FitImageInPanel(c.imageWidth, c.imageHeight, c.panelWidth, c.panelHeight);
        EXPECT_EQ(fit.width, 0);
        EXPECT_EQ(fit.height, 0);
    }
}

// Collects cells through the overload without a cell size, whose cells are 8 pixels, the size
// CheckerCellSize gives at 96 DPI.
std::vector<CheckerCell> Cells(const PixelRect& area, const PixelRect& clip) {
    std::vector<CheckerCell> cells;
    ForEachCheckerCell(area, clip, [&](const CheckerCell& cell) { cells.push_back(cell); });
    return cells;
}

void ExpectCell(const CheckerCell& cell, int32_t x, int32_t y, int32_t w, int32_t h, bool light) {
    EXPECT_EQ(cell.rect.x, x);
    EXPECT_EQ(cell.rect.y, y);
    EXPECT_EQ(cell.rect.width, w);
    EXPECT_EQ(cell.rect.height, h);
    EXPECT_EQ(cell.light, light) << "cell at " << x << "," << y;
}

// Cells come row by row from the area's top-left corner, light first and alternating both along a
// row and down a column; 20 = 8 + 8 + 4 and 12 = 8 + 4, so the last column and row are cut to what
// is left.
TEST(Checkerboard, CellsAreCutToTheImageAndAlternate) {
    // A 20 x 12 image rectangle at (124, 30).
    const PixelRect area{124, 30, 20, 12};
    const std::vector<CheckerCell> cells = Cells(area, area);
    ASSERT_EQ(cells.size(), 6u);
    ExpectCell(cells[0], 124, 30, 8, 8, true);
    ExpectCell(cells[1], 132, 30, 8, 8, false);
    ExpectCell(cells[2], 140, 30, 4, 8, true);
    ExpectCell(cells[3], 124, 38, 8, 4, false);
    ExpectCell(cells[4], 132, 38, 8, 4, true);
    ExpectCell(cells[5], 140, 38, 4, 4, false);
    EXPECT_EQ(kCheckerLightArgb, 0xFFDCDCDCu);
    EXPECT_EQ(kCheckerMidArgb, 0xFFB4B4B4u);
}

// The three densities checked give 8 pixels for each 96 DPI.
TEST(Checkerboard, ADenserScreenGetsLargerCells) {
    EXPECT_EQ(CheckerCellSize(96), 8);
    EXPECT_EQ(CheckerCellSize(144), 12);
    EXPECT_EQ(CheckerCellSize(192), 16);
    // The 20 x 12 rectangle above at 144 DPI is 30 x 18: cells of 12, cut to 6.
    const PixelRect area{186, 45, 30, 18};
    std::vector<CheckerCell> cells;
    ForEachCheckerCell(area, area, CheckerCellSize(144), [&](const CheckerCell& cell) { cells.push_back(cell); });
    ASSERT_EQ(cells.size(), 6u);
    ExpectCell(cells[0], 186, 45, 12, 12, true);
    ExpectCell(cells[1], 198, 45, 12, 12, false);
    ExpectCell(cells[2], 210, 45, 6, 12, true);
    ExpectCell(cells[3], 186, 57, 12, 6, false);
    ExpectCell(cells[5], 210, 57, 6, 6, false);
}

// An odd-sized area away from the origin checks that no cell overlaps another or strays outside
// the area, cut cells included.
TEST(Checkerboard, CoversEveryPixelOfTheAreaExactlyOnce) {
    const PixelRect area{3, 5, 37, 29};
    std::vector<int> hits(static_cast<size_t>(area.width * area.height), 0);
    ForEachCheckerCell(area, area, [&](const CheckerCell& cell) {
        for (int y = cell.rect.y; y < cell.rect.y + cell.rect.height; ++y)
            for (int x = cell.rect.x; x < cell.rect.x + cell.rect.width; ++x) {
                ASSERT_TRUE(x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height);
                ++hits[static_cast<size_t>((y - area.y) * area.width + (x - area.x))];
            }
    });
    for (int h : hits) ASSERT_EQ(h, 1);
}

// A paint that redraws only part of the panel visits only the cells it
// touches, and they are the very cells of the whole board.
TEST(Checkerboard, ClipVisitsOnlyTheCellsItTouches) {
    // 1920 / 8 = 240 columns and 1080 / 8 = 135 rows, with no cut cells.
    const PixelRect area{10, 20, 1920, 1080};
    const std::vector<CheckerCell> all = Cells(area, area);
    EXPECT_EQ(all.size(), 240u * 135u);

    // The clip starts 17 and 100 pixels into the area and spans 20 by 3, so it touches columns 17
    // / 8 = 2 to 36 / 8 = 4 and only row 100 / 8 = 12.
    const PixelRect clip{10 + 17, 20 + 100, 20, 3};  // columns 2..4, row 12
    const std::vector<CheckerCell> some = Cells(area, clip);
    ASSERT_EQ(some.size(), 3u);
    for (const CheckerCell& cell : some) {
        // With every cell a full 8 pixels, a cell's offset from the area divided by 8 indexes the
        // row-major list of the whole board.
        const size_t column = static_cast<size_t>((cell.rect.x - area.x) / 8);
        const size_t row = static_cast<size_t>((cell.rect.y - area.y) / 8);
        const CheckerCell& same = all[row * 240 + column];
        EXPECT_EQ(cell.rect.x, same.rect.x);
        EXPECT_EQ(cell.rect.y, same.rect.y);
        EXPECT_EQ(cell.rect.width, same.rect.width);
        EXPECT_EQ(cell.rect.height, same.rect.height);
        EXPECT_EQ(cell.light, same.light);
    }
    // The first visited cell starts on the cell boundary of column 2 and row 12, not at the clip's
    // own edge.
    EXPECT_EQ(some[0].rect.x, 10 + 16);
    EXPECT_EQ(some[0].rect.y, 20 + 96);

    // This clip ends at x 10, exactly where the area begins, so it touches no cell.
    EXPECT_TRUE(Cells(area, PixelRect{0, 0, 10, 2000}).empty()) << "clip left of the image";
    EXPECT_TRUE(Cells(area, PixelRect{0, 0, 0, 0}).empty()) << "empty clip";
    EXPECT_TRUE(Cells(PixelRect{5, 5, 0, 12}, PixelRect{0, 0, 100, 100}).empty()) << "empty area";
}

}  // namespace
