#pragma once
#include <cstdint>
#include <string>

// Keys of playback, as virtual-key codes.
constexpr uint32_t kKeySpace = 0x20;
constexpr uint32_t kKeyEscape = 0x1B;
constexpr uint32_t kKeyL = 0x4C;
constexpr uint32_t kKeyK = 0x4B;

// Whether the message loop sends a key pressed in a control of focusClass to
// the main window for playback. Space plays and stops wherever the timeline
// keys work, except on a button, where it presses the button as Windows users
// expect; L and K work everywhere but in an edit field; Escape only stops, so
// it is taken only while playback runs.
bool ForwardsToPlayback(const std::wstring& focusClass, uint32_t virtualKey, bool playing);
