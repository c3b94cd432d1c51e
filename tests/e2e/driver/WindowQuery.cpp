/*
 * Inspects and drives another process's windows: reads their text, class and owning process, lists
 * top-level windows filtered by process, class and visibility, and finds or waits for a titled
 * window or an owned dialog. Waits go through WaitUntil with a description of the visible windows
 * as their report. Messages that expect an answer go through SendWithin, so a program that stops
 * answering costs at most kAnswerTimeoutMs per message.
 */
#include "driver/WindowQuery.h"

#include <algorithm>
#include <cwchar>

#include "driver/Environment.h"
#include "driver/Wait.h"

namespace e2e {

LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* answered) {
    DWORD_PTR result = 0;
    // SMTO_BLOCK keeps this thread from handling other messages while it waits; result stays 0
    // when the call fails or times out, so a caller ignoring answered sees 0.
    const LRESULT ok = SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, kAnswerTimeoutMs, &result);
    if (answered) *answered = ok != 0;
    return static_cast<LRESULT>(result);
}

std::wstring TextOf(HWND window) {
    if (!window) return {};
    // One WM_GETTEXT into a roomy buffer: asking for the length first could
    // cut a text that changes between the two messages.
    for (size_t capacity = 1024; capacity <= (1u << 20); capacity *= 8) {
        std::wstring text(capacity, L'\0');
        bool answered = false;
        const LRESULT copied = SendWithin(window, WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(text.data()), &answered);
        if (!answered) return {};
        const size_t length = static_cast<size_t>(std::max<LRESULT>(0, copied));
        // A copy that fills the buffer may have been cut, so a larger buffer is tried: a
        // 1023-character title into 1024 retries with 8192.
        if (length + 1 < capacity) {
            // wcsnlen stops at the first null, in case the reported count exceeds what was
            // written.
            text.resize(wcsnlen(text.c_str(), length));
            return text;
        }
    }
    return {};
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    // Class names are capped at 255 characters; a failed call leaves the name empty.
    GetClassNameW(window, name, 256);
    return name;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    // pid stays 0 for a window that is gone.
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

std::vector<HWND> ChildrenTopDown(HWND parent) {
    std::vector<HWND> children;
    // GW_HWNDNEXT from the first child walks the siblings down the z-order until it returns null.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

namespace {

struct TopLevelSearch {
    DWORD pid;
    const wchar_t* className;
    bool visibleOnly;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<TopLevelSearch*>(parameter);
    // A pid of 0 or a null className turns that filter off; every path returns TRUE, so the
    // enumeration always covers all top-level windows.
    if (search->pid && ProcessOf(window) != search->pid) return TRUE;
    if (search->visibleOnly && !IsWindowVisible(window)) return TRUE;
    if (search->className && ClassOf(window) != search->className) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid, const wchar_t* className, bool visibleOnly) {
    TopLevelSearch search{pid, className, visibleOnly, {}};
    // search lives on this frame until EnumWindows returns, so the pointer stays valid for every
    // callback.
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title) {
    for (HWND window : TopLevelWindows(pid, className)) {
        // Visible windows only, through TopLevelWindows' default; the title must match exactly,
        // case included.
        if (TextOf(window) == title) return window;
    }
    return nullptr;
}

HWND WaitForTopLevel(DWORD pid, const wchar_t* className, const std::wstring& title, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        "a window " + Narrow(className ? className : L"") + " \"" + Narrow(title) + "\" of process " +
            std::to_string(pid),
        [&] { return (found = FindTopLevel(pid, className, title)) != nullptr; }, [&] { return DescribeTopLevels(pid); },
        timeoutMs, 20);
    return found;
}

HWND FindOwnedDialog(DWORD pid, HWND owner, HWND except) {
    for (HWND window : TopLevelWindows(pid, L"#32770")) {
        // except lets a caller skip a dialog it already holds and wait for the next one with the
        // same owner.
        if (window != except && GetWindow(window, GW_OWNER) == owner) return window;
    }
    return nullptr;
}

HWND WaitForOwnedDialog(DWORD pid, HWND owner, DWORD timeoutMs, HWND except) {
    HWND found = nullptr;
    WaitUntil(
        "a dialog of process " + std::to_string(pid) + " owned by " + DescribeWindow(owner),
        [&] { return (found = FindOwnedDialog(pid, owner, except)) != nullptr; }, [&] { return DescribeTopLevels(pid); },
        timeoutMs, 20);
    return found;
}

std::string DescribeWindow(HWND window) {
    // Checked first, since a gone window would give an empty class and text.
    if (!IsWindow(window)) return "a window that is gone";
    return Narrow(ClassOf(window)) + " \"" + Narrow(TextOf(window)) + "\"" + (IsWindowVisible(window) ? "" : " (hidden)");
}

std::string DescribeTopLevels(DWORD pid) {
    std::string text;
    for (HWND window : TopLevelWindows(pid, nullptr)) text += (text.empty() ? "" : ", ") + DescribeWindow(window);
    const std::string whose = pid ? "of process " + std::to_string(pid) : std::string("at all");
    // For pid 42 with nothing visible this gives "no visible top-level window of process 42".
    return text.empty() ? "no visible top-level window " + whose : "these visible windows " + whose + ": " + text;
}

std::wstring MessageBoxText(HWND box) {
    std::wstring text;
    for (HWND child : ChildrenTopDown(box)) {
        // Compared ignoring case, as class names are; statics without text are skipped below.
        if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
        const std::wstring part = TextOf(child);
        if (part.empty()) continue;
        if (!text.empty()) text += L"\n";
        text += part;
    }
    return text;
}

bool PressDialogButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    // Posted rather than sent, so a button that opens a modal loop does not block the test; true
    // only means the message was queued.
    return PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button)) != 0;
}

RECT RectInParent(HWND child) {
    RECT rect = {};
    GetWindowRect(child, &rect);
    // Maps both corners of the rectangle from screen coordinates into the parent's client
    // coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace e2e
