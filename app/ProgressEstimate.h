#pragma once
#include <cstdint>
#include <deque>
#include <string>

// Encode speed and time left of a running export, shared by the window's
// status line and the command-line tool's progress line. The caller names the
// moment of each report in seconds on a clock of its own; nothing here reads a
// clock, so a table of timed reports gives the same answer every time.

struct ProgressEstimate {
    bool known = false;          // false until enough progress has been seen
    double framesPerSecond = 0;  // over the last few seconds
    double secondsLeft = 0;      // for the frames still to encode at that speed
};

class ProgressEstimator {
public:
    // The speed is a moving average over windowSeconds (the span from the
    // newest report back to the report at or before that far back; the
    // oldest report while there is less history). There is no estimate until
    // the reports span settleSeconds: the first reports mostly measure FFmpeg
    // starting up.
    ProgressEstimator(double windowSeconds, double settleSeconds)
        : windowSeconds_(windowSeconds), settleSeconds_(settleSeconds) {}

    // done frames encoded at seconds. A report older than the last one, or
    // with fewer frames, is ignored: neither the clock nor the count goes back.
    void Add(double seconds, int32_t done);
    ProgressEstimate Estimate(int32_t total) const;

private:
    struct Report {
        double seconds;
        int32_t done;
    };
    double windowSeconds_;
    double settleSeconds_;
    double firstSeconds_ = 0;
    std::deque<Report> reports_;
};

// How far back the speed looks (both front ends), and how much progress the
// main window's status line waits for before it shows a speed.
constexpr double kProgressWindowSeconds = 5.0;
constexpr double kStatusLineSettleSeconds = 2.0;

// "1:02", "12:34", "1:02:03"; seconds rounded to the nearest, nothing below
// 0; "--:--" for a time that cannot be told.
std::wstring ClockText(double seconds);
// "12.3": one decimal, whatever the locale's decimal point.
std::wstring FramesPerSecondText(double framesPerSecond);
