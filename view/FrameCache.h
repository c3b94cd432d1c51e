#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "view/PreviewPixels.h"

// Frames already scaled for the panel, by frame index, held within a byte
// budget: inserting past it drops the frames used longest ago first. Frames
// of a range being played can be kept: they go only when nothing else is
// left to drop, and a frame that is not kept never pushes one out. Used on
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
    // longest ago until the total fits the budget, kept ones last. A frame
    // larger than the whole budget is not held, nor one that is not kept
    // when only kept frames could make room for it; false then.
    bool Insert(int32_t index, Frame frame);
    // Frames in..in+length-1 for which KeptInRange holds (kept of them) are
    // kept from now on; a length of 0 keeps none.
    void Keep(int32_t in, int32_t length, int32_t kept);
    bool IsKept(int32_t index) const;
    void Clear();
    // A new budget; frames used longest ago go until the total fits it.
    void SetBudget(size_t budgetBytes);

    // The indexes held, in increasing order.
    std::vector<int32_t> Indexes() const;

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
    // Drops frames used longest ago, those not kept first, until extra more
    // bytes fit the budget; false when only kept frames are left to drop and
    // keptToo is false.
    bool MakeRoom(size_t extra, bool keptToo);

    size_t budget_;
    size_t bytes_ = 0;
    int32_t keepIn_ = 0, keepLength_ = 0, kept_ = 0;
    std::list<int32_t> uses_;  // most recently used first
    std::unordered_map<int32_t, Entry> entries_;
};
