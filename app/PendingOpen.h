#pragma once
#include <string>
#include <vector>

// Paths from outside (this program's command line, or one handed over by a
// later instance) wait here; the main window's timer 1 fires 500 ms after the
// last arrival, so files the shell opens together load together.
const unsigned kOpenTimerId = 1;
const unsigned kOpenTimerDelayMs = 500;

// Appends an existing file or folder and restarts the timer; anything else is
// dropped without a word.
void EnqueuePendingOpen(const std::wstring& path);
// This instance's own command line: a file goes into the queue, a folder
// gives its first image file.
void EnqueueCommandLinePath(const wchar_t* commandLine);
// One path as the command line's: a file as it is, a folder as its first
// image file, anything else dropped.
void EnqueueFileOrFolder(const std::wstring& path);
// The whole queue, leaving it empty.
std::vector<std::wstring> TakePendingPaths();
