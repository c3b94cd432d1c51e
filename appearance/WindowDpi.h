#pragma once
#include <windows.h>

// The DPI a window is drawn at: GetDpiForWindow where the system has it
// (Windows 10 1607 and later), else the screen's LOGPIXELSY, which is the one
// DPI older systems and Wine without per-window DPI know.
int DpiOfWindow(HWND window);

// The window size that gives a client area of clientWidth x clientHeight to a
// window of style (no menu) at dpi: the frame and caption grow with the DPI
// where the system scales them per window (AdjustWindowRectExForDpi).
SIZE OuterSizeForClient(int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle, int dpi);

// The program's face ("Segoe UI") with a character height given in pixels at
// 96 DPI (a negative LOGFONT height), scaled to dpi. The caller deletes it.
HFONT CreateUiFont(int height96, int weight, int dpi);
