#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The window's sound offset field: whole frames, as kadrix --audio-offset
// takes them (positive starts the sound later). Blanks around the number and
// a sign are accepted and an empty field is no offset; anything else (a
// lone sign, a fraction, letters, a number past 32 bits) is not an offset,
// and the field then keeps the one it had.
std::optional<int32_t> SoundOffsetFromText(const std::wstring& text);
// How the field shows an offset once it is left: "0", "12", "-12".
std::wstring SoundOffsetText(int32_t offsetFrames);
