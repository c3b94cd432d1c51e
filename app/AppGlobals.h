#pragma once
#include <windows.h>
#include <mutex>
#include <string>
#include <vector>
#include "app/AppSettings.h"
#include "sequence/SequenceRecord.h"

// The process-wide state of the program. Everything here is touched on the
// window thread only, except pendingOpenPaths (under pendingOpenLock).
extern HINSTANCE appInstance;
extern HWND mainWindow;
extern AppSettings appSettings;
extern std::wstring encoderPath;        // empty: ffmpeg.exe was not found
extern SequenceRecord currentSequence;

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
