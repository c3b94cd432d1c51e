#pragma once
#include <windows.h>

// What the program's small windows owned by the main window (Options, the
// Done popup) have in common.

// Registers the class once per run; registered remembers it.
void RegisterOwnedWindowClass(const wchar_t* className, WNDPROC procedure, bool& registered);
// Positions and sizes here are 96-DPI figures, scaled to the window's DPI.
// A visible child control with its id and font (none: the system font).
HWND AddChildControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y,
                     int width, int height, int id, HFONT font);
// Creates the window with a client area of clientWidth x clientHeight,
// centred on the main window and owned by it.
HWND CreateOwnedWindow(DWORD extendedStyle, const wchar_t* className, const wchar_t* title, DWORD style,
                       int clientWidth, int clientHeight);
// The theme's title bar for the window and a repaint of it and its children.
void RepaintOwnedWindow(HWND window);
