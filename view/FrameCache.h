#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "view/PreviewPixels.h"

// Frames already scaled for the panel, by frame index, held within a byte
// budget: inserting past it drops the frames used longest ago first. Used on
// the window's thread only.
class FrameCache {
public:
    using Frame = std::shared_ptr<const PreviewPixels>;

    explicit FrameCache(size_t budgetBytes) : budget_(budgetBytes) {}

    // The frame, counted as used now; null when it is not held.
    Frame Find(int32_t index);
    // Whether the frame is held, without counting it as used.
    bool Contains(int32_t index) const { return entries_.count(index) != 0; }
    // Holds frame (replacing one of the same index), then drops frames used
    // longest ago until the total fits the budget. A frame larger than the
    // whole budget is not held; false then.
    bool Insert(int32_t index, Frame frame);
    void Clear();
    // A new budget; frames used longest ago go until the total fits it.
    void SetBudget(size_t budgetBytes);

    size_t Bytes() const { return bytes_; }
    size_t Count() const { return entries_.size(); }
    size_t Budget() const { return budget_; }

private:
    struct Entry {
        Frame frame;
        size_t bytes = 0;
        std::list<int32_t>::iterator use;
    };
    void Remove(int32_t index);

    size_t budget_;
    size_t bytes_ = 0;
    std::list<int32_t> uses_;  // most recently used first
    std::unordered_map<int32_t, Entry> entries_;
};
