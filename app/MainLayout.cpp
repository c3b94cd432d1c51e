#include "app/MainLayout.h"

#include <algorithm>

namespace {
ControlRect At(int x, int y, int width, int height) {
    ControlRect r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}
}  // namespace

MainLayout ComputeMainLayout(int W, int H) {
    // Two option columns: the left combo width, then the right column's
    // caption and field positions, its combos never wider than the left ones.
    const int cw = std::clamp((W - 60) / 2 - 82, 100, 160);
    const int xl = W / 2 + 5;
    const int xr = W / 2 + 92;
    const int cw2 = std::max(std::min(cw, W - xr - 15), 60);
    const int comboHeight = 200;  // with the drop-down list

    MainLayout l;
    l.fileEdit = At(50, 10, W - 186, 24);
    l.browseButton = At(W - 131, 9, 80, 26);
    l.optionsButton = At(W - 46, 9, 36, 26);
    l.exportButton = At(W - 105, H - 42, 95, 32);
    l.cancelButton = At(W - 200, H - 42, 90, 32);
    l.statusLabel = At(15, H - 36, W - 225, 20);
    l.progressControl = At(15, H - 72, W - 30, 20);
    l.fpsCaption = At(15, H - 201, 82, 18);
    l.fpsCombo = At(102, H - 204, cw, comboHeight);
    l.formatCaption = At(xl, H - 201, 82, 18);
    l.formatCombo = At(xr, H - 204, cw2, comboHeight);
    l.qualityCaption = At(15, H - 171, 82, 18);
    l.qualityCombo = At(102, H - 174, cw, comboHeight);
    l.gpuCaption = At(xl, H - 171, 82, 18);
    l.gpuCombo = At(xr, H - 174, cw2, comboHeight);
    l.codecCaption = At(15, H - 141, 82, 18);
    l.codecCombo = At(102, H - 144, cw, comboHeight);
    l.rangeCaption = At(xl, H - 141, 82, 18);
    l.rangeStartEdit = At(xr, H - 144, 58, 22);
    l.toCaption = At(xr + 62, H - 141, 16, 18);
    l.rangeEndEdit = At(xr + 82, H - 144, 58, 22);
    l.presetCaption = At(15, H - 111, 82, 18);
    l.presetCombo = At(102, H - 114, cw, comboHeight);
    l.alphaCaption = At(xl, H - 111, 82, 18);
    l.alphaCombo = At(xr, H - 114, cw2, comboHeight);
    l.infoLabel = At(15, H - 238, W - 20, 18);
    l.frameLabel = At(15, H - 260, 300, 18);
    l.counterLabel = At(W - 215, H - 260, 200, 18);
    l.timelineControl = At(10, H - 292, W - 20, 30);
    l.previewPanel = At(10, 44, W - 20, std::max(60, H - 341));
    l.lowerSeparatorY = H - 82;
    l.upperSeparatorY = H - 216;
    return l;
}
