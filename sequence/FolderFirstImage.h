#pragma once
#include <string>

// The first image file of a folder in the order the file system lists it,
// which is how a folder named on a command line is opened; sub-folders are
// not entered. Empty when there is none.
std::wstring FirstImageInFolder(const std::wstring& folder);
