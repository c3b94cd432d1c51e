/*
 * Keeps frames in least-recently-used order within a byte budget. entries_ maps each index to its
 * frame, its size and its node in uses_, which lists indexes most recent first. bytes_ stays the
 * sum of the held frames' sizes through every insert, find and remove. MakeRoom drops frames from
 * the back of uses_, passing over kept ones unless it is allowed to drop them. Keep sets the range
 * that KeptInRange judges.
 */
#include "view/FrameCache.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "view/PlaybackCache.h"

FrameCache::Frame FrameCache::Find(int32_t index) {
    auto found = entries_.find(index);
    if (found == entries_.end()) return nullptr;
    // splice moves the node to the front without invalidating the iterator stored in the entry.
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.frame;
}

bool FrameCache::Insert(int32_t index, Frame frame) {
    // Removing first keeps a replaced frame from being counted twice; if the new frame then does
    // not fit, the index is left empty.
    Remove(index);
    if (!frame) return false;
    const size_t bytes = frame->Bytes();
    if (bytes > budget_ || !MakeRoom(bytes, IsKept(index))) return false;
    uses_.push_front(index);
    entries_[index] = Entry{std::move(frame), bytes, uses_.begin()};
    bytes_ += bytes;
    return true;
}

void FrameCache::Clear() {
    entries_.clear();
    uses_.clear();
    bytes_ = 0;
}

void FrameCache::SetBudget(size_t budgetBytes) {
    budget_ = budgetBytes;
    // A new budget may drop kept frames too.
    MakeRoom(0, true);
}

std::vector<int32_t> FrameCache::Indexes() const {
    std::vector<int32_t> indexes(uses_.begin(), uses_.end());
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void FrameCache::Keep(int32_t in, int32_t length, int32_t kept) {
    keepIn_ = in;
    // A negative length counts as 0, keeping nothing.
    keepLength_ = std::max(length, 0);
    kept_ = kept;
}

bool FrameCache::IsKept(int32_t index) const {
    return KeptInRange(index - keepIn_, keepLength_, kept_);
}

bool FrameCache::MakeRoom(size_t extra, bool keptToo) {
    const auto fits = [&] { return bytes_ + extra <= budget_; };
    if (fits()) return true;
    if (!keptToo) {
        // Nothing goes for a frame that would not fit after all.
        size_t keptBytes = 0;
        // With a budget of 100, kept frames of 70 and a frame of 40, the total would be 110, so
        // false is returned before anything is removed.
        for (const auto& entry : entries_) keptBytes += IsKept(entry.first) ? entry.second.bytes : 0;
        if (keptBytes + extra > budget_) return false;
    }
    // From the frame used longest ago towards the newest, passing kept ones;
    // removing a frame leaves the iterators to the others valid.
    auto newer = uses_.end();
    while (!fits() && newer != uses_.begin()) {
        const auto candidate = std::prev(newer);
        // A kept frame is stepped over: newer moves past it, and the next candidate is the one
        // before it.
        if (IsKept(*candidate)) {
            newer = candidate;
        } else {
            Remove(*candidate);
        }
    }
    if (fits()) return true;
    if (!keptToo) return false;
    while (!fits() && !uses_.empty()) Remove(uses_.back());
    return fits();
}

void FrameCache::Remove(int32_t index) {
    auto found = entries_.find(index);
    if (found == entries_.end()) return;
    bytes_ -= found->second.bytes;
    // The stored iterator lets the list node go without a search.
    uses_.erase(found->second.use);
    entries_.erase(found);
}
