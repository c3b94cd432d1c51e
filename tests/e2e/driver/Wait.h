#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace e2e {

// How long a test waits for a state the program reaches in a moment on a
// quiet machine. Generous on purpose: a wait ends as soon as its state holds,
// and a machine whose every core is busy runs Wine many times slower.
constexpr DWORD kStateTimeoutMs = 30000;

// Polls condition every intervalMs until it holds or timeoutMs has passed.
// Every wait in the driver goes through here, so a program that stops
// answering fails a test instead of hanging it.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD intervalMs = 10);

// The same, for a wait that must explain itself: on a timeout it prints, and
// keeps for LastWaitReport(), "waited N ms for <what>; saw <describe()>",
// describe() being read after the last try.
bool WaitUntil(const std::string& what, const std::function<bool()>& condition,
               const std::function<std::string()>& describe, DWORD timeoutMs, DWORD intervalMs = 10);

// The report of this thread's last named wait that timed out; empty when
// none has.
const std::string& LastWaitReport();

}  // namespace e2e
