#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "view/PlaybackClock.h"

// Window procedure of the "KadrixV2Preview" class.
LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows frame frameIndex (clamped) of currentSequence. A frame already
// decoded for the panel shows at once; any other is decoded on a worker
// thread and shows when it is ready, the frame on screen staying until then.
// Frames around it are decoded ahead.
void LoadPreviewFrame(int32_t frameIndex);
// The frame wanted last, decoded again for what changed since (the EXR
// layer): the frames decoded before are not shown again.
void RedecodePreviewFrame();
// The sequence was (re)loaded: frames decoded so far are of no use.
void ForgetPreviewFrames();
// Stops the decode workers and lets every frame go; at the window's end.
void ReleasePreviewFrame();

// Full path of the frame on screen; empty when the panel shows none
// (nothing loaded yet, or the frame failed to decode).
const std::wstring& PreviewFramePath();
// Index of the frame on screen, -1 when none.
int32_t PreviewShownFrame();
// While playing, the frames decoded ahead are those playback reaches next,
// looping over rangeIn..rangeOut at rate, and the frames of the range are
// kept for the next loops within the size chosen in Options. They stay
// after playback stops, until the panel's size, the sequence, its layer or
// the backing changes.
void SetPreviewPlayback(bool playing, int32_t rangeIn, int32_t rangeOut, const FrameRate& rate);
// The size chosen in Options changed: a smaller one lets frames go at once.
void ApplyPlaybackCacheSize();
// Playing: every frame of the range that is to be kept is held, or has
// failed to decode (it would never be held). True when not playing.
bool PreviewRangeSettled();
// Playing: how much of the range is held, in whole percent; -1 when not playing.
int32_t PreviewRangeCachedPercent();
// The frames held for the panel, in increasing order.
std::vector<int32_t> PreviewCachedFrames();
// The machine's memory, for the cache's default size; 0 when unknown.
uint64_t PhysicalMemoryBytes();
