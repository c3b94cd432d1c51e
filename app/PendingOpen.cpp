#include "app/PendingOpen.h"

#include <windows.h>

#include "app/AppGlobals.h"
#include "app/CommandLine.h"
#include "sequence/FrameName.h"

namespace {

std::wstring ExtensionOf(const wchar_t* name) {
    const wchar_t* dot = wcsrchr(name, L'.');
    return dot ? dot : L"";
}

// The first image file in the order the file system lists the folder;
// sub-folders are not entered. Empty when there is none.
std::wstring FirstImageIn(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return L"";
    std::wstring found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (IsImageExtension(ExtensionOf(entry.cFileName))) {
            found = folder + L"\\" + entry.cFileName;
            break;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

}  // namespace

void EnqueuePendingOpen(const std::wstring& path) {
    if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    {
        std::lock_guard<std::mutex> lock(pendingOpenLock);
        pendingOpenPaths.push_back(path);
    }
    KillTimer(mainWindow, kOpenTimerId);
    SetTimer(mainWindow, kOpenTimerId, kOpenTimerDelayMs, nullptr);
}

void EnqueueCommandLinePath(const wchar_t* commandLine) {
    const std::wstring path = CommandLinePath(commandLine);
    if (path.empty()) return;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        EnqueuePendingOpen(path);
        return;
    }
    const std::wstring first = FirstImageIn(path);
    if (!first.empty()) EnqueuePendingOpen(first);
}

std::vector<std::wstring> TakePendingPaths() {
    std::lock_guard<std::mutex> lock(pendingOpenLock);
    std::vector<std::wstring> taken;
    taken.swap(pendingOpenPaths);
    return taken;
}
