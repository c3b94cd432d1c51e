#pragma once
#include <string>

// The six timeline keys act on the timeline wherever the focus is, except in
// an edit field, where they edit. focusClass is the window class of the
// focused control ("" when nothing has the focus).
bool ForwardsToTimeline(const std::wstring& focusClass, unsigned virtualKey);
