#pragma once
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "view/PreviewDecoder.h"

// Frames for FFmpeg decoded in one run: enough to spread the start of the
// process over several frames, few enough that the first arrives soon.
constexpr size_t kEncoderBatch = 6;

// A frame to decode for the panel. generation names the state of the panel
// (sequence, size, backing) the job was made for.
struct DecodeJob {
    uint64_t generation = 0;
    int32_t index = 0;
    PreviewDecodeRequest request;
};

struct DecodeResult {
    uint64_t generation = 0;
    int32_t index = 0;
    std::shared_ptr<const PreviewPixels> pixels;  // null: the frame cannot be shown
    std::wstring problem;                          // then why, in a few words
    double decodeMs = 0;                           // how long its decode (or its run of decodes) took
};

// Threads that decode frames ahead of the window. They never touch a window:
// finished frames wait here, and the window is told with one posted message
// to collect them, so nothing is lost or leaked in a message queue.
class DecodeWorkers {
public:
    DecodeWorkers() = default;
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;
    ~DecodeWorkers() { Stop(); }

    // notify receives message whenever finished frames are waiting. The
    // threads start when there is work, and end after a while without.
    void Start(HWND notify, UINT message, int threadCount);
    // Ends every decode under way (an FFmpeg run is stopped) and joins the threads.
    void Stop();
    bool Running() const { return threadCount_ > 0; }

    // The jobs waiting, most wanted first, replaced as a whole; jobs already
    // being decoded, or decoded and not yet collected, are not queued again.
    // Waiting work of other generations than current is skipped.
    void Replace(std::vector<DecodeJob> jobs, uint64_t current);
    std::vector<DecodeResult> TakeResults();

private:
    struct Worker {
        std::thread thread;
        bool ended = false;  // under lock_: it has no more work and returns
    };
    void Run(Worker* self);
    // As many threads as asked for at Start, those that ended joined.
    void StartMissingThreads();
    bool Busy(uint64_t generation, int32_t index) const;  // under lock_

    HWND notify_ = nullptr;
    UINT message_ = 0;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<DecodeJob> jobs_;
    std::vector<DecodeJob> working_;  // generation and index of each decode under way
    std::vector<DecodeResult> results_;
    bool notified_ = false;
    bool stopping_ = false;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> stopAll_{false};
    // Whether the last frames went to FFmpeg: the reader here declined them,
    // and the frames after them are handed to FFmpeg in runs.
    std::atomic<bool> encoderRuns_{false};
    int threadCount_ = 0;
    std::vector<std::unique_ptr<Worker>> threads_;  // changed on the caller's thread, under lock_
};
