#pragma once
#include <string>

// last_export.log beside the settings file, where the most recent export
// leaves its command line, FFmpeg's output and its ending. Resolve it on the
// user-interface thread: the settings path is resolved and cached there.
std::wstring LastExportLogPath();

// Replaces the log with text (UTF-8); an empty path writes nothing. A log
// that cannot be written is skipped; it never changes how an export ends.
// (LastExportLogPath is the window's, on Windows only; this is on both.)
void WriteExportLog(const std::wstring& path, const std::string& text);
