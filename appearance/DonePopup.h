#pragma once
#include <windows.h>

// The "Done" popup after a successful export, centred on the main window,
// which stays disabled until the popup closes. An open popup is replaced, so
// there is never more than one.
void OpenDonePopup();
// The theme's title bar and a repaint for an open popup; nothing otherwise.
void RethemeDonePopup();
