#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace e2e {

// Messages to another process's windows never wait longer than this; a
// program that does not answer in time fails the step instead of hanging it.
// A program busy for a while (starting up, on a machine whose every core is
// taken) is waited for like any other, not taken for hung.
constexpr DWORD kAnswerTimeoutMs = 30000;

LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* answered = nullptr);

// The text of a window of another process through WM_GETTEXT (GetWindowText
// would only read what an edit field was created with).
std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
DWORD ProcessOf(HWND window);

// Direct children from the top of the z-order down.
std::vector<HWND> ChildrenTopDown(HWND parent);

// Top-level windows of process pid with the class (any when null); visible
// ones only when visibleOnly.
std::vector<HWND> TopLevelWindows(DWORD pid, const wchar_t* className, bool visibleOnly = true);

// A visible top-level window of pid with this class and exact title, or null.
HWND FindTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title);
HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title, DWORD timeoutMs);

// A visible dialog ("#32770") of pid owned by owner, other than except.
HWND FindOwnedDialog(DWORD pid, HWND owner, HWND except = nullptr);
HWND WaitForOwnedDialog(DWORD pid, HWND owner, DWORD timeoutMs, HWND except = nullptr);

// What a failed wait saw: the visible top-level windows of pid (of every
// process when pid is 0), each as class "title", or that there are none.
std::string DescribeTopLevels(DWORD pid);
// A window as class "title" (visible or hidden), or that it is gone.
std::string DescribeWindow(HWND window);

// The message of a message box: the texts of its static controls, joined.
std::wstring MessageBoxText(HWND box);

// Presses a dialog button the way the dialog manager reports a click.
bool PressDialogButton(HWND dialog, int id);

// A child's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child);

}  // namespace e2e
