#pragma once
#include <windows.h>
#include <string>
#include "export/FfmpegFacts.h"

// The user's FFmpeg asked about itself once, off the window thread, so that
// a slow or hung FFmpeg never delays the window.

// wParam: which start of the questions answers; lParam: FfmpegFacts* from
// new; the receiver deletes it.
#define WM_FFMPEG_PROBED (WM_APP + 20)

// What the answer said; known stays false until it arrives, and when FFmpeg
// could not be asked, so nothing is held against the build then.
extern FfmpegFacts ffmpegFacts;

// Forgets what was known and starts the questions to program on a worker
// thread; nothing more when it is empty. Run at start-up and again when the
// user chooses another FFmpeg.
void StartFfmpegProbe(HWND window, const std::wstring& program);
// WM_FFMPEG_PROBED: keeps the facts of the latest start, marks the lists,
// updates Options.
LRESULT ReceiveFfmpegProbe(WPARAM wParam, LPARAM lParam);
// Relabels the encoder-choosing lists for their current choices; selections
// and row positions stay as they are.
void MarkMissingEncoders();
// After the options were read from the controls: when the export would need
// an encoder this FFmpeg lacks, says so in a message box and returns true.
bool RefuseMissingEncoder();
// At shutdown: joins a finished worker, lets a still-running one go.
void StopFfmpegProbe();
