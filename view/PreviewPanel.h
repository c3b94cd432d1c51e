#pragma once
#include <windows.h>
#include <cstdint>

// Window procedure of the "KadrixV2Preview" class.
LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows frame frameIndex (clamped) of currentSequence; decodes only when the
// file differs from the one held.
void LoadPreviewFrame(int32_t frameIndex);
void ReleasePreviewFrame();
