#pragma once
#include <windows.h>

#include <string>

// The main window's drop-down lists are drawn here, in the theme's colours:
// a locked list's text in the theme's disabled colour, which stays readable
// (the system's grey on the Retro grey did not).

// Measures the closed field and the rows as the system would for the font
// the lists have, so that the window's look and layout stay as they were.
void MeasureListItem(HWND window, MEASUREITEMSTRUCT* item);
// WM_DRAWITEM from a list; false for anything else.
bool DrawListItem(const DRAWITEMSTRUCT& item);
// What the closed list shows: its chosen row, or for the locked Codec list
// the codec the export uses (app/LockedCodec.h). Screen readers hear the same.
std::wstring ShownListText(HWND list);
// The lists' font changed (a new DPI): their heights follow it.
void RemeasureLists(HWND window, HFONT font);
