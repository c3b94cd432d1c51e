/*
 * Finds frame files of 0 bytes and takes them out of a sequence. EmptyFileFlags stats packed names
 * in chunks handed out by a shared atomic counter, on the calling thread plus helpers when there
 * are enough names. LeaveOutEmptyFrames asks only about the first frame and the export span's
 * frames, then compacts the paths, numbers and known-real flags together. It repeats, because
 * removing frames moves the span onto frames that were not asked yet.
 */
#include "posix/EmptyFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "export/ExportFrames.h"
#include "posix/NativePath.h"
#include "sequence/ImageProbe.h"

namespace {

// Below this many names one thread is quicker than starting others.
const size_t kNamesPerThread = 2048;
// Round trips in flight at once; more threads than cores, as they mostly wait.
const size_t kMostThreads = 16;
// Names a thread takes at a time.
const size_t kChunk = 256;

// fstatat with flag 0 follows symlinks; a missing or unreadable name counts as not empty, so only
// a provable 0-byte regular file is flagged.
bool IsEmptyFile(int folderFd, const std::string& name) {
    struct stat status;
    return fstatat(folderFd, name.c_str(), &status, 0) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

}  // namespace

std::vector<uint8_t> EmptyFileFlags(int folderFd, const std::string& names, const std::vector<uint32_t>& offsets,
                                    const std::vector<uint32_t>& lengths) {
    const size_t count = offsets.size();
    // One flag per offset; lengths must have at least as many entries as offsets.
    std::vector<uint8_t> empty(count, 0);
    std::atomic<size_t> next{0};
    const auto work = [&] {
        std::string name;
        for (;;) {
            // fetch_add hands each thread a range of kChunk indexes that no other thread gets, so
            // each flag is written by one thread only; the counter may run past count, which just
            // ends that thread.
            const size_t first = next.fetch_add(kChunk);
            if (first >= count) return;
            for (size_t i = first; i < std::min(count, first + kChunk); ++i) {
                name.assign(names, offsets[i], lengths[i]);
                empty[i] = IsEmptyFile(folderFd, name) ? 1 : 0;
            }
        }
    };
    // Example: 10000 names give min(16, 10000/2048) = 4 threads, the caller plus 3 helpers; under
    // 4096 names this is 0 or 1, no helper starts and the caller does it all.
    const size_t threads = std::min(kMostThreads, count / kNamesPerThread);
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
    return empty;
}

void LeaveOutEmptyFrames(SequenceRecord& sequence, const ExportOptions& options) {
    // A chosen-file list is left alone, and so is an empty or unloaded sequence.
    if (!sequence.loaded || sequence.explicitList || sequence.framePaths.empty()) return;
    const std::wstring firstPath = sequence.framePaths.front();
    // Beside each frame: already known to be a real one.
    std::vector<uint8_t> real(sequence.framePaths.size(), 0);
    for (;;) {
        // Worked out again each round, since removals shift the indexes the span covers.
        const ExportSpan span = ExportSpanOf(sequence, options);
        std::vector<size_t> asked;
        // The first frame is always asked, inside the span or not; the loop below then starts at 1
        // so it is not asked twice.
        if (!real[0]) asked.push_back(0);
        for (int32_t i = std::max(span.firstIndex, 1); i <= span.lastIndex; ++i) {
            if (!real[static_cast<size_t>(i)]) asked.push_back(static_cast<size_t>(i));
        }
        // Done once the first frame and every frame of the span are known to be real.
        if (asked.empty()) break;

        std::string names;
        std::vector<uint32_t> offsets;
        std::vector<uint32_t> lengths;
        for (size_t i : asked) {
            const std::string path = NativeFromWide(sequence.framePaths[i]);
            offsets.push_back(static_cast<uint32_t>(names.size()));
            lengths.push_back(static_cast<uint32_t>(path.size()));
            names += path;
        }
        // AT_FDCWD: the paths are used as they stand, full or relative to the current folder.
        const std::vector<uint8_t> empty = EmptyFileFlags(AT_FDCWD, names, offsets, lengths);
        std::vector<uint8_t> leaveOut(sequence.framePaths.size(), 0);
        // Each asked frame lands in exactly one of the two: leaveOut when empty, real otherwise.
        for (size_t k = 0; k < asked.size(); ++k) (empty[k] ? leaveOut : real)[asked[k]] = 1;

        // Stable compaction in place; numbers move only when they run beside the paths one for
        // one, and real moves too so its flags stay with their frames.
        size_t kept = 0;
        const bool numbered = sequence.frameNumbers.size() == sequence.framePaths.size();
        for (size_t i = 0; i < sequence.framePaths.size(); ++i) {
            if (leaveOut[i]) continue;
            if (kept != i) {
                sequence.framePaths[kept] = std::move(sequence.framePaths[i]);
                if (numbered) sequence.frameNumbers[kept] = sequence.frameNumbers[i];
                real[kept] = real[i];
            }
            ++kept;
        }
        sequence.framePaths.resize(kept);
        if (numbered) sequence.frameNumbers.resize(kept);
        real.resize(kept);
        sequence.frameCount = static_cast<int32_t>(kept);
        // Nothing left: the sequence is marked not loaded and its size is not probed.
        if (kept == 0) {
            sequence.loaded = false;
            return;
        }
    }
    // The size detection probed was that of an empty file.
    if (sequence.framePaths.front() != firstPath) {
        // Zeroed first, so a failing probe leaves the size unknown rather than the old one.
        sequence.imageWidth = 0;
        sequence.imageHeight = 0;
        ProbeImageSize(sequence.framePaths.front(), sequence.imageWidth, sequence.imageHeight);
    }
}
