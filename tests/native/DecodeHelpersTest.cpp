// The helper threads that share a frame's decode: a caller gets its work
// back done, with no helper still inside it (the work's state lives on the
// caller's stack).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "view/DecodeHelpers.h"

namespace {

TEST(DecodeHelpers, EveryRunHasEndedWhenTheCallerReturns) {
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: there are no helpers";
    const std::thread::id caller = std::this_thread::get_id();
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> running{0}, next{0}, done{0};
        std::atomic<bool> callerDone{false};
        ShareWithHelpers([&] {
            ++running;
            if (std::this_thread::get_id() == caller) {
                // Stays until a helper has joined, then leaves it all the
                // work, which it starts only once the caller's run is over.
                while (running.load() < 2) std::this_thread::yield();
                callerDone = true;
            } else {
                while (!callerDone.load()) std::this_thread::yield();
                for (int i; (i = next++) < 100000;) ++done;
            }
            --running;
        });
        EXPECT_EQ(running.load(), 0);
        EXPECT_EQ(done.load(), 100000);
    }
}

}  // namespace
