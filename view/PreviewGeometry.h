#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>

#include "appearance/Dpi.h"

// A rectangle in device pixels: left, top, width, height.
struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Where an image of imageWidth x imageHeight goes in a panel of
// panelWidth x panelHeight: scaled to fit with its aspect ratio kept, centred.
// The scale is worked out in single precision and the size truncated, so a
// 1920 x 1080 image in a 1000 x 563 panel comes out 999 x 562, not 1000.
// An image without pixels, or a panel without room, gives an empty rectangle.
PixelRect FitImageInPanel(uint32_t imageWidth, uint32_t imageHeight, int32_t panelWidth, int32_t panelHeight);

// The transparency checkerboard: 8 x 8 cells laid from the top-left corner of
// the image rectangle, the last column and row cut to it, light and mid grey
// alternating with a light cell at the corner. 8 is the cell at 96 DPI; a
// denser screen gets the cell it scales to, so the board looks the same.
constexpr int32_t kCheckerCellSize = 8;
constexpr int32_t CheckerCellSize(int32_t dpi) { return ScaleForDpi(kCheckerCellSize, dpi); }
constexpr uint32_t kCheckerLightArgb = 0xFFDCDCDCu;
constexpr uint32_t kCheckerMidArgb = 0xFFB4B4B4u;

struct CheckerCell {
    PixelRect rect;
    bool light = true;
};

// Calls visit(const CheckerCell&) for every cell (cellSize square) of the
// board over area that overlaps clip, row by row from the top, left to right. Cells outside clip
// are skipped without being looked at, so a paint that only has to redraw a
// strip does not walk the thousands of cells of a full-HD board.
template <class Visit>
void ForEachCheckerCell(const PixelRect& area, const PixelRect& clip, int32_t cellSize, Visit&& visit) {
    if (area.width <= 0 || area.height <= 0 || clip.width <= 0 || clip.height <= 0 || cellSize <= 0) return;
    // 64-bit so that no sum of coordinates can overflow.
    const int64_t areaRight = int64_t{area.x} + area.width;
    const int64_t areaBottom = int64_t{area.y} + area.height;
    const int64_t left = std::max<int64_t>(area.x, clip.x);
    const int64_t top = std::max<int64_t>(area.y, clip.y);
    const int64_t right = std::min<int64_t>(areaRight, int64_t{clip.x} + clip.width);
    const int64_t bottom = std::min<int64_t>(areaBottom, int64_t{clip.y} + clip.height);
    if (left >= right || top >= bottom) return;

    const int64_t firstColumn = (left - area.x) / cellSize;
    const int64_t firstRow = (top - area.y) / cellSize;
    for (int64_t row = firstRow; area.y + row * cellSize < bottom; ++row) {
        const int64_t oy = row * cellSize;
        CheckerCell cell;
        cell.rect.y = static_cast<int32_t>(area.y + oy);
        cell.rect.height = static_cast<int32_t>(std::min<int64_t>(cellSize, area.height - oy));
        for (int64_t column = firstColumn; area.x + column * cellSize < right; ++column) {
            const int64_t ox = column * cellSize;
            cell.rect.x = static_cast<int32_t>(area.x + ox);
            cell.rect.width = static_cast<int32_t>(std::min<int64_t>(cellSize, area.width - ox));
            cell.light = (row + column) % 2 == 0;
            visit(static_cast<const CheckerCell&>(cell));
        }
    }
}

// The board of 96 DPI.
template <class Visit>
void ForEachCheckerCell(const PixelRect& area, const PixelRect& clip, Visit&& visit) {
    ForEachCheckerCell(area, clip, kCheckerCellSize, std::forward<Visit>(visit));
}
