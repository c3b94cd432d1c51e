/*
 * Finds the program's Options window and Done popup by class and title through the window query
 * helpers, and works controls in any window the way a user would. ChooseInList and PressKeyOn send
 * or post to the other process and check that it answered. The last three helpers only read window
 * geometry.
 */
#include "driver/OwnedWindows.h"

#include "driver/Wait.h"
#include "driver/WindowQuery.h"

namespace e2e {

HWND FindOptions(DWORD pid) { return FindTopLevel(pid, kOptionsClass, L"Options"); }

HWND WaitForOptions(DWORD pid, DWORD timeoutMs) { return WaitForTopLevel(pid, kOptionsClass, L"Options", timeoutMs); }

HWND FindDonePopup(DWORD pid) { return FindTopLevel(pid, kDonePopupClass, L"Done"); }

HWND WaitForDonePopup(DWORD pid, DWORD timeoutMs) {
    return WaitForTopLevel(pid, kDonePopupClass, L"Done", timeoutMs);
}

bool ChooseInList(HWND list, int index) {
    bool answered = false;
    SendWithin(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0, &answered);
    if (!answered) return false;
    SendWithin(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list), &answered);
    // The selection is read back, so the call also fails when the list answered but did not end up
    // on index.
    return answered && SendWithin(list, CB_GETCURSEL, 0, 0) == index;
}

bool PressKeyOn(HWND control, UINT virtualKey) {
    const DWORD thread = GetWindowThreadProcessId(control, nullptr);
    const DWORD self = GetCurrentThreadId();
    // SetFocus acts only within the caller's input state, so the two threads' input is joined just
    // for the focus change and detached again right after it.
    if (!AttachThreadInput(self, thread, TRUE)) return false;
    SetForegroundWindow(GetAncestor(control, GA_ROOT));
    SetFocus(control);
    AttachThreadInput(self, thread, FALSE);
    auto focus = [&]() -> HWND {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
    };
    // Keys are posted only once GetGUIThreadInfo reports control as the program thread's focus;
    // when that does not happen within kStateTimeoutMs, the result is false and nothing is posted.
    const bool focused = WaitUntil(
        "the focus on " + DescribeWindow(control), [&] { return focus() == control; },
        [&] { return "the focus on " + (focus() ? DescribeWindow(focus()) : std::string("no window")); },
        kStateTimeoutMs);
    if (!focused) return false;
    const UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // The lParam a keyboard would give: repeat count 1 in the low word and the scan code from bit
    // 16. The key-up adds bit 30 (the key was down) and bit 31 (the key is being released).
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (static_cast<LPARAM>(1) << 30) | (static_cast<LPARAM>(1) << 31);
    return PostMessageW(control, WM_KEYDOWN, virtualKey, down) && PostMessageW(control, WM_KEYUP, virtualKey, up);
}

POINT CentredOn(HWND owner, int width, int height) {
    RECT m = {};
    GetWindowRect(owner, &m);
    // Example: an owner with left 100 and width 800 and a window 301 wide gives x = 100 + (800 -
    // 301) / 2 = 100 + 249 = 349.
    return {m.left + ((m.right - m.left) - width) / 2, m.top + ((m.bottom - m.top) - height) / 2};
}

SIZE OuterSize(HWND window) {
    RECT r = {};
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE ClientSizeOf(HWND window) {
    RECT r = {};
    GetClientRect(window, &r);
    // GetClientRect always reports left and top as 0, so right and bottom are the width and
    // height.
    return {r.right, r.bottom};
}

}  // namespace e2e
