#include "app/KeyFilter.h"

#include "sequence/FrameName.h"

namespace {
// Virtual-key codes, spelled out so this file needs no Windows header.
const unsigned kKeyEnd = 0x23, kKeyHome = 0x24, kKeyLeft = 0x25, kKeyRight = 0x27;
}  // namespace

bool IsTimelineKey(unsigned virtualKey) {
    return virtualKey == 'I' || virtualKey == 'O' || virtualKey == kKeyLeft || virtualKey == kKeyRight ||
           virtualKey == kKeyHome || virtualKey == kKeyEnd;
}

bool ForwardsToTimeline(const std::wstring& focusClass, unsigned virtualKey) {
    return IsTimelineKey(virtualKey) && !EqualsIgnoringAsciiCase(focusClass, L"Edit");
}
