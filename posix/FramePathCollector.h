#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Turns the frames a folder listing finds (number and native name) into full
// wide paths ordered by number. Listing a large folder is mostly time spent in
// the kernel, and making 100,000 wide strings is mostly allocation, so once a
// folder proves large the strings are made on a helper thread while the
// listing goes on; a small folder never starts one.
class FramePathCollector {
public:
    explicit FramePathCollector(const std::wstring& folder);
    ~FramePathCollector();
    FramePathCollector(const FramePathCollector&) = delete;
    FramePathCollector& operator=(const FramePathCollector&) = delete;

    void Add(int64_t number, const char* name, size_t length);

    // The paths in number order (equal numbers in no particular order) and
    // the lowest and highest number; the collector is spent afterwards.
    struct Frames {
        std::vector<std::wstring> paths;
        std::vector<int64_t> numbers;  // of each path
        int64_t firstNumber = 0;
        int64_t lastNumber = 0;
    };
    Frames Finish();

private:
    struct Found {
        int64_t number;
        uint32_t offset;  // into the batch's names
        uint32_t length;
    };
    struct Batch {
        std::vector<Found> found;
        std::string names;
    };

    void Hand(Batch batch);
    void Build(const Batch& batch);
    void BuildHandedBatches();
    void StopHelper();

    std::wstring head_;  // the folder and its slash
    Batch current_;
    // Written by whichever thread builds, in the order the names came.
    std::vector<std::wstring> paths_;
    std::vector<int64_t> numbers_;

    std::thread helper_;
    std::mutex mutex_;
    std::condition_variable handed_;
    std::deque<Batch> queue_;
    bool listingDone_ = false;
};
