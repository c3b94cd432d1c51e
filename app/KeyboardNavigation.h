#pragma once
#include <windows.h>

// Keys for the main window that no single control handles: Tab and Shift+Tab,
// the Alt shortcuts of the captions and buttons, Enter on a focused button or
// in the path field, Escape during an export. True when the message was
// taken (it is then neither translated nor dispatched).
bool HandleWindowKey(const MSG& message);

// True while the focused control is a drop-down list that is open: all keys
// are then the list's own.
bool FocusedListIsDropped();

// Focus rectangles and Alt underlines always shown, not only after the first
// key press: the window is used from the keyboard as much as with the mouse.
void ShowKeyboardCues(HWND window);

// The main window loses the activation: the focused control is noted, and
// gets the focus back when the window is active again.
void RememberFocus();
void RestoreFocus();
