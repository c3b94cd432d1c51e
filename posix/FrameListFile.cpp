#include "export/FrameListFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "export/FrameListText.h"
#include "posix/NativePath.h"
#include "posix/ScopedFd.h"

namespace {

// A farm node runs several jobs at once, so every job gets a list of its own
// (mkstemps: a fresh name, created exclusively) instead of one shared name.
std::string ListTemplate() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path + "kadrix_v2_filelist.XXXXXX.txt";
}

// The concat "file" line. Only the apostrophe is escaped: on Linux a
// backslash is an ordinary character of a name (the shared writer turns it
// into '/', which is right only for Windows paths), and inside single quotes
// the concat reader takes it as it is.
std::string QuotedName(const std::string& nativePath) {
    std::string name;
    for (char c : nativePath) {
        if (c == '\'') {
            name += "'\\''";
        } else {
            name += c;
        }
    }
    return name;
}

void AppendFileLine(std::string& text, const std::string& nativePath) {
    text += "file '" + QuotedName(nativePath) + "'\n";
}

// "%.8f" with '.' whatever the locale: to_chars never consults it, and like
// printf it rounds correctly, so the figure is the window's.
std::string DurationLine(double seconds) {
    char digits[64];
    const std::to_chars_result end =
        std::to_chars(digits, digits + sizeof(digits), seconds, std::chars_format::fixed, 8);
    return "duration " + std::string(digits, end.ptr) + "\n";
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::wstring WriteListFile(const std::string& text) {
    std::string path = ListTemplate();
    const ScopedFd file(mkostemps(&path[0], 4, O_CLOEXEC));
    if (!file.Valid()) return std::wstring();
    if (!WriteAll(file.Get(), text)) {
        unlink(path.c_str());
        return std::wstring();
    }
    return WideFromNative(path);
}

}  // namespace

// On POSIX the path is unique to this call and empty when no list could be
// written (the caller must not start FFmpeg on it); the caller deletes it.
std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options) {
    std::string text = "ffconcat version 1.0\n";
    const std::string duration = DurationLine(FrameDuration(FrameRateArgument(options.fpsIndex)));
    for (size_t i = 0; i < framePaths.size(); ++i) {
        AppendFileLine(text, NativeFromWide(framePaths[i]));
        if (i + 1 < framePaths.size()) text += duration;
    }

    return WriteListFile(text);
}

std::wstring WriteFrameList(const std::vector<std::wstring>& framePaths, const ExportOptions& options,
                            const std::vector<int64_t>& frameTimes) {
    if (frameTimes.empty()) return WriteFrameList(framePaths, options);
    std::vector<std::string> quotedNames;
    quotedNames.reserve(framePaths.size());
    for (const std::wstring& path : framePaths) quotedNames.push_back(QuotedName(NativeFromWide(path)));
    return WriteListFile(
        FrameListTextOfQuoted(quotedNames, FrameDuration(FrameRateArgument(options.fpsIndex)), frameTimes));
}

std::wstring WriteSecondsFrameList(const std::vector<std::wstring>& framePaths) {
    std::vector<std::string> quotedNames;
    quotedNames.reserve(framePaths.size());
    for (const std::wstring& path : framePaths) quotedNames.push_back(QuotedName(NativeFromWide(path)));
    return WriteListFile(FrameListTextOfQuoted(quotedNames, 1.0, {}));
}
