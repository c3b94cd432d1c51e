#pragma once
#include <windows.h>
#include <mutex>
#include <string>
#include <vector>
#include "app/AppSettings.h"
#include "sequence/MissingFrames.h"
#include "sequence/SequenceRecord.h"

// The process-wide state of the program. Everything here is touched on the
// window thread only, except pendingOpenPaths (under pendingOpenLock).
extern HINSTANCE appInstance;
extern HWND mainWindow;
extern AppSettings appSettings;
extern std::wstring encoderPath;        // empty: ffmpeg.exe was not found
extern SequenceRecord currentSequence;
// The holes of currentSequence, found once per load (the timeline paints them
// often, and a sequence may hold 100,000 frames).
extern std::vector<FrameHole> currentMissingFrames;

extern std::vector<std::wstring> pendingOpenPaths;
extern std::mutex pendingOpenLock;

extern HWND optionsWindow;              // while the Options window exists
extern HWND donePopup;                  // while the export-complete popup exists

// Live from the main window's creation to its destruction.
extern HFONT normalFont;
extern HFONT boldFont;
// In the current theme's colours; replaced at every theme change.
extern HBRUSH backgroundBrush;
extern HBRUSH inputBrush;
