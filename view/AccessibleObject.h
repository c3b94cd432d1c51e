#pragma once
// What a screen reader (through MSAA) learns of a window that draws itself or
// whose text names nothing (a glyph, a list's choice): the system's own
// object for the window, with the name, value, description and role this
// program knows better.
#include <windows.h>

#include <string>

struct AccessibleFacts {
    std::wstring name;
    std::wstring value;        // empty: the system's (none for a window it does not know)
    std::wstring description;  // empty: the system's
    long role = 0;             // 0: the system's (a push button stays a push button)
};

// Read each time a screen reader asks, so the answer is never older than the window.
using AccessibleFactsReader = AccessibleFacts (*)(HWND window);

// IAccessible's id, for askers too (see the .cpp for why not IID_IAccessible).
extern const IID kIidAccessible;

// The answer to WM_GETOBJECT: for OBJID_CLIENT an object that tells what
// read() says of window; 0 (nothing of ours, the system answers) for any
// other object or when the object cannot be made.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, AccessibleFactsReader read);

// Has a standard control (a button, a list, an edit field) answer
// WM_GETOBJECT with what read() says; what it draws and does is unchanged.
// False when the control could not be subclassed.
bool NameControlForScreenReaders(HWND control, AccessibleFactsReader read);
