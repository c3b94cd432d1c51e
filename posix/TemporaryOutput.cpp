#include "export/TemporaryOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "export/TemporaryOutputName.h"
#include "posix/NativePath.h"
#include "posix/PathParts.h"
#include "posix/ScopedFd.h"

namespace {

const int kMaxAttempts = 1000;
// Links followed before an output is taken as the name to replace itself.
const int kMaxLinkHops = 40;
const size_t kLongestNote = 64 * 1024;

// fsync that outlasts signals a command-line tool may be sent.
void SyncDescriptor(int fd) {
    while (fsync(fd) != 0 && errno == EINTR) {
    }
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        written += static_cast<size_t>(count);
    }
    return true;
}

std::string ReadSmallFile(const std::string& path) {
    const ScopedFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    std::string text;
    if (!file.Valid()) return text;
    char buffer[4096];
    while (text.size() < kLongestNote) {
        const ssize_t got = read(file.Get(), buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

// An output that is a symbolic link stays one: the video replaces the file
// the link names (followed link by link, relative to each link's folder).
std::string FileToReplace(const std::wstring& target) {
    std::string path = NativeFromWide(target);
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string named(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), &named[0], named.size());
        if (length <= 0 || static_cast<size_t>(length) >= named.size()) return path;
        named.resize(static_cast<size_t>(length));
        if (named[0] != '/') named = NativeFromWide(FolderOfPath(WideFromNative(path))) + "/" + named;
        path = named;
    }
    return path;
}

std::string HostName() {
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) return "";
    return name;
}

TemporaryOutputWriter ThisWriter(const std::string& replaced) {
    TemporaryOutputWriter writer;
    writer.system = "posix";
    writer.host = HostName();
    writer.processId = static_cast<unsigned long>(getpid());
    writer.target = replaced;
    return writer;
}

bool ProcessGone(unsigned long processId) {
    if (processId == 0 || processId > static_cast<unsigned long>(INT_MAX)) return false;
    return kill(static_cast<pid_t>(processId), 0) != 0 && errno == ESRCH;
}

// The note at notePath, when it names a writer of this machine for this
// output that is gone.
bool LeftByGoneWriter(const std::string& notePath, const TemporaryOutputWriter& self) {
    TemporaryOutputWriter writer;
    return ReadWriterNote(ReadSmallFile(notePath), writer) && SameWriterPlace(writer, self) &&
           ProcessGone(writer.processId);
}

// Temporary files a run killed outright left for this output. The note goes
// last, so no new run can claim the number while its old file is there.
void RemoveLeftTemporaries(const std::string& replaced, const TemporaryOutputWriter& self) {
    const std::string folder = NativeFromWide(FolderOfPath(WideFromNative(replaced)));
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> notes;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.find("kadrix-pid-") != std::string::npos) notes.push_back(folder + "/" + name);
    }
    closedir(listing);
    for (const std::string& note : notes) {
        const std::wstring temporary = TemporaryOfWriterNote(WideFromNative(note));
        if (temporary.empty() || !LeftByGoneWriter(note, self)) continue;
        unlink(NativeFromWide(temporary).c_str());
        unlink(note.c_str());
    }
}

}  // namespace

// On POSIX, error holds the errno of the last attempt.
TemporaryOutput CreateTemporaryOutput(const std::wstring& target) {
    TemporaryOutput output;
    const std::string replaced = FileToReplace(target);
    const TemporaryOutputWriter self = ThisWriter(replaced);
    RemoveLeftTemporaries(replaced, self);
    const std::string note = WriterNoteText(self);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::wstring candidate = TemporaryOutputName(WideFromNative(replaced), attempt);
        const std::string notePath = NativeFromWide(WriterNoteName(candidate));
        // The note first, and exclusively: a number whose note is there is
        // someone's, even before its temporary file is made.
        const int noteFd = open(notePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (noteFd < 0) {
            output.error = static_cast<unsigned long>(errno);
            if (errno != EEXIST) break;
            continue;
        }
        const bool noted = WriteAll(noteFd, note);
        close(noteFd);
        // O_EXCL: a file (or link) already under this name is never taken over.
        const int fd = open(NativeFromWide(candidate).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 && noted) {
            close(fd);
            output.path = candidate;
            output.error = 0;
            return output;
        }
        output.error = static_cast<unsigned long>(fd >= 0 ? EIO : errno);
        const bool taken = fd < 0 && errno == EEXIST;
        if (fd >= 0) {
            close(fd);
            unlink(NativeFromWide(candidate).c_str());
        }
        unlink(notePath.c_str());
        if (!taken) break;  // anything else will not get better
    }
    return output;
}

void DeleteTemporaryOutput(const std::wstring& path) {
    if (path.empty()) return;
    // A temporary file that could not be deleted keeps its note, so a later
    // run removes it once its writer is gone.
    if (unlink(NativeFromWide(path).c_str()) != 0 && errno != ENOENT) return;
    const std::wstring note = WriterNoteName(path);
    if (!note.empty()) unlink(NativeFromWide(note).c_str());
}

// rename() replaces the target in one step: a reader sees the old video or
// the new one, never a mix. The data, then the new name, are flushed first so
// that a node that loses power keeps one of the two whole. The new video
// takes the permissions of the file it replaces. Either way the temporary
// file is no longer ours to remove (it is the video, or the new video the
// user is told of), so its note goes.
bool MoveOverTarget(const std::wstring& temporary, const std::wstring& target) {
    const std::string from = NativeFromWide(temporary);
    const std::string to = FileToReplace(target);
    {
        const ScopedFd file(open(from.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat replaced;
        if (file.Valid() && stat(to.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) {
            fchmod(file.Get(), replaced.st_mode & 07777);
        }
        if (file.Valid()) SyncDescriptor(file.Get());
    }
    const std::wstring note = WriterNoteName(temporary);
    const bool moved = std::rename(from.c_str(), to.c_str()) == 0;
    if (!note.empty()) unlink(NativeFromWide(note).c_str());
    if (!moved) return false;
    const ScopedFd folder(open(NativeFromWide(FolderOfPath(WideFromNative(to))).c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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
