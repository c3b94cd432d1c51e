/*
 * Finds the ffmpeg executable: a chosen path when it can be run, else ffmpeg beside the running
 * program, else the first runnable ffmpeg along PATH or the system's default search path. Inside
 * this file paths stay native bytes; FindEncoder alone converts to and from wide strings.
 */
#include "export/EncoderDiscovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "posix/EncoderSearch.h"
#include "posix/NativePath.h"

namespace {

const char kEncoderName[] = "ffmpeg";

// Only a file we may run counts, as the shell's own search decides: a folder
// or a non-executable file of that name is passed over, not found and then
// failed at the start.
bool IsRunnableFile(const std::string& path) {
    struct stat status;
    // stat follows symlinks, so a link to an executable file counts; access checks execute
    // permission with the real user and group ids.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string ExecutableFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink neither adds a NUL nor reports truncation: a length equal to the buffer's size
        // may be cut short, so the buffer doubles and it tries again.
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return std::string();
        if (static_cast<size_t>(length) < buffer.size()) {
            const std::string path(buffer.data(), static_cast<size_t>(length));
            const size_t slash = path.rfind('/');
            // "/opt/app/kadrix" gives "/opt/app"; "/kadrix" gives "/" (a slash at position 0 is
            // kept); no slash at all gives empty, and the folder is skipped.
            return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string Joined(const std::string& folder, const char* name) {
    // Avoids a doubled slash: "/" and "ffmpeg" give "/ffmpeg".
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// Without PATH, the system's default search path applies, as for execvp.
std::string SearchPath() {
    const char* path = std::getenv("PATH");
    // A PATH that is set but empty is kept as it is: one empty entry, which means the current
    // folder.
    if (path) return path;
    // confstr's size counts the closing NUL, which the resize then drops; 0 means no value is
    // defined.
    const size_t size = confstr(_CS_PATH, nullptr, 0);
    if (size == 0) return "/bin:/usr/bin";
    std::string fallback(size, '\0');
    confstr(_CS_PATH, &fallback[0], size);
    fallback.resize(size - 1);
    return fallback;
}

}  // namespace

std::string FindEncoderIn(const std::string& programFolder, const std::string& searchPath) {
    if (!programFolder.empty()) {
        const std::string besideUs = Joined(programFolder, kEncoderName);
        if (IsRunnableFile(besideUs)) return besideUs;
    }
    size_t start = 0;
    for (;;) {
        const size_t colon = searchPath.find(':', start);
        // Example: "/a::/b" yields "/a", then "" (searched as "."), then "/b".
        const std::string entry =
            searchPath.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::string candidate = Joined(entry.empty() ? "." : entry, kEncoderName);
        if (IsRunnableFile(candidate)) return candidate;
        if (colon == std::string::npos) return std::string();
        start = colon + 1;
    }
}

std::wstring FindEncoder(const std::wstring& chosen) {
    // A chosen path that cannot be run falls back to the search without saying so.
    if (!chosen.empty() && IsRunnableFile(NativeFromWide(chosen))) return chosen;
    return WideFromNative(FindEncoderIn(ExecutableFolder(), SearchPath()));
}
