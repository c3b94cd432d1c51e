#include "app/ProgressEstimate.h"

#include <cmath>

void ProgressEstimator::Add(double seconds, int32_t done) {
    if (!std::isfinite(seconds)) return;
    if (!reports_.empty() && (seconds < reports_.back().seconds || done < reports_.back().done)) return;
    if (reports_.empty()) firstSeconds_ = seconds;
    reports_.push_back(Report{seconds, done});
    // Keep one report at or before the start of the window: the speed is
    // measured from there.
    const double windowStart = seconds - windowSeconds_;
    while (reports_.size() > 2 && reports_[1].seconds <= windowStart) reports_.pop_front();
}

ProgressEstimate ProgressEstimator::Estimate(int32_t total) const {
    ProgressEstimate estimate;
    if (reports_.size() < 2) return estimate;
    const Report& from = reports_.front();
    const Report& to = reports_.back();
    if (to.seconds - firstSeconds_ < settleSeconds_) return estimate;
    const double seconds = to.seconds - from.seconds;
    const double frames = static_cast<double>(to.done) - from.done;
    // Nothing encoded over the whole window: no speed anyone could use.
    if (!(seconds > 0) || !(frames > 0)) return estimate;
    estimate.known = true;
    estimate.framesPerSecond = frames / seconds;
    estimate.secondsLeft = total > to.done ? (static_cast<double>(total) - to.done) / estimate.framesPerSecond : 0;
    return estimate;
}

namespace {
std::wstring TwoDigits(long long value) { return (value < 10 ? L"0" : L"") + std::to_wstring(value); }
}  // namespace

std::wstring ClockText(double seconds) {
    // Beyond 10,000 hours a time left says nothing anyone could use.
    if (!std::isfinite(seconds) || seconds >= 36000000.0) return L"--:--";
    const long long whole = seconds > 0 ? std::llround(seconds) : 0;
    const long long hours = whole / 3600;
    const long long minutes = whole / 60 % 60;
    const long long rest = whole % 60;
    if (hours > 0) return std::to_wstring(hours) + L":" + TwoDigits(minutes) + L":" + TwoDigits(rest);
    return std::to_wstring(minutes) + L":" + TwoDigits(rest);
}

std::wstring FramesPerSecondText(double framesPerSecond) {
    // Written by hand: the decimal point must not follow a locale.
    const long long tenths = std::llround(framesPerSecond * 10);
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(tenths % 10);
}
