/*
 * Drives the common save dialog that the program's Export button opens. It is found as a top-level
 * dialog of class #32770 titled Export Video in the program's process, and its name field and file
 * type list are set with sent messages that must be answered. ConfirmSaveDialog presses Save and
 * keeps polling until the dialog has closed, answering an overwrite question if one comes up in
 * between.
 */
#include "driver/SaveDialog.h"

#include "driver/Wait.h"
#include "driver/WindowQuery.h"

namespace e2e {

HWND OpenSaveDialog(KadrixWindow& app, DWORD timeoutMs) {
    app.PostClick(kExportButton);
    return WaitForTopLevel(app.ProcessId(), L"#32770", L"Export Video", timeoutMs);
}

std::wstring DialogFileName(HWND dialog) { return TextOf(GetDlgItem(dialog, kFileNameField)); }

bool SetDialogFileName(HWND dialog, const std::wstring& name) {
    bool answered = false;
    SendWithin(GetDlgItem(dialog, kFileNameField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()), &answered);
    // Reading the name back makes the call fail when the field answered but holds other text.
    return answered && DialogFileName(dialog) == name;
}

int DialogFileType(HWND dialog) {
    return static_cast<int>(SendWithin(GetDlgItem(dialog, kFileTypeList), CB_GETCURSEL, 0, 0));
}

bool ChooseDialogFileType(HWND dialog, int index) {
    HWND list = GetDlgItem(dialog, kFileTypeList);
    bool answered = false;
    SendWithin(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0, &answered);
    if (!answered) return false;
    // The dialog is sent CBN_SELCHANGE as the list's parent, so it reacts as it would to a user's
    // pick.
    SendWithin(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list), &answered);
    return answered && DialogFileType(dialog) == index;
}

bool ConfirmSaveDialog(HWND dialog, int overwriteAnswer, DWORD timeoutMs, bool* asked) {
    if (asked) *asked = false;
    const DWORD pid = ProcessOf(dialog);
    if (!PressDialogButton(dialog, IDOK)) return false;
    return WaitUntil(
        "the save dialog to close",
        [&] {
            // A dialog owned by the save dialog is taken as the overwrite question. It is answered
            // and waited out before the save dialog's own state is checked.
            if (HWND question = FindOwnedDialog(pid, dialog)) {
                if (asked) *asked = true;
                PressDialogButton(question, overwriteAnswer);
                WaitUntil(
                    "the overwrite question to close", [&] { return !IsWindow(question); },
                    [&] { return DescribeWindow(question); }, kStateTimeoutMs);
            }
            return !IsWindow(dialog);
        },
        [&] { return DescribeTopLevels(pid); }, timeoutMs, 20);
}

}  // namespace e2e
