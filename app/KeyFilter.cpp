/*
 * A timeline key goes to the timeline unless an edit control is focused; the class match ignores
 * ASCII case, and an empty class always forwards.
 */
#include "app/KeyFilter.h"

#include "sequence/FrameName.h"
#include "view/TimelineKeys.h"

bool ForwardsToTimeline(const std::wstring& focusClass, unsigned virtualKey) {
    return IsTimelineKey(virtualKey) && !EqualsIgnoringAsciiCase(focusClass, L"Edit");
}
