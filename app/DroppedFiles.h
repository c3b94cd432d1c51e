#pragma once
#include <windows.h>
#include <shellapi.h>

// WM_DROPFILES: every file or folder dropped on the main window goes into the
// pending-open queue as a path from the command line would, so one file is
// detected as a sequence, several load together as one sequence, and a
// folder opens its first image. A sound file (told by its extension) becomes
// the sequence's sound instead. Releases the drop.
void ReceiveDroppedFiles(HDROP drop);
