/*
 * Lists one folder with FindFirstFileW and FindNextFileW, skipping directories, and returns the
 * folder joined with the first entry name whose extension IsImageExtension accepts; empty when the
 * listing cannot start or holds no such file.
 */
#include "sequence/FolderFirstImage.h"

#include <windows.h>

#include <cwchar>

#include "export/ExtendedLengthPath.h"
#include "sequence/FrameName.h"

namespace {

// From the last full stop on, so shot.tar.png gives .png; a name without one gives empty.
std::wstring ExtensionOf(const wchar_t* name) {
    const wchar_t* dot = wcsrchr(name, L'.');
    return dot ? dot : L"";
}

}  // namespace

std::wstring FirstImageInFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(ExtendedLengthPath(folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return L"";
    std::wstring found;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        if (IsImageExtension(ExtensionOf(entry.cFileName))) {
            found = folder + L"\\" + entry.cFileName;
            break;
        }
    } while (FindNextFileW(search, &entry));
    // Reached both after break and when the listing runs out, so the search handle is closed once
    // on either path.
    FindClose(search);
    return found;
}
