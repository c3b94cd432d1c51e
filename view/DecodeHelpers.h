#pragma once
#include <functional>

// Threads that lend a hand with one frame's decode when they have nothing
// else to do. They are started once, on first use, and kept: starting a
// thread for every frame costs milliseconds under Wine, and the preview
// already decodes two frames at once on its own workers, so helpers of
// their own for each frame would only crowd the cores. Safe on any thread.

// Runs work on the calling thread and, at the same time, on each helper
// that is idle now or becomes idle before the caller's run ends (at most
// one fewer than the machine's cores, and at most 3); returns once every
// run has returned. work must share its task out itself (e.g. take items
// from an atomic counter), so that it is done whoever joins.
void ShareWithHelpers(const std::function<void()>& work);
