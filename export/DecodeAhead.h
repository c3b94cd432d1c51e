#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "view/ExrPicture.h"

// Decodes the pictures of positions 0 ... count - 1 on worker threads, ahead
// of the one who takes them in order. Bounded: no worker starts a position
// more than `ahead` past the next one to be taken, so a 4K sequence (66 MB a
// picture at 16 bits a channel) never holds more than a few in memory.
class DecodeAhead {
public:
    using Decode = std::function<ExrPicture(size_t position)>;

    DecodeAhead(size_t count, Decode decode, unsigned workers, size_t ahead);
    // Stops and waits for the workers (each finishes the picture it is on).
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // The picture of the next position, waiting for it; false once every
    // position was taken or Stop was called.
    bool Next(ExrPicture& picture);
    // Wakes every wait: Next returns false from now on. Any thread may call it.
    void Stop();

    // The workers for a machine: every core but none past four (a frame
    // decodes on one core; FFmpeg needs its share to encode).
    static unsigned WorkersFor(unsigned cores);

private:
    void Work();

    const size_t count_;
    const size_t ahead_;
    Decode decode_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t nextClaim_ = 0;
    size_t nextTake_ = 0;
    bool stopped_ = false;
    std::map<size_t, ExrPicture> decoded_;
    std::vector<std::thread> workers_;
};
