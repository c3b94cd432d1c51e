#pragma once
#include <string>

// Where FindEncoder looks, with the two places given: programFolder (the
// running executable's folder; empty to skip it) first, then each entry of
// searchPath as execvp reads PATH (':' separates, an empty entry is the
// current folder). Only a regular file we may execute counts. Empty when
// neither has one. Native bytes in, native bytes out.
std::string FindEncoderIn(const std::string& programFolder, const std::string& searchPath);
