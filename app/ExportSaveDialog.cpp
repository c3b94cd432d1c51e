#include "app/ExportSaveDialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <vector>

#include "app/SaveDialogPath.h"
#include "app/SaveNameChoice.h"
#include "export/ExportOptions.h"
#include "export/ExtendedLengthPath.h"

namespace {

const wchar_t kTitle[] = L"Export Video";

// Filter pairs are NUL-separated and the list ends with two NULs.
const wchar_t kSaveFilter[] =
    L"MP4 Video (*.mp4)\0*.mp4\0MOV Video (*.mov)\0*.mov\0WebM Video (*.webm)\0*.webm\0All Files (*.*)\0*.*\0";

// What the hook and the dialog's subclass share while the one dialog is open.
struct OpenDialog {
    SaveDialogStart start;
    int32_t format = kFormatMp4;
    std::wstring taken;  // a path the dialog could not take, accepted here
};
OpenDialog* openDialog = nullptr;

std::wstring TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    if (length <= 0) return std::wstring();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    return std::wstring(text.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

// The file-name field: a combo box in the dialog of today, an edit in older
// layouts.
HWND FileNameField(HWND dialog) {
    HWND field = GetDlgItem(dialog, cmb13);
    return field ? field : GetDlgItem(dialog, edt1);
}

// The folder the dialog shows; a folder outside the file system (Computer)
// has none, and the dialog then reads names against the current folder.
std::wstring DialogFolder(HWND dialog) {
    std::vector<wchar_t> folder(kLongestPathBuffer, L'\0');
    const LRESULT length = SendMessageW(dialog, CDM_GETFOLDERPATH, static_cast<WPARAM>(folder.size()),
                                        reinterpret_cast<LPARAM>(folder.data()));
    if (length > 1) return std::wstring(folder.data());
    const DWORD current = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    return current > 0 && current < folder.size() ? std::wstring(folder.data(), current) : std::wstring();
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(ExtendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FolderOf(const std::wstring& path) {
    const size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last);
}

std::wstring NameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

void Say(HWND dialog, const std::wstring& text) { MessageBoxW(dialog, text.c_str(), kTitle, MB_OK | MB_ICONWARNING); }

// The checks the dialog makes before it accepts a name, for a path it cannot
// hold: a name Windows cannot store, a folder that is not there, a folder
// given as the file, and a file to replace only when the user agrees. True
// when the path is accepted.
bool AcceptLongPath(HWND dialog, const std::wstring& path) {
    const std::wstring name = NameOf(path);
    if (name.empty() || name.find_first_of(L"*?\"<>|:") != std::wstring::npos) {
        Say(dialog, L"This is not a file name Windows can save:\n\n" + path + L"\n\nType a name without * ? \" < > | :.");
        return false;
    }
    // Asked as if Windows had not found it: then only the lengths decide.
    if (RefusedAsTooLong(path, ERROR_FILE_NOT_FOUND)) {
        Say(dialog, L"This path is too long for Windows (" + std::to_wstring(path.size()) +
                        L" characters; a single name may have at most 255):\n\n" + path +
                        L"\n\nChoose a shorter name or folder.");
        return false;
    }
    if (!IsFolder(FolderOf(path))) {
        Say(dialog, L"The folder does not exist:\n\n" + FolderOf(path) + L"\n\nCheck the path, or choose the folder.");
        return false;
    }
    if (IsFolder(path)) {
        Say(dialog, L"This is a folder:\n\n" + path + L"\n\nType a file name after it.");
        return false;
    }
    // A name that will get the format's extension is asked about under that
    // name once the dialog has closed.
    const bool extensionAdded = ChooseBySaveName(path, openDialog->format).extensionAdded;
    if (!extensionAdded && Exists(path)) {
        const std::wstring question = name + L" already exists.\nDo you want to replace it?";
        if (MessageBoxW(dialog, question.c_str(), kTitle, MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    }
    return true;
}

// Save pressed (or Enter in the name): true when the name was dealt with
// here, and the dialog must not see it.
bool TakeTooLongName(HWND dialog) {
    if (!openDialog) return false;
    const std::wstring typed = TextOf(FileNameField(dialog));
    if (typed.empty()) return false;
    const std::wstring folder = DialogFolder(dialog);
    const std::wstring path = TypedSavePath(folder, typed);
    if (SaveDialogCanTake(path)) return false;
    // The dialog cuts a folder it shows to its buffer: a name typed in it
    // would be saved somewhere else.
    if (folder.size() + 2 >= kSaveDialogPathLimit && IsInsideShownFolder(typed)) {
        Say(dialog, L"This folder's path is too long for the dialog to name a file in it.\n\nType the file's full path.");
        return true;
    }
    if (AcceptLongPath(dialog, path)) {
        openDialog->taken = path;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    }
    return true;
}

LRESULT CALLBACK SaveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && TakeTooLongName(dialog)) return 0;
    if (message == WM_NCDESTROY) RemoveWindowSubclass(dialog, SaveDialogProc, id);
    return DefSubclassProc(dialog, message, wParam, lParam);
}

// The hook's own dialog is an empty child of the save dialog; it is there to
// reach the save dialog before its Save button does anything.
UINT_PTR CALLBACK SaveDialogHook(HWND hook, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowSubclass(GetParent(hook), SaveDialogProc, 1, 0);
    } else if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CDN_INITDONE && openDialog &&
               openDialog->start.nameIsFullPath) {
        // Too long for the dialog's start-up, which would crash on it.
        SetWindowTextW(FileNameField(GetParent(hook)), openDialog->start.fileName.c_str());
    }
    return 0;
}

}  // namespace

bool AskForSavePath(HWND owner, const std::wstring& sequenceFolder, const std::wstring& proposedName, int32_t format,
                    std::wstring& outputPath) {
    OpenDialog state;
    state.format = format;
    state.start = ChooseSaveDialogStart(sequenceFolder, proposedName);

    // Room for the longest path Windows has, so the dialog never refuses a
    // deep folder as "too small a buffer".
    std::vector<wchar_t> file(kLongestPathBuffer, L'\0');
    // The full path is put in once the dialog is up: given here, it would
    // overrun the dialog's start-up.
    const std::wstring initialName = state.start.nameIsFullPath ? proposedName : state.start.fileName;
    initialName.copy(file.data(), std::min<size_t>(initialName.size(), file.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = kSaveFilter;
    dialog.nFilterIndex = static_cast<DWORD>(format + 1);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    // With no start folder the dialog opens in the last folder saved to,
    // another shot's perhaps, where the proposed name may replace its video.
    if (!state.start.folder.empty()) dialog.lpstrInitialDir = state.start.folder.c_str();
    dialog.lpstrTitle = kTitle;
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    dialog.lpfnHook = SaveDialogHook;
    dialog.lpstrDefExt = FormatExtension(format) + 1;

    openDialog = &state;
    const BOOL saved = GetSaveFileNameW(&dialog);
    openDialog = nullptr;
    if (!state.taken.empty()) {
        outputPath = state.taken;
        return true;
    }
    if (!saved) return false;
    outputPath = file.data();
    return true;
}
