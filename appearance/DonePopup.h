#pragma once
#include <windows.h>

// The "Done" popup after a successful export, centred on the main window,
// which stays disabled until the popup closes. An open popup is replaced, so
// there is never more than one.
void OpenDonePopup();
// The theme's title bar and a repaint for an open popup; nothing otherwise.
void RethemeDonePopup();
// Escape and Enter close an open popup from its first press, wherever the
// keyboard focus stood when the popup came up (a key arriving before the
// popup has taken the focus goes to the window it was left in). True when
// the message was taken.
bool TakeDonePopupKey(const MSG& message);
