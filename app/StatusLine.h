#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

// The status line of the main window, its tooltip and its "Details…" button.
// The line ends in an ellipsis where the window cuts it; its tooltip shows
// the whole text. After a failure "Details…" shows the whole reason and
// offers FFmpeg's log.

// Makes the tooltips of the main window (the status line, the gear button,
// the locked option lists). Once, after the controls exist.
void CreateMainTooltips(HWND window);
// The option lists moved: their tooltips follow.
void PlaceMainTooltips();
// TTN_GETDISPINFOW from the tooltips; false for any other notification.
bool AnswerTooltip(NMHDR* header);

// An outcome that is not a failure: the text, and "Details…" goes away.
void ShowStatus(const std::wstring& text);
// A failure: the text, and "Details…" to read all of it.
void ShowFailure(const std::wstring& text);
// "Details…" pressed.
void ShowFailureDetails();
// Opens file in the user's text editor; false when nothing could open it.
bool OpenInTextEditor(const std::wstring& file);
