#pragma once
#include <string>

// Splitting and joining POSIX paths the way the sequence code needs them.

// The folder of a path, without trailing slashes except for the root:
// "/a/b/c.png" -> "/a/b", "/c.png" -> "/", "/a//c.png" -> "/a", and "." for
// a bare name, so that joining it back never names the root by mistake.
std::wstring FolderOfPath(const std::wstring& path);

// What follows the last '/' (all of a bare name; empty after a trailing '/').
std::wstring NameOfPath(const std::wstring& path);

// folder + '/' + name, without doubling the slash of the root.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
