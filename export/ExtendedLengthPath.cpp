/*
 * Rewrites long Windows paths into the extended form and back, and words the refusals Windows
 * gives for length. ExtendedLengthPath splits a path into names with Names and rebuilds it with
 * Resolved under the drive or UNC prefix. ExtendedLengthFolder reuses it on a probe path, and
 * RefusedAsTooLong reuses Names to check each name's length.
 */
#include "export/ExtendedLengthPath.h"

#include <vector>

namespace {

// One less than MAX_PATH: the terminating NUL takes the last place.
const size_t kLongestPlainPath = 259;
// Per-name limit, and below it the limit for a whole extended path; RefusedAsTooLong checks both.
const size_t kLongestName = 255;
const size_t kLongestExtendedPath = 32767;

const wchar_t kExtendedPrefix[] = L"\\\\?\\";
const wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

bool HasDrive(const std::wstring& path) {
    return path.size() >= 3 && IsLetter(path[0]) && path[1] == L':' && IsSeparator(path[2]);
}

// \\server\share\...: two separators, then a server name (not "?" or ".",
// which start the device and extended forms).
bool IsUnc(const std::wstring& path) {
    return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]) &&
           !(path[2] == L'?' || path[2] == L'.');
}

// Both separators split, and the empty names that doubled, leading or trailing separators would
// give are dropped: "a\\\\b/" gives {"a", "b"}.
std::vector<std::wstring> Names(const std::wstring& text) {
    std::vector<std::wstring> names;
    std::wstring name;
    for (wchar_t c : text) {
        if (!IsSeparator(c)) {
            name += c;
            continue;
        }
        if (!name.empty()) names.push_back(name);
        name.clear();
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

// root + the names after it, "." dropped and ".." taking the name before it
// (never the root: "C:\.." is "C:\", as Windows reads it). keep names at the
// start stay whatever they are (a share's server and share names).
std::wstring Resolved(const std::wstring& root, const std::vector<std::wstring>& names, size_t keep) {
    // keep must not exceed names.size(); the UNC caller checks for at least two names first.
    // Example: root "\\\\?\\C:\\", names {"a", "..", "..", "b"}, keep 0: "a" is popped, the second
    // ".." finds nothing to pop, and the result is "\\\\?\\C:\\b".
    std::vector<std::wstring> kept(names.begin(), names.begin() + keep);
    for (size_t i = keep; i < names.size(); ++i) {
        if (names[i] == L".") continue;
        if (names[i] == L"..") {
            if (kept.size() > keep) kept.pop_back();
            continue;
        }
        kept.push_back(names[i]);
    }
    std::wstring path = root;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) path += L'\\';
        path += kept[i];
    }
    return path;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
    // Anything of 259 characters or fewer comes back as given, relative or not.
    if (path.size() <= kLongestPlainPath) return path;
    // Names drops a trailing empty name, so a final separator is remembered here and restored
    // below.
    const bool endsInSeparator = IsSeparator(path.back());
    std::wstring extended;
    if (HasDrive(path)) {
        const std::wstring drive = path.substr(0, 2) + L"\\";
        // substr(3) skips "C:\" so the names start after the root.
        extended = Resolved(kExtendedPrefix + drive, Names(path.substr(3)), 0);
    } else if (IsUnc(path)) {
        const std::vector<std::wstring> names = Names(path.substr(2));
        if (names.size() < 2) return path;  // no share named: nothing Windows could open
        extended = Resolved(kExtendedUncPrefix, names, 2);
    } else {
        return path;
    }
    // A path that resolves to the bare root already ends in a separator, so none is doubled.
    if (endsInSeparator && !IsSeparator(extended.back())) extended += L'\\';
    return extended;
}

std::wstring PlainPath(const std::wstring& path) {
    const std::wstring unc = kExtendedUncPrefix;
    const std::wstring extended = kExtendedPrefix;
    // The UNC prefix is tested first because the plain extended prefix is also its start; testing
    // the other first would turn "\\\\?\\UNC\\s\\x" into "UNC\\s\\x".
    if (path.compare(0, unc.size(), unc) == 0) return L"\\\\" + path.substr(unc.size());
    if (path.compare(0, extended.size(), extended) == 0) return path.substr(extended.size());
    return path;
}

std::wstring ExtendedLengthFolder(const std::wstring& folder, size_t nameLength) {
    // A placeholder name of the longest allowed length stands in for the real one. If the probe
    // needs no rewrite, the folder stays as it is; otherwise the name and its separator are cut
    // off the extended probe. For example, nameLength 10 removes the last 11 characters.
    const std::wstring longest = folder + L'\\' + std::wstring(nameLength, L'x');
    if (ExtendedLengthPath(longest) == longest) return folder;
    const std::wstring extended = ExtendedLengthPath(longest);
    return extended.substr(0, extended.size() - nameLength - 1);
}

bool RefusedAsTooLong(const std::wstring& path, unsigned long error) {
    const unsigned long kFileNotFound = 2, kPathNotFound = 3, kInvalidName = 123, kNameTooLong = 206;
    // Only "name too long" always counts. Not-found and invalid-name errors count only when a
    // length limit is actually exceeded, and every other error never counts.
    if (error == kNameTooLong) return true;
    if (error != kFileNotFound && error != kPathNotFound && error != kInvalidName) return false;
    if (path.size() > kLongestExtendedPath) return true;
    for (const std::wstring& name : Names(path)) {
        if (name.size() > kLongestName) return true;
    }
    return false;
}

std::wstring PathTooLongText(const std::wstring& path) {
    return L"Windows cannot open this path: it is too long (" + std::to_wstring(path.size()) +
           L" characters; a single name may have at most 255): " + path;
}

std::wstring EncoderPathTooLongText(const std::wstring& path) {
    return L"Cannot start FFmpeg: its path is too long for Windows (" + std::to_wstring(path.size()) +
           L" characters). Move ffmpeg.exe to a folder with a shorter path: " + path;
}

std::wstring OutputPathTooLongText(const std::wstring& path) {
    return L"Cannot create the video: its path is too long for Windows (" + std::to_wstring(path.size()) +
           L" characters; a single name may have at most 255). Nothing was exported and no file was changed.";
}
