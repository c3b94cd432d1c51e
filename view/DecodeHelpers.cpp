#include "view/DecodeHelpers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Offer {
    const std::function<void()>* work;
    int running = 0;
};

class Helpers {
public:
    Helpers() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned h = 1; h < std::min(cores, 4u); ++h) std::thread([this] { Loop(); }).detach();
    }

    void Share(const std::function<void()>& work) {
        Offer offer{&work};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            offers_.push_back(&offer);
        }
        offered_.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex_);
        offers_.erase(std::remove(offers_.begin(), offers_.end(), &offer), offers_.end());
        finished_.wait(lock, [&] { return offer.running == 0; });
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            offered_.wait(lock, [&] { return !offers_.empty(); });
            // The oldest offer first; it stays on offer for the other helpers
            // until its caller is done with it.
            Offer* offer = offers_.front();
            offers_.pop_front();
            offers_.push_back(offer);
            ++offer->running;
            lock.unlock();
            (*offer->work)();
            lock.lock();
            --offer->running;
            // Taken once by each helper at most: its run ends only when
            // nothing is left to take.
            offers_.erase(std::remove(offers_.begin(), offers_.end(), offer), offers_.end());
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable offered_, finished_;
    std::deque<Offer*> offers_;
};

}  // namespace

void ShareWithHelpers(const std::function<void()>& work) {
    // Never destroyed: the helpers wait on it until the process ends.
    static Helpers* const helpers = new Helpers;
    helpers->Share(work);
}
