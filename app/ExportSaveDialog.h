#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// The export's save dialog, started in the sequence's folder and proposing
// proposedName. A name too long for the dialog's own buffers is checked and
// accepted here instead of by the dialog, which would crash on it. False when
// the user cancelled.
bool AskForSavePath(HWND owner, const std::wstring& sequenceFolder, const std::wstring& proposedName, int32_t format,
                    std::wstring& outputPath);
