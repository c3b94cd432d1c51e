/*
 * Runs a bounded producer-consumer queue. Workers claim positions in increasing order through
 * nextClaim_, decode them outside the lock and park each result in decoded_ under its position,
 * while Next hands them out strictly in order through nextTake_. A single mutex and condition
 * variable guard all of this state, and every change wakes all waiters. When no thread could be
 * started, Next decodes each position itself.
 */
#include "export/DecodeAhead.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

DecodeAhead::DecodeAhead(size_t count, Decode decode, unsigned workers, size_t ahead)
    : count_(count), ahead_(std::max<size_t>(ahead, 1)), decode_(std::move(decode)) {
    // At least one worker is asked for, and ahead_ is at least 1, so position nextTake_ can always
    // be claimed.
    for (unsigned i = 0; i < std::max(workers, 1u); ++i) {
        try {
            workers_.emplace_back(&DecodeAhead::Work, this);
        } catch (const std::system_error&) {
            // A thread that cannot start ends the loop; the threads already running share every
            // position.
            break;
        }
    }
    // Not even one thread: the positions are decoded by Next itself.
}

DecodeAhead::~DecodeAhead() {
    Stop();
    // Stop must come first: otherwise a worker waiting for room would never return and join would
    // block.
    for (std::thread& worker : workers_) worker.join();
}

void DecodeAhead::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

// Clamps to 1..4: for example, 0 cores gives 1 and 8 gives 4.
unsigned DecodeAhead::WorkersFor(unsigned cores) { return std::min(std::max(cores, 1u), 4u); }

namespace {

// Only bad_alloc becomes a picture with a problem; any other exception from decode propagates.
ExrPicture DecodeSafely(const DecodeAhead::Decode& decode, size_t position) {
    try {
        return decode(position);
    } catch (const std::bad_alloc&) {
        ExrPicture picture;
        picture.problem = L"not enough memory to decode it";
        return picture;
    }
}

}  // namespace

void DecodeAhead::Work() {
    for (;;) {
        size_t position = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // With ahead 2 and nextTake_ 5, a worker claims 5 and 6, then waits until Next takes
            // 5.
            changed_.wait(lock, [this] {
                return stopped_ || nextClaim_ >= count_ || nextClaim_ < nextTake_ + ahead_;
            });
            if (stopped_ || nextClaim_ >= count_) return;
            position = nextClaim_++;
        }
        ExrPicture picture = DecodeSafely(decode_, position);
        std::lock_guard<std::mutex> lock(mutex_);
        decoded_.emplace(position, std::move(picture));
        changed_.notify_all();
    }
}

bool DecodeAhead::Next(ExrPicture& picture) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_ || nextTake_ >= count_) return false;
    if (workers_.empty()) {
        const size_t position = nextTake_++;
        lock.unlock();
        picture = DecodeSafely(decode_, position);
        return true;
    }
    // Claims run in order within the window, so nextTake_ is always claimed or claimable and this
    // wait ends.
    changed_.wait(lock, [this] { return stopped_ || decoded_.count(nextTake_) > 0; });
    if (stopped_) return false;
    auto found = decoded_.find(nextTake_);
    picture = std::move(found->second);
    decoded_.erase(found);
    ++nextTake_;
    // Taking a picture moves the window, so this wakes workers waiting for room.
    changed_.notify_all();
    return true;
}
