#pragma once
#include <windows.h>

#include <string>

#include "driver/KadrixWindow.h"

namespace e2e {

// The common save dialog the program opens for "Export Video".
constexpr int kFileNameField = 0x47C;  // cmb13: a ComboBoxEx32 holding the name
constexpr int kFileTypeList = 0x470;   // cmb1: the file type filters

// Presses Export and waits for the save dialog; null when none came.
HWND OpenSaveDialog(KadrixWindow& app, DWORD timeoutMs);
std::wstring DialogFileName(HWND dialog);
bool SetDialogFileName(HWND dialog, const std::wstring& name);
int DialogFileType(HWND dialog);
// A user's choice in the file type list.
bool ChooseDialogFileType(HWND dialog, int index);
// Presses Save and answers an overwrite question, should one come, with
// overwriteAnswer (IDYES or IDNO). True once the dialog has closed; asked
// tells whether the question came.
bool ConfirmSaveDialog(HWND dialog, int overwriteAnswer, DWORD timeoutMs, bool* asked = nullptr);

}  // namespace e2e
