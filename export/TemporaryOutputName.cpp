/*
 * Builds the names of an export's temporary output and of the writer note beside it, and writes
 * and reads the note's text. TemporaryOutputName adds a numbered mark after the target's name.
 * WriterNoteName and TemporaryOfWriterNote swap that mark through SwapMark, so either file of a
 * pair leads to the other. WriterNoteText writes the five lines that ReadWriterNote accepts back,
 * and SameWriterPlace decides whether a note's process id may be checked here.
 */
#include "export/TemporaryOutputName.h"

namespace {

const size_t kLongestName = 255;  // of one file name, on every Windows file system
const wchar_t kTemporaryMark[] = L"kadrix-temp-";
const wchar_t kNoteMark[] = L"kadrix-pid-";
const char kNoteHeading[] = "kadrix temporary output";

bool AllDigits(const std::wstring& text) {
    if (text.empty()) return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}

// The path with the mark before its last attempt number swapped; empty
// when the name does not end in from + digits.
std::wstring SwapMark(const std::wstring& path, const std::wstring& from, const std::wstring& to) {
    const size_t at = path.rfind(from);
    if (at == std::wstring::npos || !AllDigits(path.substr(at + from.size()))) return L"";
    const size_t separator = path.find_last_of(L"\\/:");
    if (separator != std::wstring::npos && at <= separator) return L"";
    return path.substr(0, at) + to + path.substr(at + from.size());
}

}  // namespace

std::wstring TemporaryOutputName(const std::wstring& target, int attempt) {
    const size_t separator = target.find_last_of(L"\\/:");
    const size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring folder = target.substr(0, nameStart);
    const std::wstring mark = L"kadrix-temp-" + std::to_wstring(attempt);

    // The dot counts too. For C:\v\shot.mp4 and attempt 1 the length is 8 + 1 + 13 = 22, giving
    // C:\v\shot.mp4.kadrix-temp-1. A 250-character name would reach 264, so it becomes
    // C:\v\kadrix-temp-1.
    if (target.size() - nameStart + 1 + mark.size() > kLongestName) return folder + mark;
    return target + L"." + mark;
}

std::wstring FolderOfWindowsPath(const std::wstring& path) {
    const bool drive = path.size() >= 2 && path[1] == L':';
    const size_t separator = path.find_last_of(L"\\/");
    // With no slash, D:shot.mp4 gives D: and shot.mp4 gives the current folder.
    if (separator == std::wstring::npos) return drive ? path.substr(0, 2) : L".";
    // Runs of separators are stepped back over, so C:\Videos\\shot.mp4 still gives C:\Videos.
    size_t end = separator;
    while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
    // The root keeps its separator: C:\ and \ name a folder, C: and nothing do not.
    if (end == 0) return path.substr(0, 1);
    // C:\shot.mp4 stops at end 2 and keeps its backslash, giving C:\.
    if (drive && end == 2) return path.substr(0, 3);
    return path.substr(0, end);
}

std::wstring WriterNoteName(const std::wstring& temporaryPath) {
    return SwapMark(temporaryPath, kTemporaryMark, kNoteMark);
}

std::wstring TemporaryOfWriterNote(const std::wstring& notePath) {
    return SwapMark(notePath, kNoteMark, kTemporaryMark);
}

std::string WriterNoteText(const TemporaryOutputWriter& writer) {
    return std::string(kNoteHeading) + "\nsystem=" + writer.system + "\nhost=" + writer.host +
           "\npid=" + std::to_string(writer.processId) + "\ntarget=" + writer.target + "\n";
}

bool ReadWriterNote(const std::string& text, TemporaryOutputWriter& writer) {
    // Line by line, each in its place; anything else is not our note.
    const char* const keys[] = {"system=", "host=", "pid=", "target="};
    // Filled in the order of keys: system, host, pid, target.
    std::string values[4];
    size_t at = 0;
    // Line -1 is the heading, then one line for each key. Every line must end in a newline, so a
    // note cut short is refused.
    for (int line = -1; line < 4; ++line) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        const std::string content = text.substr(at, end - at);
        at = end + 1;
        if (line < 0) {
            if (content != kNoteHeading) return false;
            continue;
        }
        const std::string key = keys[line];
        if (content.compare(0, key.size(), key) != 0) return false;
        values[line] = content.substr(key.size());
    }
    // Nothing may follow the target's line. Ten digits at most keep the sum far from overflow, and
    // it is then held to 32 bits.
    if (at != text.size() || values[2].empty() || values[2].size() > 10) return false;
    unsigned long long processId = 0;
    for (char c : values[2]) {
        if (c < '0' || c > '9') return false;
        processId = processId * 10 + static_cast<unsigned long long>(c - '0');
    }
    if (processId == 0 || processId > 0xFFFFFFFFull || values[0].empty() || values[1].empty() || values[3].empty())
        return false;
    writer.system = values[0];
    writer.host = values[1];
    writer.processId = static_cast<unsigned long>(processId);
    writer.target = values[3];
    return true;
}

bool SameWriterPlace(const TemporaryOutputWriter& note, const TemporaryOutputWriter& self) {
    // An empty own host never matches, so a run without a host name adopts no note.
    return note.system == self.system && note.host == self.host && note.target == self.target && !self.host.empty();
}
