#include "app/MainLayout.h"

#include <algorithm>

#include "appearance/Dpi.h"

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

MainLayout ComputeMainLayout(int W, int H, int dpi, int rangeTextWidth) {
    // Every figure below is a 96-DPI size; S scales it to the window's DPI.
    const auto S = [dpi](int value) { return ScaleForDpi(value, dpi); };
    // Two option columns: the left combo width, then the right column's
    // caption and field positions, its combos never wider than the left ones.
    const int cw = std::clamp((W - S(60)) / 2 - S(82), S(100), S(160));
    const int xl = W / 2 + S(5);
    const int xr = W / 2 + S(92);
    const int cw2 = std::max(std::min(cw, W - xr - S(15)), S(60));
    const int comboHeight = S(200);  // with the drop-down list

    MainLayout l;
    // Ends where the path field begins, whatever the rounding.
    l.fileCaption = At(S(15), S(13), S(50) - S(15), S(20));
    l.fileEdit = At(S(50), S(10), W - S(186), S(24));
    l.browseButton = At(W - S(131), S(9), S(80), S(26));
    l.optionsButton = At(W - S(46), S(9), S(36), S(26));
    l.exportButton = At(W - S(105), H - S(42), S(95), S(32));
    l.cancelButton = At(W - S(200), H - S(42), S(90), S(32));
    l.statusLabel = At(S(15), H - S(36), W - S(225), S(20));
    l.progressControl = At(S(15), H - S(72), W - S(30), S(20));
    l.fpsCaption = At(S(15), H - S(201), S(82), S(18));
    l.fpsCombo = At(S(102), H - S(204), cw, comboHeight);
    l.formatCaption = At(xl, H - S(201), S(82), S(18));
    l.formatCombo = At(xr, H - S(204), cw2, comboHeight);
    l.qualityCaption = At(S(15), H - S(171), S(82), S(18));
    l.qualityCombo = At(S(102), H - S(174), cw, comboHeight);
    l.gpuCaption = At(xl, H - S(171), S(82), S(18));
    l.gpuCombo = At(xr, H - S(174), cw2, comboHeight);
    l.codecCaption = At(S(15), H - S(141), S(82), S(18));
    l.codecCombo = At(S(102), H - S(144), cw, comboHeight);
    l.rangeCaption = At(xl, H - S(141), S(82), S(18));
    // The text (with the field's inner margins) plus its border and the
    // caret. Two fields and "to" between them share what is left of the row.
    const int rangeRoom = (W - S(15) - xr - S(24)) / 2;
    const int rangeWidth = std::max(S(58), std::min(rangeTextWidth + S(8), rangeRoom));
    l.rangeStartEdit = At(xr, H - S(144), rangeWidth, S(22));
    l.toCaption = At(xr + rangeWidth + S(4), H - S(141), S(16), S(18));
    l.rangeEndEdit = At(xr + rangeWidth + S(24), H - S(144), rangeWidth, S(22));
    l.presetCaption = At(S(15), H - S(111), S(82), S(18));
    l.presetCombo = At(S(102), H - S(114), cw, comboHeight);
    l.alphaCaption = At(xl, H - S(111), S(82), S(18));
    l.alphaCombo = At(xr, H - S(114), cw2, comboHeight);
    l.infoLabel = At(S(15), H - S(238), W - S(20), S(18));
    l.frameLabel = At(S(15), H - S(260), S(300), S(18));
    l.counterLabel = At(W - S(215), H - S(260), S(200), S(18));
    l.timelineControl = At(S(10), H - S(292), W - S(20), S(30));
    l.previewPanel = At(S(10), S(44), W - S(20), std::max(S(60), H - S(341)));
    l.lowerSeparatorY = H - S(82);
    l.upperSeparatorY = H - S(216);
    // Between the frame counter above and the separator below, over the
    // right end of the summary line, where its text does not reach.
    l.soundButton = At(W - S(110), H - S(240), S(100), S(22));
    l.soundOffsetCaption = At(W - S(110), H - S(237), S(44), S(18));
    l.soundOffsetEdit = At(W - S(62), H - S(240), S(52), S(22));
    // Wide enough for a render's layer names ("ViewLayer.Combined") at the
    // first size; the list drops down wider where a name needs it.
    const int layerWidth = std::clamp(W / 4, S(120), S(220));
    l.layerCombo = At(l.soundButton.x - S(8) - layerWidth, H - S(241), layerWidth, comboHeight);
    l.layerCaption = At(l.layerCombo.x - S(48), H - S(238), S(44), S(18));
    l.summaryBesideLayer = l.infoLabel;
    l.summaryBesideLayer.width = std::max(0, l.layerCaption.x - S(8) - l.infoLabel.x);
    return l;
}

ControlRect SoundRemoveRect(const MainLayout& layout, int textWidth, int dpi, bool layerShown) {
    const auto S = [dpi](int value) { return ScaleForDpi(value, dpi); };
    const int size = S(22);
    const int limit = layerShown ? layout.layerCaption.x : layout.soundOffsetCaption.x;
    const int x = std::min(layout.infoLabel.x + std::max(textWidth, 0) + S(8), limit - S(6) - size);
    return At(x, layout.soundButton.y, size, size);
}

ClientSize InitialClientSize(int dpi) {
    return ClientSize{ScaleForDpi(kInitialClientWidth, dpi), ScaleForDpi(kInitialClientHeight, dpi)};
}

ClientSize MinimumClientSize(int dpi) {
    return ClientSize{ScaleForDpi(kMinimumClientWidth, dpi), ScaleForDpi(kMinimumClientHeight, dpi)};
}
