#pragma once
#include <string>

// A Windows error code in the system's own words (FormatMessageW), without
// the line break and full stop the system ends them with; "error N" when the
// system has no words for it.
std::wstring SystemErrorText(unsigned long error);
