#pragma once
#include <windows.h>

#include <functional>

namespace e2e {

// Polls condition every intervalMs until it holds or timeoutMs has passed.
// Every wait in the driver goes through here, so a program that stops
// answering fails a test instead of hanging it.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs, DWORD intervalMs = 10);

}  // namespace e2e
