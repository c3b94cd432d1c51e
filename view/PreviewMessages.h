#pragma once
#include <windows.h>

// Messages of the preview panel (its window procedure answers them).

// A decode worker finished frames: the panel collects them. No parameters.
#define WM_PREVIEW_DECODED (WM_APP + 40)
// The playback clock reached the time of a frame. No parameters.
#define WM_PLAYBACK_TICK (WM_APP + 41)
// Answered with the index of the frame the panel last painted, -1 when it
// painted none: what the screen shows, for automation and the benchmark.
#define WM_PREVIEW_PAINTED_FRAME (WM_APP + 42)
