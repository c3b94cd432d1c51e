#pragma once
// The two small windows the main window owns: Options (the gear button) and
// the "Done" popup after an export.
#include <windows.h>

#include <string>

namespace e2e {

constexpr const wchar_t* kOptionsClass = L"KadrixV2Options";
constexpr const wchar_t* kDonePopupClass = L"KadrixV2Done";

// Control ids inside them.
enum OwnedWindowControl : int {
    kOwnedOkButton = IDOK,  // "Close" in Options, "OK" in the popup
    kThemeList = 1001,
    kPopupSwitch = 1002,
    kDoneGlyph = 2001,
    kDoneMessage = 2002,
};

// The shown Options window or "Done" popup of process pid, null when none.
HWND FindOptions(DWORD pid);
HWND WaitForOptions(DWORD pid, DWORD timeoutMs);
HWND FindDonePopup(DWORD pid);
HWND WaitForDonePopup(DWORD pid, DWORD timeoutMs);

// A user's choice in a drop-down list of any window: the selection, then the
// notification the list sends its parent.
bool ChooseInList(HWND list, int index);

// Keyboard focus on control in its own thread (through shared input state),
// then WM_KEYDOWN and WM_KEYUP posted to it.
bool PressKeyOn(HWND control, UINT virtualKey);

// Where a window of outer size width x height stands when centred on
// owner's window rectangle, leftovers halved toward zero.
POINT CentredOn(HWND owner, int width, int height);
SIZE OuterSize(HWND window);
SIZE ClientSizeOf(HWND window);

}  // namespace e2e
