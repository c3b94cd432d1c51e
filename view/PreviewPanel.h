#pragma once
#include <windows.h>
#include <cstdint>
#include <string>

// Window procedure of the "KadrixV2Preview" class.
LRESULT CALLBACK PreviewPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Shows frame frameIndex (clamped) of currentSequence; decodes only when the
// file differs from the one held.
void LoadPreviewFrame(int32_t frameIndex);
void ReleasePreviewFrame();

// Full path of the frame the panel holds decoded; empty when it holds none
// (nothing loaded yet, or the last file failed to decode).
const std::wstring& PreviewFramePath();
