#pragma once
#include <windows.h>

// The first instance holds this mutex for its whole life.
extern const wchar_t kSingleInstanceMutex[];
// dwData of the WM_COPYDATA that carries a path to the running instance.
const ULONG_PTR kHandOffTag = 0x4B41;

// A later instance: hands its path to the running one, brings that window
// forward and returns the exit code (0).
int HandOffToRunningInstance(const wchar_t* commandLine, HANDLE mutex);
// The running instance's side of WM_COPYDATA; always TRUE.
LRESULT ReceiveHandOff(const COPYDATASTRUCT* data);
