#pragma once
#include <windows.h>

#include "app/ControlIds.h"

// Handles of the main window's controls, kept from their creation.
extern HWND fileEdit, browseButton, optionsButton;
extern HWND previewPanel, timelineControl;
extern HWND frameLabel, counterLabel, infoLabel;
extern HWND fpsCombo, qualityCombo, codecCombo, presetCombo, formatCombo, gpuCombo, alphaCombo;
extern HWND rangeStartEdit, rangeEndEdit;
extern HWND progressControl, statusLabel, cancelButton, detailsButton, exportButton;
// "Add Sound…" and the × that takes the sound off again.
extern HWND soundButton, soundRemoveButton;
// The sound's offset in frames and its caption, shown while a sound is.
extern HWND soundOffsetCaption, soundOffsetEdit;
// "Layer:" and its list, shown for a multilayer EXR sequence (app/LayerList).
extern HWND layerCaption, layerCombo;

// y of the two separator lines; 0 until the first layout.
extern int upperSeparatorY, lowerSeparatorY;

void CreateMainControls(HWND window);
// The selected row of a combo box; -1 when none is selected.
int ComboSelection(HWND combo);
// Places every control for a client area of width x height at the window's DPI.
void LayoutMainWindow(int width, int height);
// Another sequence: the range fields take the width of its frame numbers.
void FitRangeFields();
// The DPI the controls were last laid out and their fonts made for.
int MainWindowDpi();
// The window moved to a screen of another DPI: new fonts, a new layout.
void ApplyMainWindowDpi(HWND window, int dpi);
BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font);
BOOL CALLBACK InvalidateChild(HWND child, LPARAM unused);
