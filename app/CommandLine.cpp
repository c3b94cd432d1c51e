/*
 * Yields the path that a command-line tail names; a null tail gives an empty path.
 */
#include "app/CommandLine.h"

std::wstring CommandLinePath(const wchar_t* commandLine) {
    std::wstring path = commandLine ? commandLine : L"";
    if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
    return path;
}
