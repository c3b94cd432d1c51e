#pragma once
#include <windows.h>

// The gear button: opens Options centred on the main window and disables the
// main window while it is open; when it is open already, brings it forward.
void OpenOptionsWindow();
// The theme's title bar, control styles and a repaint for an open Options
// window; nothing when it is closed.
void RethemeOptionsWindow();
// The line naming the FFmpeg in use, rewritten once its version is known.
void RefreshOptionsFfmpegLine();
