#pragma once
#include <windows.h>
#include <cstdint>

// 0-based indexes into currentSequence.framePaths.
extern int32_t currentFrame;
extern int32_t rangeIn;
extern int32_t rangeOut;

// Window procedure of the "KadrixV2Timeline" class.
LRESULT CALLBACK TimelineProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void ShowFrameLabels();
void ShowRangeInEdits();
// EN_CHANGE of either range field.
void ApplyRangeEdits();
// Home, End, Left, Right, I, O; false for any other key.
bool HandleTimelineKey(WPARAM virtualKey);
// After every successful load: first frame, whole range, fields and labels.
void ResetTimeline();
