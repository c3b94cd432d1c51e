/*
 * Defines the program-wide state that the header declares: the instance and main-window handles,
 * the settings, the encoder path, the loaded sequence with its holes, the pending-open queue with
 * its lock, and the fonts, brushes and control handles.
 */
#include "app/AppGlobals.h"

#include "app/MainControls.h"

HINSTANCE appInstance = nullptr;
HWND mainWindow = nullptr;
AppSettings appSettings;
std::wstring encoderPath;
SequenceRecord currentSequence;
std::vector<FrameHole> currentMissingFrames;

std::vector<std::wstring> pendingOpenPaths;
std::mutex pendingOpenLock;

HWND optionsWindow = nullptr;
HWND donePopup = nullptr;

HFONT normalFont = nullptr;
HFONT boldFont = nullptr;
HBRUSH backgroundBrush = nullptr;
HBRUSH inputBrush = nullptr;

// Every control handle starts null, so code that reaches one before the main window creates it
// acts on no window.
HWND fileEdit = nullptr, browseButton = nullptr, optionsButton = nullptr;
HWND previewPanel = nullptr, timelineControl = nullptr;
HWND frameLabel = nullptr, counterLabel = nullptr, infoLabel = nullptr;
HWND fpsCombo = nullptr, qualityCombo = nullptr, codecCombo = nullptr, presetCombo = nullptr,
     formatCombo = nullptr, gpuCombo = nullptr, alphaCombo = nullptr;
HWND rangeStartEdit = nullptr, rangeEndEdit = nullptr;
HWND soundButton = nullptr, soundRemoveButton = nullptr, soundOffsetCaption = nullptr, soundOffsetEdit = nullptr;
HWND layerCaption = nullptr, layerCombo = nullptr;
HWND progressControl = nullptr, statusLabel = nullptr, cancelButton = nullptr, detailsButton = nullptr,
     exportButton = nullptr;

int upperSeparatorY = 0, lowerSeparatorY = 0;
