/*
 * Returns the full path of the first entry, in readdir order, that has an image extension and that
 * stat reports as a regular file. It returns an empty string when the folder cannot be opened or
 * holds no such entry.
 */
#include "sequence/FolderFirstImage.h"

#include <dirent.h>
#include <sys/stat.h>

#include "posix/NativePath.h"
#include "sequence/FrameName.h"

namespace {

std::wstring ExtensionOf(const std::wstring& name) {
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

}  // namespace

std::wstring FirstImageInFolder(const std::wstring& folder) {
    DIR* listing = opendir(NativeFromWide(folder).c_str());
    if (!listing) return L"";
    std::wstring found;
    while (dirent* entry = readdir(listing)) {
        const std::wstring path = folder + L"/" + WideFromNative(entry->d_name);
        struct stat info;
        // stat, not the entry's type: a link to a frame counts as the frame.
        if (!IsImageExtension(ExtensionOf(WideFromNative(entry->d_name)))) continue;
        // The cheap extension test runs first, so stat is called only for candidates. A dangling
        // link fails here and is skipped.
        if (stat(NativeFromWide(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        found = path;
        break;
    }
    closedir(listing);
    return found;
}
