#include "cli/CliProgress.h"

#include "app/WindowTexts.h"
#include "cli/CliTexts.h"

namespace {
// A speed read over the first half second mostly measures FFmpeg starting up.
const double kSpeedSettleSeconds = 0.5;
const double kRedrawSeconds = 0.1;
}  // namespace

ProgressReport::ProgressReport(bool terminal)
    : terminal_(terminal), estimator_(kProgressWindowSeconds, kSpeedSettleSeconds) {
    // The export begins with nothing done; the speed counts from there.
    estimator_.Add(0, 0);
}

std::wstring ProgressReport::Update(int32_t done, int32_t total, double seconds) {
    if (done <= done_) return L"";
    done_ = done;
    estimator_.Add(seconds, done);

    if (!terminal_) {
        const int32_t percent = ProgressPercent(done, total);
        if (percent <= lastPercent_) return L"";
        lastPercent_ = percent;
        return PlainProgressLine(done, total) + L"\n";
    }

    const bool last = total > 0 && done >= total;
    if (drawn_ && !last && seconds - lastDraw_ < kRedrawSeconds) return L"";
    // An unknown estimate has no speed, so the line leaves it out.
    const ProgressEstimate estimate = estimator_.Estimate(total);
    const std::wstring line = TerminalProgressLine(done, total, estimate.framesPerSecond, estimate.secondsLeft);
    // Blanks over whatever a longer line before left behind.
    std::wstring text = L"\r" + line;
    if (line.size() < drawnLength_) text.append(drawnLength_ - line.size(), L' ');
    drawn_ = true;
    drawnLength_ = line.size();
    lastDraw_ = seconds;
    return text;
}

std::wstring ProgressReport::Finish() const { return drawn_ ? L"\n" : L""; }
