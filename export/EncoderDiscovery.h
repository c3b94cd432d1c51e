#pragma once
#include <string>

// Full path of the FFmpeg to run: chosen (the one picked in Options; empty
// when none was) while it is there, else ffmpeg next to this executable,
// else the search path's; empty when none has it. Windows asks only that the
// path exists; POSIX that it is a file we may run, as its shell would.
std::wstring FindEncoder(const std::wstring& chosen = std::wstring());

#ifdef _WIN32
// The folder of the running program, however deep it is installed (a
// drive's root keeps its separator); empty when Windows cannot say.
std::wstring ProgramFolder();
#endif

// What the main window's status line says at start-up when none was found.
constexpr wchar_t kEncoderNotFoundStatus[] =
    L"Warning: ffmpeg.exe not found. Place it next to KadrixV2.exe or add to PATH.";
