#pragma once
#include <windows.h>

#include <initializer_list>
#include <string>

namespace e2e {

// Real key presses through the system's input (SendInput), as a keyboard
// makes them: they reach the window in front and its focused control, with
// the modifier keys' state the program reads with GetKeyState. Bring the
// window to the front first.

// The modifiers go down, key is pressed and released, the modifiers come up.
bool PressChord(std::initializer_list<WORD> modifiers, WORD key);
bool PressKey(WORD key);
// Each character as typed (Unicode key events).
bool TypeText(const std::wstring& text);

}  // namespace e2e
