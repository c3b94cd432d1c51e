#pragma once
#include <string>

// One chosen frame: its whole sequence is detected from the folder.
void LoadSequenceFromFile(const std::wstring& path);
// Drains the pending-open queue: one path is detected, several become one
// sequence of exactly those files.
void OpenPendingPaths();
