#include "export/BurnInFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "posix/NativePath.h"
#include "posix/ScopedFd.h"

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    if (path.back() != '/') path += '/';
    return path;
}

bool IsFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::wstring FindBurnInFont() {
    // fontconfig's own answer for a sans face: what the desktop would draw.
    FILE* pipe = popen("fc-match -f '%{file}' sans 2>/dev/null", "r");
    if (!pipe) return L"";
    std::string path;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) path.append(buffer, n);
    pclose(pipe);
    return IsFile(path) ? WideFromNative(path) : L"";
}

std::wstring NoBurnInFontText() {
    return L"No font for the frame numbers: fontconfig (fc-match sans) names no font file. Nothing was exported.";
}

std::wstring BurnInScriptNameShown() { return WideFromNative(TemporaryFolder() + "kadrix_v2_burnin.XXXXXX.txt"); }

std::wstring WriteBurnInScript(const std::wstring& script) {
    std::string path = TemporaryFolder() + "kadrix_v2_burnin.XXXXXX.txt";
    const ScopedFd file(mkostemps(&path[0], 4, O_CLOEXEC));
    if (!file.Valid()) return L"";
    const std::string text = NativeFromWide(script);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(file.Get(), text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            unlink(path.c_str());
            return L"";
        }
        done += static_cast<size_t>(written);
    }
    return WideFromNative(path);
}
