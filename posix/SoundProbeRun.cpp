#include "export/SoundProbeRun.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "posix/ChildProcess.h"
#include "posix/NativePath.h"
#include "posix/ScopedFd.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// As on Windows: a header is read in well under a second.
const milliseconds kProbeTimeout(10000);
const size_t kProbeOutputLimit = 256 * 1024;

// Reads until FFmpeg closes its output, the limit, or the deadline; false
// at the deadline.
bool ReadUntilClosed(int fd, std::string& output, Clock::time_point deadline) {
    char buffer[4096];
    while (output.size() < kProbeOutputLimit) {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return false;
        pollfd watch = {fd, POLLIN, 0};
        const int ready = poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR) return true;
        if (ready <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return true;
        output.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

SoundProbe ProbeSoundFile(const std::wstring& encoderPath, const std::wstring& soundPath) {
    std::vector<std::string> argv;
    for (const std::wstring& word : SoundProbeArguments(encoderPath, soundPath)) argv.push_back(NativeFromWide(word));
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return SoundProbeNotRun();
    ScopedFd readEnd(pipeEnds[0]);
    ScopedFd writeEnd(pipeEnds[1]);
    int error = 0;
    ChildProcess ffmpeg = ChildProcess::Start(argv, writeEnd.Get(), error);
    writeEnd.Close();
    if (!ffmpeg.Started()) return SoundProbeNotRun();
    std::string output;
    const bool closed = ReadUntilClosed(readEnd.Get(), output, Clock::now() + kProbeTimeout);
    readEnd.Close();
    if (!ffmpeg.WaitFor(closed ? milliseconds(2000) : milliseconds(0))) {
        ffmpeg.Stop(milliseconds(500));
        if (!closed) return SoundProbeNotRun();
    }
    // FFmpeg writes the name as it was given: the bytes of the native path.
    return ReadSoundProbe(output, NativeFromWide(soundPath));
}
