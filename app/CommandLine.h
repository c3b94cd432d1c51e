#pragma once
#include <string>

// The whole command-line tail is one path; one pair of enclosing double
// quotes is removed and nothing else is touched (no splitting at blanks).
std::wstring CommandLinePath(const wchar_t* commandLine);
