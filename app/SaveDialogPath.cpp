/*
 * Keeps the paths given to the save dialog, and those read back from it, within
 * kSaveDialogPathLimit characters. ChooseSaveDialogStart climbs the parents of the sequence folder
 * until one fits, and then proposes the full path into the sequence folder as the name.
 * TypedSavePath resolves typed text against the shown folder, and SaveDialogCanTake checks that a
 * default extension still fits.
 */
#include "app/SaveDialogPath.h"

namespace {

// ".webm", the longest extension the dialog may append, and its NUL.
constexpr size_t kDefaultExtensionRoom = 6;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool HasDrive(const std::wstring& path) {
    return path.size() >= 2 && path[1] == L':' &&
           ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
}

// The dialog adds "\*" to its start folder to list it.
bool FitsTheDialog(const std::wstring& folder) { return !folder.empty() && folder.size() + 2 < kSaveDialogPathLimit; }

// No separator is added after a trailing one: "C:\" with "a.mp4" gives "C:\a.mp4".
std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || IsSeparator(folder.back())) return folder + name;
    return folder + L"\\" + name;
}

// C:\a\b -> C:\a; C:\a -> C:\ (a drive's root keeps its separator).
std::wstring ParentOf(const std::wstring& folder) {
    const size_t last = folder.find_last_of(L"\\/");
    // A path without a separator has no parent, and the empty result ends the climb.
    if (last == std::wstring::npos) return std::wstring();
    // "C:\a" gives "C:\"; "C:\" itself gives empty, so the climb stops at the root.
    if (last == 2 && HasDrive(folder)) return folder.size() > 3 ? folder.substr(0, 3) : std::wstring();
    return folder.substr(0, last);
}

}  // namespace

SaveDialogStart ChooseSaveDialogStart(const std::wstring& sequenceFolder, const std::wstring& proposedName) {
    SaveDialogStart start;
    start.fileName = proposedName;
    // With the limit of 260, a 257-character folder fits (257 + 2 < 260), but a 258-character one
    // does not.
    if (FitsTheDialog(sequenceFolder)) {
        start.folder = sequenceFolder;
    } else {
        // When no parent fits, the dialog gets no start folder.
        for (std::wstring parent = ParentOf(sequenceFolder); !parent.empty(); parent = ParentOf(parent)) {
            if (FitsTheDialog(parent)) {
                start.folder = parent;
                break;
            }
        }
        // With no sequence folder, the bare proposed name is kept.
        if (!sequenceFolder.empty()) {
            start.fileName = Joined(sequenceFolder, proposedName);
            start.nameIsFullPath = true;
        }
    }
    return start;
}

namespace {

std::wstring Unquoted(const std::wstring& typed) {
    // Quotes are removed only when they enclose the whole text.
    if (typed.size() >= 2 && typed.front() == L'"' && typed.back() == L'"') return typed.substr(1, typed.size() - 2);
    return typed;
}

}  // namespace

bool IsInsideShownFolder(const std::wstring& typed) {
    const std::wstring name = Unquoted(typed);
    // A drive letter, colon and separator ("C:\x") make an absolute path.
    if (HasDrive(name) && name.size() >= 3 && IsSeparator(name[2])) return false;
    // Empty text, or text that does not start with a separator, counts as inside the shown folder.
    return name.empty() || !IsSeparator(name[0]);  // \\server\share, \\?\..., \from\the\root
}

std::wstring TypedSavePath(const std::wstring& folder, const std::wstring& typed) {
    const std::wstring name = Unquoted(typed);
    if (IsInsideShownFolder(name)) return Joined(folder, name);
    // Drive-qualified paths, and those whose second character is a separator (such as "\\server"),
    // are taken as they are.
    if (HasDrive(name) || (name.size() >= 2 && IsSeparator(name[1]))) return name;
    // A root-relative name takes the folder's drive: "\out\a.mp4" with "D:\x" gives
    // "D:\out\a.mp4".
    return HasDrive(folder) ? folder.substr(0, 2) + name : name;
}

// A 254-character path fits (254 + 6 = 260), but a 255-character one does not.
bool SaveDialogCanTake(const std::wstring& path) { return path.size() + kDefaultExtensionRoom <= kSaveDialogPathLimit; }
