#include "export/TemporaryOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "export/TemporaryOutputName.h"
#include "posix/NativePath.h"
#include "posix/PathParts.h"
#include "posix/ScopedFd.h"

namespace {

const int kMaxAttempts = 1000;

// fsync that outlasts signals a command-line tool may be sent.
void SyncDescriptor(int fd) {
    while (fsync(fd) != 0 && errno == EINTR) {
    }
}

}  // namespace

// On POSIX, error holds the errno of the last attempt.
TemporaryOutput CreateTemporaryOutput(const std::wstring& target) {
    TemporaryOutput output;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::wstring candidate = TemporaryOutputName(target, attempt);
        // O_EXCL: a file (or link) already under this name is never taken over.
        const int fd = open(NativeFromWide(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            output.path = candidate;
            output.error = 0;
            return output;
        }
        output.error = static_cast<unsigned long>(errno);
        if (errno != EEXIST) break;  // anything else will not get better
    }
    return output;
}

void DeleteTemporaryOutput(const std::wstring& path) {
    if (path.empty()) return;
    unlink(NativeFromWide(path).c_str());
}

// rename() replaces the target in one step: a reader sees the old video or
// the new one, never a mix. The data, then the new name, are flushed first so
// that a node that loses power keeps one of the two whole.
bool MoveOverTarget(const std::wstring& temporary, const std::wstring& target) {
    const std::string from = NativeFromWide(temporary);
    const std::string to = NativeFromWide(target);
    {
        const ScopedFd file(open(from.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.Valid()) SyncDescriptor(file.Get());
    }
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    const ScopedFd folder(open(NativeFromWide(FolderOfPath(target)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid()) SyncDescriptor(folder.Get());
    return true;
}

void ReadFileStart(const std::wstring& path, uint64_t& size, std::string& start) {
    size = 0;
    start.clear();
    const ScopedFd file(open(NativeFromWide(path).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status;
    if (!file.Valid() || fstat(file.Get(), &status) != 0) return;
    char bytes[16];
    ssize_t got;
    do {
        got = read(file.Get(), bytes, sizeof(bytes));
    } while (got < 0 && errno == EINTR);
    if (got < 0) return;
    size = static_cast<uint64_t>(status.st_size);
    start.assign(bytes, static_cast<size_t>(got));
}
