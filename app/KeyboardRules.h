#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The main window's keyboard, as in every Windows program: Tab order, Alt
// shortcuts, Enter and Escape. Plain data, so the rules are tested natively.

// The main window's focusable controls by id, in reading order: the path
// row, the timeline, the option grid row by row (left column, then right),
// then the status row.
const std::vector<int>& MainTabOrder();

// The control Tab (forward) or Shift+Tab reaches from current, skipping those
// that cannot take the focus now (disabled or hidden), wrapping at the ends.
// From a control outside the order, Tab starts at the first and Shift+Tab at
// the last. -1 when no control can take the focus.
int NextTabStop(const std::vector<int>& order, int current, bool forward, const std::function<bool(int)>& canFocus);

// The letter after the single '&' of a caption, in upper case ("Frame &Rate"
// gives 'R'); 0 when there is none. "&&" is a literal ampersand.
wchar_t MnemonicOf(const std::wstring& caption);
// The caption without its '&' marks, as a screen reader says it.
std::wstring WithoutMnemonic(const std::wstring& caption);

// The name a screen reader gives the main window's control id: the words of
// its caption or button (no '&', no ':' after a caption, no ▶ before
// Export), "Options" for the ⚙ button whose glyph reads as nothing, and the
// range fields as "Range from" and "Range to", since "to" alone names
// nothing. Empty for an id without one.
std::wstring AccessibleNameOf(int controlId);

// A caption or button of the main window and the control its Alt shortcut
// reaches. A caption's shortcut moves the focus to its field; a button's
// presses the button.
struct MainMnemonic {
    const wchar_t* caption;
    int target;
    bool presses;
};
const std::vector<MainMnemonic>& MainMnemonics();
// The entry of MainMnemonics whose letter is letter (either case); null when none.
const MainMnemonic* MnemonicFor(wchar_t letter);

// What has the keyboard focus, as far as the window keys care.
enum class FocusRole { Other, Button, PathField, TextField, List, Timeline };

// What the window does with a key press before the focused control sees it.
enum class WindowKey { None, NextControl, PreviousControl, PressButton, OpenTypedPath, CancelExport };

// Tab and Shift+Tab move through the tab order; Enter presses a focused
// button and opens a typed path; Escape cancels a running export. A list
// that is dropped down keeps all of its keys.
WindowKey WindowKeyFor(uint32_t virtualKey, bool shift, FocusRole focus, bool listDropped, bool exporting);
