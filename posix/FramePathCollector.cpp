#include "posix/FramePathCollector.h"

#include <cwchar>
#include <system_error>
#include <utility>

#include "posix/NativePath.h"
#include "posix/PathParts.h"

namespace {

// Large enough that a folder of a few hundred frames stays on one thread.
const size_t kBatchSize = 4096;

bool IsAscii(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    }
    return true;
}

// The positions of numbers in ascending order of their values (equal values
// in the order they came): a stable LSD radix sort of (number, position)
// pairs, linear however many frames, with the passes over bytes that every
// number shares left out - a folder of time stamps shares most of them.
std::vector<uint32_t> OrderByNumber(const std::vector<int64_t>& numbers) {
    struct Keyed {
        uint64_t key;
        uint32_t position;
    };
    std::vector<Keyed> keys(numbers.size());
    uint64_t differing = 0;
    const uint64_t signBit = uint64_t{1} << 63;
    for (uint32_t i = 0; i < keys.size(); ++i) {
        // The sign bit flipped: a negative number (never from a name) sorts first.
        const uint64_t value = static_cast<uint64_t>(numbers[i]) ^ signBit;
        differing |= value ^ (static_cast<uint64_t>(numbers[0]) ^ signBit);
        keys[i] = {value, i};
    }
    std::vector<Keyed> sorted(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        if (((differing >> shift) & 0xFFu) == 0) continue;
        size_t count[257] = {};
        for (const Keyed& keyed : keys) ++count[((keyed.key >> shift) & 0xFFu) + 1];
        for (int d = 0; d < 256; ++d) count[d + 1] += count[d];
        for (const Keyed& keyed : keys) sorted[count[(keyed.key >> shift) & 0xFFu]++] = keyed;
        keys.swap(sorted);
    }
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].position;
    return order;
}

// Puts items into the given order in place, following each cycle of the
// permutation; moves of strings are pointer swaps and nothing is allocated.
void ApplyOrder(std::vector<std::wstring>& items, std::vector<uint32_t> order) {
    for (size_t start = 0; start < order.size(); ++start) {
        size_t current = start;
        while (order[current] != start) {
            const size_t next = order[current];
            std::swap(items[current], items[next]);
            order[current] = static_cast<uint32_t>(current);
            current = next;
        }
        order[current] = static_cast<uint32_t>(current);
    }
}

}  // namespace

FramePathCollector::FramePathCollector(const std::wstring& folder) : head_(JoinPath(folder, L"")) {}

FramePathCollector::~FramePathCollector() { StopHelper(); }

void FramePathCollector::Add(int64_t number, const char* name, size_t length) {
    current_.found.push_back({number, static_cast<uint32_t>(current_.names.size()), static_cast<uint32_t>(length)});
    current_.names.append(name, length);
    if (current_.found.size() < kBatchSize) return;
    Hand(std::move(current_));
    current_ = Batch();
}

void FramePathCollector::Hand(Batch batch) {
    if (!helper_.joinable()) {
        try {
            helper_ = std::thread(&FramePathCollector::BuildHandedBatches, this);
        } catch (const std::system_error&) {
            Build(batch);  // no thread to be had: the same work, in line
            return;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(std::move(batch));
    }
    handed_.notify_one();
}

void FramePathCollector::Build(const Batch& batch) {
    for (const Found& found : batch.found) {
        const char* name = batch.names.data() + found.offset;
        if (IsAscii(name, found.length)) {
            // Sized once and filled in place: most names are plain ASCII.
            std::wstring path(head_.size() + found.length, L'\0');
            std::wmemcpy(&path[0], head_.data(), head_.size());
            for (uint32_t i = 0; i < found.length; ++i) path[head_.size() + i] = static_cast<unsigned char>(name[i]);
            paths_.push_back(std::move(path));
        } else {
            paths_.push_back(head_ + WideFromNative(name, found.length));
        }
        numbers_.push_back(found.number);
    }
}

void FramePathCollector::BuildHandedBatches() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            handed_.wait(lock, [this] { return listingDone_ || !queue_.empty(); });
            if (queue_.empty()) return;
            batch = std::move(queue_.front());
            queue_.pop_front();
        }
        Build(batch);
    }
}

void FramePathCollector::StopHelper() {
    if (!helper_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        listingDone_ = true;
    }
    handed_.notify_one();
    helper_.join();
}

FramePathCollector::Frames FramePathCollector::Finish() {
    if (helper_.joinable()) {
        // The last, partial batch goes the same way, so paths stay in order of
        // arrival (the sort below does not care, but the paths have one writer).
        Hand(std::move(current_));
        StopHelper();
    } else {
        Build(current_);
    }
    current_ = Batch();

    Frames frames;
    const std::vector<uint32_t> order = OrderByNumber(numbers_);
    if (!order.empty()) {
        frames.firstNumber = numbers_[order.front()];
        frames.lastNumber = numbers_[order.back()];
    }
    frames.numbers.reserve(order.size());
    for (uint32_t index : order) frames.numbers.push_back(numbers_[index]);
    ApplyOrder(paths_, order);
    frames.paths = std::move(paths_);
    paths_.clear();
    numbers_.clear();
    return frames;
}
