/*
 * Decides by the focused control's class, then by the key, whether a key press reaches playback.
 */
#include "view/PlaybackKeys.h"

#include "sequence/FrameName.h"

bool ForwardsToPlayback(const std::wstring& focusClass, uint32_t virtualKey, bool playing) {
    // Checked before the key, so an edit field keeps Escape even while playback runs.
    if (EqualsIgnoringAsciiCase(focusClass, L"Edit")) return false;
    switch (virtualKey) {
        case kKeySpace: return !EqualsIgnoringAsciiCase(focusClass, L"Button");
        case kKeyL:
        case kKeyK: return true;
        case kKeyEscape: return playing;
        default: return false;
    }
}
