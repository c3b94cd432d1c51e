#pragma once
#include <cstdint>
#include <string>

// What the preview panel shows, in words, for a screen reader: the panel
// draws its pictures itself, so nothing else can say what is on it.
enum class PreviewShowing {
    Nothing,  // no sequence loaded
    Loading,  // the frame is being read; the panel is still empty
    Frame,    // the frame is on screen
    Problem,  // the frame cannot be shown
};

struct PreviewState {
    PreviewShowing showing = PreviewShowing::Nothing;
    std::wstring framePath;  // the frame shown or wanted
    int32_t width = 0;       // the frame's own size, when it is shown
    int32_t height = 0;
    std::wstring problem;    // why it cannot be shown, in a few words
};

// "shot_0042.exr, 1920x1080"; "Loading shot_0042.exr"; the status line's
// "Cannot show shot_0042.exr: DWAA compression."; "No sequence loaded".
std::wstring PreviewValueText(const PreviewState& state);
