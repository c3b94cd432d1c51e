#pragma once
#include <cstdint>
#include <vector>

// Which frames to have decoded, most wanted first, given where the user is.
struct ReadAheadInput {
    int32_t current = 0;     // the frame wanted on screen now
    int32_t frameCount = 0;  // of the sequence
    int32_t step = 1;        // +1 or -1: the way the user last moved
    bool playing = false;
    int32_t rangeIn = 0;     // playback loops over rangeIn..rangeOut
    int32_t rangeOut = 0;
    int32_t maxFrames = 1;   // how many frames the cache can hold
    int32_t ahead = 8;       // browsing: how far ahead to look
};

// Frames a browsing user looks at ahead of the current one: few while they
// look (so that an idle window holds little memory), more while they step
// through the frames quickly (a key held down), and one behind.
constexpr int32_t kBrowseAheadIdle = 1;
constexpr int32_t kBrowseAheadMoving = 8;
constexpr int32_t kBrowseBehind = 1;

// Browsing: the current frame, `ahead` frames in the direction of the last
// step, then kBrowseBehind the other way, within the sequence.
// Playing: the current frame and the ones playback reaches next, wrapping
// from rangeOut to rangeIn, as many as the cache holds (never more than the
// range has). At most maxFrames in every case, at least the current frame;
// no frame twice; empty without frames.
std::vector<int32_t> PlanReadAhead(const ReadAheadInput& input);
