/*
 * Drives a running KadrixV2 main window from the test process: it reads its labels and fields,
 * selects combo items, moves the focus, and posts keys, clicks and mouse moves. FindLabels locates
 * the four unnamed labels from the order of the child windows, and Status, Summary, FrameText and
 * CounterText read them only after that has succeeded. Settle is the synchronisation point: Type,
 * OpenQueuedPathsNow and ResizeClient end on it, relying on the program handling posted messages
 * in the order they arrive. Focus and BringToFront briefly attach this thread's input to the
 * program's GUI thread.
 */
#include "driver/KadrixWindow.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "driver/Environment.h"
#include "driver/Wait.h"
#include "driver/WindowQuery.h"

namespace e2e {

// Polls every 20 ms for the first visible window of the main class in the process, and returns
// null on timeout.
HWND WaitForMainWindow(DWORD pid, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        "the visible main window of process " + std::to_string(pid),
        [&] {
            // Visible only once WM_CREATE has made every control.
            const auto windows = TopLevelWindows(pid, kMainWindowClass, true);
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        [&] { return DescribeTopLevels(pid); }, timeoutMs, 20);
    return found;
}

// The labels are searched for once here; if the window is still incomplete, FindLabelsWithin
// retries until they are found.
KadrixWindow::KadrixWindow(HWND window) : window_(window) {
    thread_ = GetWindowThreadProcessId(window_, &process_);
    FindLabels();
}

// Retries FindLabels every 50 ms until it reports no problem.
bool KadrixWindow::FindLabelsWithin(DWORD timeoutMs) {
    return WaitUntil(
        "the main window's labels to be told apart",
        [&] {
            FindLabels();
            return labelProblem_.empty();
        },
        [&] { return "that " + Narrow(labelProblem_); }, timeoutMs, 50);
}

void KadrixWindow::FindLabels() {
    labelProblem_.clear();
    // The unnamed static labels have id 0; they are told apart by where they
    // were created: three right after the timeline, the status line right
    // after the progress bar. Which end of the sibling list is the first
    // created is read off the "F&ile:" caption, created before the path field.
    std::vector<HWND> children = ChildrenTopDown(window_);
    // A child that is not found gives children.size(). The check below catches this for the path
    // field, and the count check catches it for the timeline and the progress bar.
    auto indexOf = [&](HWND child) {
        return static_cast<int>(std::find(children.begin(), children.end(), child) - children.begin());
    };
    const int fileField = indexOf(Control(kFileEdit));
    int caption = -1;
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        if (GetDlgCtrlID(children[i]) == 0 && TextOf(children[i]) == L"F&ile:") caption = i;
    }
    if (caption < 0 || fileField >= static_cast<int>(children.size())) {
        labelProblem_ = L"no \"F&ile:\" caption or path field among the main window's children";
        return;
    }
    // After the reversal, the first created child is at index 0. The caption's index is mirrored
    // to match: with 10 children, caption 7 and field 6, the caption becomes 10-1-7 = 2.
    if (caption > fileField) std::reverse(children.begin(), children.end());
    fileCaption_ = children[static_cast<size_t>(caption > fileField ? static_cast<int>(children.size()) - 1 - caption : caption)];
    const int timeline = indexOf(Control(kTimeline));
    const int progress = indexOf(Control(kProgressBar));
    const int count = static_cast<int>(children.size());
    // Three controls must follow the timeline and one must follow the progress bar, or the label
    // indices would run past the end.
    if (timeline + 3 >= count || progress + 1 >= count) {
        labelProblem_ = L"the timeline or the progress bar has too few controls after it";
        return;
    }
    frameLabel_ = children[static_cast<size_t>(timeline + 1)];
    counterLabel_ = children[static_cast<size_t>(timeline + 2)];
    infoLabel_ = children[static_cast<size_t>(timeline + 3)];
    statusLabel_ = children[static_cast<size_t>(progress + 1)];
    // Each of the four must be a Static with id 0; anything else means the order assumption did
    // not hold.
    for (HWND label : {frameLabel_, counterLabel_, infoLabel_, statusLabel_}) {
        if (GetDlgCtrlID(label) != 0 || _wcsicmp(ClassOf(label).c_str(), L"Static") != 0) {
            labelProblem_ = L"a control where an unnamed label belongs is a " + ClassOf(label) + L" with id " +
                            std::to_wstring(GetDlgCtrlID(label));
            return;
        }
    }
}

std::wstring KadrixWindow::Title() const { return TextOf(window_); }
std::wstring KadrixWindow::Status() const { return TextOf(statusLabel_); }
std::wstring KadrixWindow::FileField() const { return TextOf(Control(kFileEdit)); }
std::wstring KadrixWindow::Summary() const { return TextOf(infoLabel_); }
std::wstring KadrixWindow::FrameText() const { return TextOf(frameLabel_); }
std::wstring KadrixWindow::CounterText() const { return TextOf(counterLabel_); }
std::wstring KadrixWindow::RangeStart() const { return TextOf(Control(kRangeStartEdit)); }
std::wstring KadrixWindow::RangeEnd() const { return TextOf(Control(kRangeEndEdit)); }

// CB_GETCURSEL gives -1 when nothing is selected.
int KadrixWindow::Selection(int comboId) const {
    return static_cast<int>(SendWithin(Control(comboId), CB_GETCURSEL, 0, 0));
}

std::wstring KadrixWindow::ComboText(int comboId) const { return TextOf(Control(comboId)); }

bool KadrixWindow::Enabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
bool KadrixWindow::Visible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }

int KadrixWindow::ProgressPosition() const {
    return static_cast<int>(SendWithin(Control(kProgressBar), PBM_GETPOS, 0, 0));
}

// CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand, as a user's pick
// would. An index out of range leaves the selection at -1, which the final comparison rejects.
bool KadrixWindow::Choose(int comboId, int index) {
    HWND combo = Control(comboId);
    bool answered = false;
    SendWithin(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0, &answered);
    if (!answered) return false;
    SendWithin(window_, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo), &answered);
    return answered && Selection(comboId) == index;
}

HWND KadrixWindow::Focused() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread_, &info) ? info.hwndFocus : nullptr;
}

HWND KadrixWindow::Captured() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread_, &info) ? info.hwndCapture : nullptr;
}

// SetFocus only works on a window in the caller's input queue, so the two threads are attached
// just for the call. Success is judged by waiting until the program's thread reports that focus.
bool KadrixWindow::Focus(HWND control) {
    const DWORD self = GetCurrentThreadId();
    if (!AttachThreadInput(self, thread_, TRUE)) return false;
    SetForegroundWindow(window_);
    SetFocus(control);
    AttachThreadInput(self, thread_, FALSE);
    return WaitUntil(
        "the focus on " + DescribeWindow(control), [&] { return Focused() == control; },
        [&] { return "the focus on " + (Focused() ? DescribeWindow(Focused()) : std::string("no window")); },
        kStateTimeoutMs);
}

// lParam carries a repeat count of 1 and the scan code in bits 16-23; key-up adds bit 30 (the key
// was down) and bit 31 (release). Posting needs no foreground and goes to the focused control, or
// to the main window when nothing has focus.
bool KadrixWindow::PostKey(UINT virtualKey) {
    HWND target = Focused();
    if (!target) target = window_;
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    return PostMessageW(target, WM_KEYDOWN, virtualKey, down) && PostMessageW(target, WM_KEYUP, virtualKey, up);
}

// EM_SETSEL 0,-1 selects everything, so the typed characters replace the old text. Settle makes
// sure every character has been handled before this returns.
bool KadrixWindow::Type(int editId, const std::wstring& text) {
    HWND edit = Control(editId);
    if (!Focus(edit)) return false;
    if (!PostMessageW(edit, EM_SETSEL, 0, -1)) return false;
    for (wchar_t c : text) {
        if (!PostMessageW(edit, WM_CHAR, c, 1)) return false;
    }
    return Settle();
}

bool KadrixWindow::Settle() {
    // Posted messages are handled in order, so once a token posted last has
    // reached the list box's item data, everything before it has been handled.
    // The program keeps no item data of its own.
    HWND combo = Control(kFpsCombo);
    // The counter makes each call's token new, so item data left by an earlier Settle cannot
    // satisfy this wait.
    const LPARAM token = ++settleToken_ + 0x4B00;
    if (!PostMessageW(combo, CB_SETITEMDATA, 0, token)) return false;
    LRESULT seen = 0;
    return WaitUntil(
        "the program to handle what was posted to it (item data " + std::to_string(token) + ")",
        [&] { return (seen = SendWithin(combo, CB_GETITEMDATA, 0, 0)) == token; },
        [&] { return "item data " + std::to_string(seen); }, kStateTimeoutMs);
}

bool KadrixWindow::OpenQueuedPathsNow() {
    // The program stops the timer and takes the whole queue, whichever of
    // the two WM_TIMERs comes first; the other finds the queue empty.
    return PostMessageW(window_, WM_TIMER, kOpenTimerId, 0) && Settle();
}

// The cursor is moved to the same point as well, for code that reads the cursor position rather
// than lParam. Every message except WM_LBUTTONUP carries MK_LBUTTON, as during a drag.
void KadrixWindow::TimelineMouse(UINT message, int x, int y) {
    HWND timeline = Control(kTimeline);
    POINT onScreen = {x, y};
    ClientToScreen(timeline, &onScreen);
    SetCursorPos(onScreen.x, onScreen.y);
    const WPARAM buttons = message == WM_LBUTTONUP ? 0 : MK_LBUTTON;
    PostMessageW(timeline, message, buttons, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

SIZE KadrixWindow::TimelineSize() const {
    RECT client = {};
    GetClientRect(Control(kTimeline), &client);
    return {client.right, client.bottom};
}

void KadrixWindow::PostClick(int id) { PostMessageW(Control(id), BM_CLICK, 0, 0); }

SIZE KadrixWindow::ClientSize() const {
    RECT client = {};
    GetClientRect(window_, &client);
    return {client.right, client.bottom};
}

// AdjustWindowRectEx turns the wanted client size into the outer size for the window's styles,
// with no menu. The call returns false when the window took another size, for example if it keeps
// a minimum size.
bool KadrixWindow::ResizeClient(int width, int height) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE));
    RECT outer = {0, 0, width, height};
    if (!AdjustWindowRectEx(&outer, style, FALSE, extended)) return false;
    // Without SWP_ASYNCWINDOWPOS the move is handled by the window's own
    // thread before SetWindowPos returns, so the size seen next is the one
    // the window took, or kept.
    SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!Settle()) return false;
    const SIZE size = ClientSize();
    return size.cx == width && size.cy == height;
}

// The threads are attached so that SetForegroundWindow is allowed, and they are detached only if
// the attach succeeded.
void KadrixWindow::BringToFront() {
    const DWORD self = GetCurrentThreadId();
    const bool attached = AttachThreadInput(self, thread_, TRUE) != FALSE;
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
    if (attached) AttachThreadInput(self, thread_, FALSE);
}

}  // namespace e2e
