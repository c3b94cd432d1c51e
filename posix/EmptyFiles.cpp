#include "posix/EmptyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Below this many names one thread is quicker than starting others.
const size_t kNamesPerThread = 2048;
// Round trips in flight at once; more threads than cores, as they mostly wait.
const size_t kMostThreads = 16;
// Names a thread takes at a time.
const size_t kChunk = 256;

bool IsEmptyFile(int folderFd, const std::string& name) {
    struct stat status;
    return fstatat(folderFd, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

}  // namespace

std::vector<uint8_t> EmptyFileFlags(int folderFd, const std::string& names, const std::vector<uint32_t>& offsets,
                                    const std::vector<uint32_t>& lengths) {
    const size_t count = offsets.size();
    std::vector<uint8_t> empty(count, 0);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        std::string name;
        for (;;) {
            const size_t first = next.fetch_add(kChunk);
            if (first >= count) return;
            for (size_t i = first; i < std::min(count, first + kChunk); ++i) {
                name.assign(names, offsets[i], lengths[i]);
                empty[i] = IsEmptyFile(folderFd, name) ? 1 : 0;
            }
        }
    };
    const size_t threads = std::min(kMostThreads, count / kNamesPerThread);
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return empty;
}
