/*
 * Splits and joins POSIX paths by '/' alone, never touching the file system.
 */
#include "posix/PathParts.h"

std::wstring FolderOfPath(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos) return L".";
    size_t end = slash;
    while (end > 0 && path[end - 1] == L'/') --end;
    // An end of 0 means only slashes came before the name, as in "//c.png", so the folder is the
    // root.
    if (end == 0) return L"/";
    return path.substr(0, end);
}

std::wstring NameOfPath(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && folder.back() == L'/') return folder + name;
    return folder + L'/' + name;
}
