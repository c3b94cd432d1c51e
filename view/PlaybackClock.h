#pragma once
#include <cstdint>
#include <string>

// A frame rate as FFmpeg is given it: "24", "24000/1001".
struct FrameRate {
    int64_t numerator = 0;
    int64_t denominator = 1;

    bool Valid() const { return numerator > 0 && denominator > 0; }
};

// "24" -> 24/1, "30000/1001" -> 30000/1001; anything else is not Valid().
FrameRate ParseFrameRate(const std::wstring& argument);

// How many whole frame times have passed microseconds after playback began
// (0 during the first frame's time). Counted from the start, never from the
// last tick, so a late tick skips frames instead of slowing playback down.
int64_t FrameTimesElapsed(const FrameRate& rate, int64_t microseconds);
// When frame time number frameTime begins, in microseconds after the start.
int64_t FrameTimeStart(const FrameRate& rate, int64_t frameTime);

// How many frame times ahead of the one due a decode started now is still in
// time for: a frame due sooner would arrive late and only be dropped, so the
// workers start further on and get ahead of playback instead of chasing it.
// 0 while no decode time is known yet.
int32_t PlaybackLead(double decodeMs, const FrameRate& rate);

// The frame playback starts on: the current one when it lies in the range,
// otherwise the range's first.
int32_t PlaybackStartFrame(int32_t current, int32_t rangeIn, int32_t rangeOut);
// The frame shown frameTime frame times after starting on start, looping
// over rangeIn..rangeOut.
int32_t PlaybackFrameAt(int32_t start, int32_t rangeIn, int32_t rangeOut, int64_t frameTime);

// The first frame time of the loop after the one frameTime falls in: where
// playback, started on start, next comes back to rangeIn.
int64_t NextLoopFrameTime(int32_t start, int32_t rangeIn, int32_t rangeOut, int64_t frameTime);

// Counts the frame times whose frame never reached the screen: skipped
// because the clock was already past them, or not decoded before the next
// frame was due. The starting frame time counts as shown when shown is true.
class DroppedFrames {
public:
    explicit DroppedFrames(bool startShown = true) : shown_(startShown) {}
    // The clock reached frame time frameTime; earlier values are ignored.
    void Reach(int64_t frameTime);
    // The frame of the current frame time is on screen.
    void MarkShown() { shown_ = true; }
    int64_t FrameTime() const { return frameTime_; }
    int64_t Count() const { return dropped_; }

private:
    int64_t frameTime_ = 0;
    bool shown_;
    int64_t dropped_ = 0;
};

// "Playing at 24 fps", and with frames dropped "Playing at 24 fps — 3 dropped";
// rateLabel as the frame-rate list shows it ("23.976").
// With a sound that cannot play (no sound device), "Playing at 24 fps —
// no sound device" says why playback is silent. With cachedPercent 0 or
// more, "— cached 37% of the range" follows.
std::wstring PlayingStatusText(const std::wstring& rateLabel, int64_t dropped, bool soundMissing = false,
                               int32_t cachedPercent = -1);
