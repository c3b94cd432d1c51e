#pragma once
#include <string>
#include <vector>

// One run of `kadrix join` from the words after "join" to its exit code.
int RunJoinCommandLine(const std::vector<std::wstring>& args);
