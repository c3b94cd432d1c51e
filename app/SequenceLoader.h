#pragma once
#include <string>

// One chosen frame: its whole sequence is detected from the folder. A frame
// that gives no sequence leaves the loaded one as it was, everywhere but the
// status line.
void LoadSequenceFromFile(const std::wstring& path);
// Drains the pending-open queue: one path is detected, several become one
// sequence of exactly those files.
void OpenPendingPaths();
// Enter in the path field: the typed path opens as one on the command line
// would (quotes allowed, a folder gives its first image). A path that names
// nothing is said so in the status line, with the path.
void OpenTypedPath(const std::wstring& typed);
