#include "app/SingleInstance.h"

#include <string>

#include "app/CommandLine.h"
#include "app/PendingOpen.h"

const wchar_t kSingleInstanceMutex[] = L"KadrixV2_SingleInstance";

namespace {

const wchar_t kMainWindowClass[] = L"KadrixV2Window";
// When the shell opens several files at once it starts one process per file
// almost together: the first one may not have made its window yet. Waiting
// for it keeps those paths from being lost.
const DWORD kWindowPollMs = 50;
const DWORD kWindowPatienceMs = 5000;

HWND WaitForRunningWindow() {
    const ULONGLONG deadline = GetTickCount64() + kWindowPatienceMs;
    for (;;) {
        HWND window = FindWindowW(kMainWindowClass, nullptr);
        if (window || GetTickCount64() >= deadline) return window;
        Sleep(kWindowPollMs);
    }
}

}  // namespace

int HandOffToRunningInstance(const wchar_t* commandLine, HANDLE mutex) {
    // Without a path there is nothing to hand over and nothing to wait for.
    HWND running = commandLine && *commandLine ? WaitForRunningWindow() : nullptr;
    if (running) {
        const std::wstring path = CommandLinePath(commandLine);
        if (!path.empty()) {
            COPYDATASTRUCT data{};
            data.dwData = kHandOffTag;
            data.cbData = static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t));
            data.lpData = const_cast<wchar_t*>(path.c_str());
            SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        }
        SetForegroundWindow(running);
        if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
    }
    if (mutex) CloseHandle(mutex);
    return 0;
}

LRESULT ReceiveHandOff(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != kHandOffTag || !data->lpData || data->cbData == 0) return TRUE;
    // The sender's text may lack its NUL: read no further than it sent.
    const wchar_t* text = static_cast<const wchar_t*>(data->lpData);
    const size_t limit = data->cbData / sizeof(wchar_t);
    size_t length = 0;
    while (length < limit && text[length] != L'\0') ++length;
    // A folder opens its first image, as on this instance's own command line.
    EnqueueFileOrFolder(std::wstring(text, length));
    return TRUE;
}
