#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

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
// looping over rangeIn..rangeOut at rate.
void SetPreviewPlayback(bool playing, int32_t rangeIn, int32_t rangeOut, const FrameRate& rate);
