#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

// Pixels as 0xRRGGBB, rows from the top.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    uint32_t At(int x, int y) const;
    bool SavePng(const std::wstring& path) const;
};

// What the screen shows of window's client area, with its top-level window
// brought to the front first. Empty on failure.
Screenshot CaptureClient(HWND window);

// CaptureClient once the screen has caught up: window is on top at the
// corners and middle of its client area, and two pictures a moment apart
// agree. Raising a window takes effect on the screen a little later, so a
// picture taken at once may still show what covered it. The last picture
// when timeoutMs passes first.
Screenshot CaptureClientSettled(HWND window, DWORD timeoutMs = 3000);

// Saves under the screenshot folder as name (".png" added); returns the path,
// empty on failure.
std::wstring KeepScreenshot(const Screenshot& shot, const std::wstring& name);

// Channel-wise distance of two 0xRRGGBB colours.
int ColourDistance(uint32_t a, uint32_t b);
std::wstring ColourText(uint32_t rgb);

}  // namespace e2e
