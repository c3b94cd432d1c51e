#include "view/FrameCache.h"

#include <utility>

FrameCache::Frame FrameCache::Find(int32_t index) {
    auto found = entries_.find(index);
    if (found == entries_.end()) return nullptr;
    uses_.splice(uses_.begin(), uses_, found->second.use);
    return found->second.frame;
}

bool FrameCache::Insert(int32_t index, Frame frame) {
    Remove(index);
    if (!frame) return false;
    const size_t bytes = frame->Bytes();
    if (bytes > budget_) return false;
    uses_.push_front(index);
    entries_[index] = Entry{std::move(frame), bytes, uses_.begin()};
    bytes_ += bytes;
    while (bytes_ > budget_ && !uses_.empty()) Remove(uses_.back());
    return true;
}

void FrameCache::Clear() {
    entries_.clear();
    uses_.clear();
    bytes_ = 0;
}

void FrameCache::SetBudget(size_t budgetBytes) {
    budget_ = budgetBytes;
    while (bytes_ > budget_ && !uses_.empty()) Remove(uses_.back());
}

void FrameCache::Remove(int32_t index) {
    auto found = entries_.find(index);
    if (found == entries_.end()) return;
    bytes_ -= found->second.bytes;
    uses_.erase(found->second.use);
    entries_.erase(found);
}
