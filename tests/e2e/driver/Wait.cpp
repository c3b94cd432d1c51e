/*
 * Polls a condition until a deadline and, for a named wait that times out, prints why and keeps
 * the report. The report is kept per thread, so waits on different threads never overwrite each
 * other's.
 */
#include "driver/Wait.h"

#include <cstdio>

namespace e2e {

namespace {
thread_local std::string lastReport;
}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD intervalMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        // One last try after the deadline, so a state reached during the final sleep still counts;
        // with timeoutMs 0 the condition is checked twice.
        if (GetTickCount64() >= deadline) return condition();
        Sleep(intervalMs);
    }
}

bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
               const std::function<std::string()>& describe, DWORD timeoutMs, DWORD intervalMs) {
    if (WaitUntil(condition, timeoutMs, intervalMs)) return true;
    lastReport = "waited " + std::to_string(timeoutMs) + " ms for " + what + "; saw " +
                 (describe ? describe() : std::string("nothing to describe"));
    std::printf("%s\n", lastReport.c_str());
    std::fflush(stdout);
    return false;
}

const std::string& LastWaitReport() { return lastReport; }

}  // namespace e2e
