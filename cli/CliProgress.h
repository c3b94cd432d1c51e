#pragma once
#include <cstdint>
#include <string>

#include "app/ProgressEstimate.h"

// Turns the export's progress calls into what the console shows. The job
// reports the same "frame=" value many times over (each read of FFmpeg's
// output goes over the earlier lines again), so only a rise counts.
class ProgressReport {
public:
    // terminal: one line redrawn in place, at most ten times a second;
    // otherwise one plain line each time the whole percent rises.
    explicit ProgressReport(bool terminal);

    // seconds: since the export began. Returns what to write now, often
    // nothing.
    std::wstring Update(int32_t done, int32_t total, double seconds);
    // What ends the report before the closing line: the updating line needs
    // its line end.
    std::wstring Finish() const;

    int32_t Done() const { return done_; }

private:
    bool terminal_;
    ProgressEstimator estimator_;
    int32_t done_ = -1;
    int32_t lastPercent_ = -1;
    double lastDraw_ = 0;
    bool drawn_ = false;
    size_t drawnLength_ = 0;
};
