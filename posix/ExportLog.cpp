/*
 * Writes the export's log text to path, replacing any file already there; an empty path means no
 * log, and a failed open or write is given up silently, possibly leaving part of the text.
 */
#include "export/ExportLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/NativePath.h"
#include "posix/ScopedFd.h"

void WriteExportLog(const std::wstring& path, const std::string& text) {
    if (path.empty()) return;
    const ScopedFd file(open(NativeFromWide(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!file.Valid()) return;
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(file.Get(), text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        written += static_cast<size_t>(count);
    }
}
