/*
 * Converts between playback's microsecond clock and frame times for a rational rate parsed from
 * FFmpeg's rate argument, and maps frame times to frames that loop over the in/out range.
 * FrameTimesElapsed counts frame times from the start, and FrameTimeStart is its rounded-up
 * inverse, used for scheduling. PlaybackFrameAt and NextLoopFrameTime share the same
 * offset-into-range arithmetic. DroppedFrames tallies frame times whose frame was never marked
 * shown, and PlayingStatusText builds the status line.
 */
#include "view/PlaybackClock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;

// Digits only, at least one, no more than fit comfortably in 64 bits.
bool ParseCount(const std::wstring& text, int64_t& value) {
    // At most twelve digits keep value below 10^12.
    if (text.empty() || text.size() > 12) return false;
    value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    return true;
}

}  // namespace

FrameRate ParseFrameRate(const std::wstring& argument) {
    // Without a slash, substr(0, npos) takes the whole text and the denominator stays 1. "24/"
    // fails on its empty denominator.
    const size_t slash = argument.find(L'/');
    FrameRate rate;
    int64_t numerator = 0, denominator = 1;
    if (!ParseCount(argument.substr(0, slash), numerator)) return rate;
    if (slash != std::wstring::npos && !ParseCount(argument.substr(slash + 1), denominator)) return rate;
    // Zero in either part is refused, so a Valid rate never divides by zero.
    if (numerator <= 0 || denominator <= 0) return rate;
    rate.numerator = numerator;
    rate.denominator = denominator;
    return rate;
}

int64_t FrameTimesElapsed(const FrameRate& rate, int64_t microseconds) {
    if (!rate.Valid() || microseconds <= 0) return 0;
    // Whole seconds and the rest apart, so hours of playback cannot overflow.
    const int64_t seconds = microseconds / kMicrosecondsPerSecond;
    const int64_t rest = microseconds % kMicrosecondsPerSecond;
    const int64_t perSecondNumerator = seconds * rate.numerator;
    // At 24000/1001, 2500000 µs gives 2 seconds with 500000 µs left over: (48000·10^6 + 12·10^9) /
    // (1001·10^6) = 59.94, so 59.
    return (perSecondNumerator * kMicrosecondsPerSecond + rest * rate.numerator) /
           (rate.denominator * kMicrosecondsPerSecond);
}

int64_t FrameTimeStart(const FrameRate& rate, int64_t frameTime) {
    if (!rate.Valid() || frameTime <= 0) return 0;
    // Rounded up, so that at this time FrameTimesElapsed has reached frameTime.
    const int64_t scaled = frameTime * rate.denominator * kMicrosecondsPerSecond;
    // At 24/1, frame time 1 starts at ceil(10^6/24) = 41667 µs, the first microsecond at which
    // FrameTimesElapsed returns 1.
    return (scaled + rate.numerator - 1) / rate.numerator;
}

int32_t PlaybackLead(double decodeMs, const FrameRate& rate) {
    if (!rate.Valid() || !(decodeMs > 0)) return 0;
    const double frameMs = 1000.0 * static_cast<double>(rate.denominator) / static_cast<double>(rate.numerator);
    // One frame time to spare: the frame has to be drawn too.
    const double frames = std::ceil(std::min(decodeMs, 60000.0) / frameMs) + 1;
    return static_cast<int32_t>(frames);
}

int32_t PlaybackStartFrame(int32_t current, int32_t rangeIn, int32_t rangeOut) {
    return current >= rangeIn && current <= rangeOut ? current : rangeIn;
}

int32_t PlaybackFrameAt(int32_t start, int32_t rangeIn, int32_t rangeOut, int64_t frameTime) {
    const int64_t length = std::max<int64_t>(1, int64_t{rangeOut} - rangeIn + 1);
    const int64_t offset = std::clamp<int64_t>(int64_t{start} - rangeIn, 0, length - 1);
    // Starting on 105 in the range 100..109, frame time 7 gives 100 + (5 + 7) % 10 = 102.
    return static_cast<int32_t>(rangeIn + (offset + std::max<int64_t>(0, frameTime)) % length);
}

int64_t NextLoopFrameTime(int32_t start, int32_t rangeIn, int32_t rangeOut, int64_t frameTime) {
    const int64_t length = std::max<int64_t>(1, int64_t{rangeOut} - rangeIn + 1);
    const int64_t offset = std::clamp<int64_t>(int64_t{start} - rangeIn, 0, length - 1);
    // In the same range, frame time 3 lies in the first loop, so the next loop begins at (8 / 10 +
    // 1) · 10 − 5 = 5, when frame 100 comes round.
    return ((offset + std::max<int64_t>(0, frameTime)) / length + 1) * length - offset;
}

void DroppedFrames::Reach(int64_t frameTime) {
    if (frameTime <= frameTime_) return;
    // Jumping from frame time 3 to 6 adds 2 for frame times 4 and 5, plus 1 more if frame time 3's
    // frame was never shown.
    dropped_ += (shown_ ? 0 : 1) + (frameTime - frameTime_ - 1);
    frameTime_ = frameTime;
    shown_ = false;
}

std::wstring PlayingStatusText(const std::wstring& rateLabel, int64_t dropped, bool soundMissing,
                               int32_t cachedPercent) {
    std::wstring text = L"Playing at " + rateLabel + L" fps";
    // Parts follow in the order sound, drops, cache. A negative cachedPercent leaves the cache
    // part out.
    if (soundMissing) text += L" \u2014 no sound device";
    if (dropped > 0) text += L" \u2014 " + std::to_wstring(dropped) + L" dropped";
    if (cachedPercent >= 0) text += L" \u2014 cached " + std::to_wstring(cachedPercent) + L"% of the range";
    return text;
}
