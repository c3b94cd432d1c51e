#pragma once
#include <string>

// last_export.log beside the settings file, where the most recent export
// leaves its command line, FFmpeg's output and its ending. Resolve it on the
// user-interface thread: the settings path is resolved and cached there.
std::wstring LastExportLogPath();

// Replaces the log with text (UTF-8). A log that cannot be written is skipped;
// it never changes how an export ends.
void WriteExportLog(const std::wstring& path, const std::string& text);
