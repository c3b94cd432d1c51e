/*
 * Declares the main window's class name and window procedure.
 */
#pragma once
#include <windows.h>

extern const wchar_t kMainWindowClass[];

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
