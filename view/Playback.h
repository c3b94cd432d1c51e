#pragma once
#include <windows.h>
#include <cstdint>

// Space, L, K and Escape, and the timeline keys while playing (they stop
// playback and then act as usual, so false for them). True when the key was
// playback's. keyData is WM_KEYDOWN's lParam: a held Space repeats, and only
// its first press counts.
bool HandlePlaybackKey(WPARAM virtualKey, LPARAM keyData);
bool IsPlaybackRunning();
// Ends playback on the frame shown; the status line gets back what it said
// before. Nothing when not playing.
void StopPlayback();
// At the window's end: the clock thread is stopped, no window is touched.
void ShutdownPlayback();

// Called by the preview panel: the clock's tick arrived, a frame reached the screen.
void OnPlaybackTick();
void OnPreviewFrameShown(int32_t frame);
