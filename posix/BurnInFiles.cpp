/*
 * Finds, reads and writes the files that burnt-in frame numbers need. The font is whatever
 * fontconfig's fc-match, run through the shell, names for a sans face holding every character, and
 * ReadBurnInFont reads that file whole to measure its advances. The drawing script goes to a new
 * uniquely named file in the temporary folder. WriteBurnInScript returns that file's path, or
 * empty on failure, removing a file it could not finish.
 */
#include "export/BurnInFiles.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "posix/NativePath.h"
#include "posix/ScopedFd.h"

namespace {

// TMPDIR when it is set and not empty, else /tmp; always ends in '/', so a file name can be
// appended directly.
std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = (folder && *folder) ? folder : "/tmp";
    // path is never empty here (a non-empty TMPDIR or "/tmp"), so back() has a character to look
    // at.
    if (path.back() != '/') path += '/';
    return path;
}

// Empty output from fc-match is turned down before stat; a folder or device of that name is not a
// font file.
bool IsFile(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// fontconfig's pattern for a sans face that has every one of the
// characters: weighed above the family, so a name in Chinese gets a face
// with Chinese in it.
std::string SansPattern(const std::wstring& characters) {
    std::string pattern = "sans";
    const std::u32string points = CodePoints(characters);
    // No characters: plain "sans", with no charset part.
    if (points.empty()) return pattern;
    pattern += ":charset=";
    char hex[16];
    // Example: the characters "12" give code points 0x31 and 0x32, so the pattern becomes
    // "sans:charset=31 32".
    for (size_t i = 0; i < points.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%s%x", i == 0 ? "" : " ", static_cast<unsigned>(points[i]));
        pattern += hex;
    }
    return pattern;
}

}  // namespace

std::wstring FindBurnInFont(const std::wstring& characters) {
    // fontconfig's own answer: what the desktop would draw. The pattern holds
    // hex digits, blanks and letters only, so single quotes keep it whole.
    const std::string command = "fc-match -f '%{file}' '" + SansPattern(characters) + "' 2>/dev/null";
    // popen runs the command through /bin/sh; fc-match's errors go to /dev/null, so only its
    // answer is read.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return L"";
    std::string path;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) path.append(buffer, n);
    pclose(pipe);
    // No match or a failed fc-match leaves the output empty or not a file, and the answer is L"".
    return IsFile(path) ? WideFromNative(path) : L"";
}

FontAdvances ReadBurnInFont(const std::wstring& path, const std::wstring& characters) {
    std::string bytes;
    const ScopedFd file(open(NativeFromWide(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.Valid()) return FontAdvances();
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(file.Get(), buffer, sizeof buffer);
        // EINTR is retried; an error or the end of the file stops reading, and what was read so
        // far is handed on.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return ReadFontAdvances(bytes, characters);
}

std::wstring NoBurnInFontText() {
    return L"No font for the frame numbers: fontconfig (fc-match sans) names no font file. Nothing was exported.";
}

// The name pattern as shown to the user; the six X's are filled in only when WriteBurnInScript
// creates the file.
std::wstring BurnInScriptNameShown() { return WideFromNative(TemporaryFolder() + "kadrix_v2_burnin.XXXXXX.txt"); }

std::wstring WriteBurnInScript(const std::wstring& script) {
    std::string path = TemporaryFolder() + "kadrix_v2_burnin.XXXXXX.txt";
    // The suffix length 4 keeps ".txt" after the X's; mkostemps writes the real name into path's
    // own buffer, hence &path[0].
    const ScopedFd file(mkostemps(&path[0], 4, O_CLOEXEC));
    if (!file.Valid()) return L"";
    const std::string text = NativeFromWide(script);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(file.Get(), text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        // No progress or a real error: the partial script is removed, so no half-written file
        // stays behind.
        if (written <= 0) {
            unlink(path.c_str());
            return L"";
        }
        done += static_cast<size_t>(written);
    }
    // path now holds the name mkostemps chose.
    return WideFromNative(path);
}
