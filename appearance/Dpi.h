#pragma once
#include <cstdint>

// Every size in this program is written for a screen of 96 dots per inch and
// scaled to the window's own DPI when it is used, so that a 150% screen gets
// the same layout one and a half times as large.
constexpr int32_t kDefaultDpi = 96;

// value * dpi / 96, rounded to the nearest pixel with halves away from zero,
// so that a size and its negative (a font height) scale alike. A DPI of 0 or
// less counts as 96.
constexpr int32_t ScaleForDpi(int32_t value, int32_t dpi) {
    if (dpi <= 0) dpi = kDefaultDpi;
    const int64_t scaled = int64_t{value} * dpi;
    const int64_t half = kDefaultDpi / 2;
    return static_cast<int32_t>(scaled >= 0 ? (scaled + half) / kDefaultDpi : -((-scaled + half) / kDefaultDpi));
}
