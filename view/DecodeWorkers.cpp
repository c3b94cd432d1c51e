#include "view/DecodeWorkers.h"

#include <algorithm>
#include <chrono>

#include "view/FrameDecodeCommand.h"
#include "view/FrameScratch.h"

namespace {

// Longer than the pause between two frames of playback or two steps of a
// key held down, short enough that an idle window soon holds no more than
// its frames: then the memory kept for the next frame goes back, and the
// threads end (under Wine each holds about a megabyte of stack).
constexpr std::chrono::milliseconds kKeepScratchWhileIdle{1000};

}  // namespace

void DecodeWorkers::Start(HWND notify, UINT message, int threadCount) {
    if (threadCount_ > 0) return;
    notify_ = notify;
    message_ = message;
    stopping_ = false;
    stopAll_ = false;
    threadCount_ = threadCount;
}

void DecodeWorkers::StartMissingThreads() {
    std::vector<std::unique_ptr<Worker>> ended;
    size_t live = 0;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (auto& worker : threads_) {
            if (worker->ended) {
                ended.push_back(std::move(worker));
            } else {
                ++live;
            }
        }
        threads_.erase(std::remove(threads_.begin(), threads_.end(), nullptr), threads_.end());
    }
    // They have returned, or are about to.
    for (auto& worker : ended) worker->thread.join();
    for (; live < static_cast<size_t>(threadCount_); ++live) {
        auto worker = std::make_unique<Worker>();
        Worker* self = worker.get();
        std::lock_guard<std::mutex> guard(lock_);
        worker->thread = std::thread([this, self] { Run(self); });
        threads_.push_back(std::move(worker));
    }
}

void DecodeWorkers::Stop() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = true;
        jobs_.clear();
    }
    stopAll_ = true;
    wake_.notify_all();
    for (auto& worker : threads_) worker->thread.join();
    threads_.clear();
    threadCount_ = 0;
    ReleaseScratch();
    std::lock_guard<std::mutex> guard(lock_);
    results_.clear();
    working_.clear();
    notified_ = false;
}

bool DecodeWorkers::Busy(uint64_t generation, int32_t index) const {
    auto same = [&](uint64_t g, int32_t i) { return g == generation && i == index; };
    for (const DecodeJob& job : working_)
        if (same(job.generation, job.index)) return true;
    for (const DecodeResult& result : results_)
        if (same(result.generation, result.index)) return true;
    return false;
}

void DecodeWorkers::Replace(std::vector<DecodeJob> jobs, uint64_t current) {
    generation_ = current;
    bool work = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        jobs_.clear();
        for (DecodeJob& job : jobs) {
            if (!Busy(job.generation, job.index)) jobs_.push_back(std::move(job));
        }
        work = !jobs_.empty();
    }
    if (threadCount_ > 0 && work) StartMissingThreads();
    wake_.notify_all();
}

std::vector<DecodeResult> DecodeWorkers::TakeResults() {
    std::lock_guard<std::mutex> guard(lock_);
    notified_ = false;
    std::vector<DecodeResult> taken;
    taken.swap(results_);
    return taken;
}

void DecodeWorkers::Run(Worker* self) {
    for (;;) {
        // The job at the front, and while frames go to FFmpeg the jobs for
        // the frames right after it: one run decodes them all.
        std::vector<DecodeJob> batch;
        {
            std::unique_lock<std::mutex> guard(lock_);
            const auto workToDo = [this] { return stopping_ || !jobs_.empty(); };
            // Decoding has stopped for a while (the user looks at a frame):
            // the memory kept for the next frame goes back, and this thread
            // ends; work coming later starts another.
            if (!wake_.wait_for(guard, kKeepScratchWhileIdle, workToDo)) {
                self->ended = true;
                guard.unlock();
                ReleaseScratch();
                return;
            }
            if (stopping_) return;
            do {
                batch.push_back(std::move(jobs_.front()));
                jobs_.pop_front();
                working_.push_back(batch.back());
            } while (encoderRuns_.load() && DecodesThroughEncoder(batch.front().request.framePath) &&
                     batch.size() < kEncoderBatch &&
                     !jobs_.empty() && jobs_.front().generation == batch.back().generation &&
                     jobs_.front().index == batch.back().index + 1);
        }
        // Skipped when the panel moved on to another generation meanwhile (a
        // new sequence, size or backing): its frames would be thrown away.
        std::vector<PreviewDecoded> frames(batch.size());
        const ULONGLONG started = GetTickCount64();
        if (batch.front().generation == generation_.load() && !stopAll_.load()) {
            std::vector<PreviewDecodeRequest> requests;
            for (const DecodeJob& job : batch) requests.push_back(job.request);
            frames = DecodePreviewFrames(requests, stopAll_);
            encoderRuns_ = std::any_of(frames.begin(), frames.end(),
                                       [](const PreviewDecoded& frame) { return frame.throughEncoder; });
        }
        // How long the first frame of the run took to arrive: what playback has to plan for.
        const double decodeMs = static_cast<double>(GetTickCount64() - started);
        bool post = false;
        {
            std::lock_guard<std::mutex> guard(lock_);
            for (size_t i = 0; i < batch.size(); ++i) {
                const DecodeJob& job = batch[i];
                auto under = std::find_if(working_.begin(), working_.end(), [&](const DecodeJob& other) {
                    return other.generation == job.generation && other.index == job.index;
                });
                if (under != working_.end()) working_.erase(under);
                if (stopping_ || job.generation != generation_.load()) continue;
                results_.push_back(DecodeResult{job.generation, job.index, std::move(frames[i].pixels),
                                                std::move(frames[i].problem), decodeMs});
                post = !notified_ || post;
                notified_ = true;
            }
            if (stopping_) return;
        }
        // Only posting: a worker never calls into a window.
        if (post && !PostMessageW(notify_, message_, 0, 0)) {
            std::lock_guard<std::mutex> guard(lock_);
            notified_ = false;
        }
    }
}
