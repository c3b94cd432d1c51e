#include "setuphelper/PathEntries.h"

namespace {

// Windows compares names by upper-casing each UTF-16 unit through its own
// table. This covers the scripts install folders are written in (Latin,
// Greek, Cyrillic); a folder named in another script is compared exactly,
// which can only make the installer miss an entry, never remove a wrong one.
wchar_t UpperUnit(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 0x20);
    if (c < 0x80) return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 0x20);
    if (c == 0xFF) return 0x178;
    // In these runs capitals and small letters alternate: the capital has the even unit in
    // 0x100-0x137 and 0x14A-0x177 and the odd one in 0x139-0x148 and 0x179-0x17E. For example,
    // 0x101 gives 0x100 and 0x13A gives 0x139.
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) return static_cast<wchar_t>(c & ~1u);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1u) ? c : static_cast<wchar_t>(c - 1);
    if (c >= 0x14A && c <= 0x177) return static_cast<wchar_t>(c & ~1u);
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<wchar_t>(c - 0x20);
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
    // These units lie 0x50 above their capitals, so 0x451 gives 0x401.
    if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 0x50);
    return c;
}

std::wstring Comparable(const std::wstring& entry) {
    std::wstring text = entry;
    if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') text = text.substr(1, text.size() - 2);
    while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    for (wchar_t& c : text) c = c == L'/' ? L'\\' : UpperUnit(c);
    return text;
}

PathChange Refused(const std::wstring& reason) {
    PathChange change;
    change.outcome = PathChange::Outcome::Refused;
    change.reason = reason;
    return change;
}

// A folder that PATH cannot hold as one plain entry.
std::wstring FolderFault(const std::wstring& folder) {
    // A folder made only of separators, or an empty pair of quotes, leaves nothing to compare and
    // is refused.
    if (Comparable(folder).empty()) return L"no folder was given";
    if (folder.find_first_of(L";\"") != std::wstring::npos) return L"the folder's name holds ; or \", which PATH cannot take";
    return std::wstring();
}

}  // namespace

std::vector<std::wstring> SplitPathEntries(const std::wstring& path) {
    std::vector<std::wstring> entries;
    size_t start = 0;
    for (;;) {
        const size_t end = path.find(L';', start);
        // A trailing ';' still yields a last, empty entry: "a;" splits into a and "".
        entries.push_back(path.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos) return entries;
        start = end + 1;
    }
}

bool SamePathEntry(const std::wstring& entry, const std::wstring& folder) {
    const std::wstring wanted = Comparable(folder);
    return !wanted.empty() && Comparable(entry) == wanted;
}

PathChange AddPathEntry(const std::wstring& path, const std::wstring& folder) {
    const std::wstring fault = FolderFault(folder);
    if (!fault.empty()) return Refused(fault);
    for (const std::wstring& entry : SplitPathEntries(path))
        if (SamePathEntry(entry, folder)) return PathChange{};
    PathChange change;
    change.outcome = PathChange::Outcome::Changed;
    change.value = path.empty() ? folder : path + L";" + folder;
    // The length is checked on the finished value, so a PATH near its limit is refused rather than
    // cut.
    if (change.value.size() > kLongestEnvironmentValue)
        return Refused(L"PATH would be longer than the " + std::to_wstring(kLongestEnvironmentValue) +
                       L" characters Windows reads");
    return change;
}

PathChange RemovePathEntry(const std::wstring& path, const std::wstring& folder) {
    const std::wstring fault = FolderFault(folder);
    if (!fault.empty()) return Refused(fault);
    const std::vector<std::wstring> entries = SplitPathEntries(path);
    size_t found = entries.size();
    // Searching from the end finds the last entry that names the folder.
    for (size_t i = entries.size(); i-- > 0;) {
        if (SamePathEntry(entries[i], folder)) {
            found = i;
            break;
        }
    }
    if (found == entries.size()) return PathChange{};
    size_t start = 0;
    // Each earlier entry takes its length plus one separator: in a;bb;c the third entry starts at
    // offset 5.
    for (size_t i = 0; i < found; ++i) start += entries[i].size() + 1;
    size_t end = start + entries[found].size();
    if (found > 0) {
        --start;  // the separator before it, which AddPathEntry wrote
    } else if (end < path.size()) {
        ++end;  // first of several: the separator after it goes with it
    }
    PathChange change;
    change.outcome = PathChange::Outcome::Changed;
    change.value = path.substr(0, start) + path.substr(end);
    return change;
}
