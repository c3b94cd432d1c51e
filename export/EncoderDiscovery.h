#pragma once
#include <string>

// Full path of ffmpeg.exe next to this executable or on the search path;
// empty when neither has it.
std::wstring FindEncoder();
