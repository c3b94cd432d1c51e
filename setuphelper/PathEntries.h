#pragma once
#include <string>
#include <vector>

// The user's PATH as the installer changes it: one entry added at the end or
// the one it added taken away, every other character left as it was. Only
// the installer's folder is compared, never rewritten, so entries Windows
// would read differently (quoted, %VARIABLE%, empty) pass through untouched.

// Windows reads no environment variable longer than this.
constexpr size_t kLongestEnvironmentValue = 32767;

struct PathChange {
    enum class Outcome {
        Changed,    // value is the new PATH
        Unchanged,  // nothing to do: the entry was there already / was not there
        Refused,    // reason says why; PATH must be left as it is
    };
    Outcome outcome = Outcome::Unchanged;
    std::wstring value;
    std::wstring reason;
};

// The entries between semicolons, empty ones included: joined again with ';'
// they give the value back exactly.
std::vector<std::wstring> SplitPathEntries(const std::wstring& path);

// Whether a PATH entry names the folder as Windows would find it: case
// ignored, / and \ alike, trailing separators and surrounding quotes
// ignored.
bool SamePathEntry(const std::wstring& entry, const std::wstring& folder);

// The folder appended as the last entry after a separator of its own, so
// that taking it away again gives back the same characters even when the
// value already ended with ';'. Unchanged when an entry names it already.
PathChange AddPathEntry(const std::wstring& path, const std::wstring& folder);

// The last entry naming the folder taken away with the separator that
// AddPathEntry put before it. Unchanged when no entry names it. An empty
// value means the PATH is left with no entry at all.
PathChange RemovePathEntry(const std::wstring& path, const std::wstring& folder);
