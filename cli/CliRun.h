#pragma once
#include <string>
#include <vector>

// One run of `kadrix` from its words (without the program name) to its exit
// code; see CliTexts.h for the codes.
int RunCommandLine(const std::vector<std::wstring>& args);
