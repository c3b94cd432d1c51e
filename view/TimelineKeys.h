#pragma once
#include <cstdint>

// The six keys that move the playhead and set the range, as virtual-key
// codes; spelled out so that pure code needs no Windows header.
constexpr uint32_t kKeyEnd = 0x23;
constexpr uint32_t kKeyHome = 0x24;
constexpr uint32_t kKeyLeft = 0x25;
constexpr uint32_t kKeyRight = 0x27;
constexpr uint32_t kKeyI = 0x49;
constexpr uint32_t kKeyO = 0x4F;

constexpr bool IsTimelineKey(uint32_t virtualKey) {
    return virtualKey == kKeyI || virtualKey == kKeyO || virtualKey == kKeyLeft || virtualKey == kKeyRight ||
           virtualKey == kKeyHome || virtualKey == kKeyEnd;
}
