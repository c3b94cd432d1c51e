#pragma once

#include "appearance/Dpi.h"

// Where every control of the main window goes for a client area of W x H
// device pixels on a screen of dpi. Only the preview grows with the height;
// everything from the timeline down keeps its distance to the bottom edge.
struct ControlRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct MainLayout {
    ControlRect fileCaption, fileEdit, browseButton, optionsButton;
    ControlRect exportButton, cancelButton, statusLabel, progressControl;
    ControlRect fpsCaption, fpsCombo, formatCaption, formatCombo;
    ControlRect qualityCaption, qualityCombo, gpuCaption, gpuCombo;
    ControlRect codecCaption, codecCombo, rangeCaption, rangeStartEdit, toCaption, rangeEndEdit;
    ControlRect presetCaption, presetCombo, alphaCaption, alphaCombo;
    ControlRect infoLabel, frameLabel, counterLabel, timelineControl, previewPanel;
    int upperSeparatorY = 0, lowerSeparatorY = 0;
    // "Add Sound…", at the right end of the summary line's row.
    ControlRect soundButton;
    // The sound's offset, in the place of "Add Sound…" while a sound is on.
    ControlRect soundOffsetCaption, soundOffsetEdit;
    // The Layer list of a multilayer EXR sequence, in the summary line's row
    // left of the sound's controls; the summary then ends before its caption.
    ControlRect layerCaption, layerCombo, summaryBesideLayer;
};

// rangeTextWidth: the widest frame number of the sequence in the range
// fields' font with the fields' inner margins, device pixels. The two fields grow to show it whole (never
// narrower than their usual width, never past the window's right margin);
// "to" and the second field move with the first. Nothing else moves.
MainLayout ComputeMainLayout(int width, int height, int dpi = kDefaultDpi, int rangeTextWidth = 0);

// The × that takes the sound off: right after the summary line's text
// (textWidth pixels wide), in the row of "Add Sound…", never over the
// sound's offset at the row's right end.
// With the Layer list showing, never over its caption either.
ControlRect SoundRemoveRect(const MainLayout& layout, int textWidth, int dpi = kDefaultDpi, bool layerShown = false);

// Client sizes at 96 DPI: at start and the smallest the user can drag the
// window to. Scaled like everything else on a denser screen.
const int kInitialClientWidth = 660, kInitialClientHeight = 700;
const int kMinimumClientWidth = 540, kMinimumClientHeight = 500;

struct ClientSize {
    int width = 0, height = 0;
};
ClientSize InitialClientSize(int dpi);
ClientSize MinimumClientSize(int dpi);
