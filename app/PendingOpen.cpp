/*
 * Queues paths that come from outside the window under pendingOpenLock. Each arrival restarts the
 * main window's open timer, and the timer's handler takes the whole queue at once. A folder is
 * replaced by its first image file before it is queued.
 */
#include "app/PendingOpen.h"

#include <windows.h>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "app/StatusLine.h"
#include "export/ExtendedLengthPath.h"
#include "sequence/FolderFirstImage.h"

void EnqueuePendingOpen(const std::wstring& path) {
    // Existence is checked through the extended-length form, so long paths pass; a missing path is
    // dropped without a message.
    if (path.empty() || GetFileAttributesW(ExtendedLengthPath(path).c_str()) == INVALID_FILE_ATTRIBUTES) return;
    {
        std::lock_guard<std::mutex> lock(pendingOpenLock);
        pendingOpenPaths.push_back(path);
    }
    // Killing the timer and setting it again restarts the countdown: three files arriving 200 ms
    // apart open together 500 ms after the third.
    KillTimer(mainWindow, kOpenTimerId);
    SetTimer(mainWindow, kOpenTimerId, kOpenTimerDelayMs, nullptr);
}

void EnqueueCommandLinePath(const wchar_t* commandLine) { EnqueueFileOrFolder(CommandLinePath(commandLine)); }

void EnqueueFileOrFolder(const std::wstring& path) {
    if (path.empty()) return;
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Said, not dropped: nothing else would tell the user why the path
        // given did not open.
        const DWORD error = GetLastError();
        // Only a path refused as too long is reported; other failures stay silent.
        if (RefusedAsTooLong(path, error)) ShowStatus(PathTooLongText(path));
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        EnqueuePendingOpen(path);
        return;
    }
    const std::wstring first = FirstImageInFolder(path);
    if (!first.empty()) EnqueuePendingOpen(first);
}

std::vector<std::wstring> TakePendingPaths() {
    std::lock_guard<std::mutex> lock(pendingOpenLock);
    std::vector<std::wstring> taken;
    // The swap happens under the lock, so the caller gets every queued path and the queue is left
    // empty.
    taken.swap(pendingOpenPaths);
    return taken;
}
