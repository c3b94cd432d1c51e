#include "export/TemporaryOutput.h"

#include <windows.h>

#include <string>
#include <vector>

#include "export/ExtendedLengthPath.h"
#include "export/TemporaryOutputName.h"
#include "export/Utf8Text.h"

namespace {

const int kMaxAttempts = 1000;
const DWORD kLongestNote = 64 * 1024;

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(ExtendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring InFolder(const std::wstring& folder, const std::wstring& name) {
    const wchar_t last = folder.empty() ? L'\\' : folder.back();
    return last == L'\\' || last == L'/' || last == L':' ? folder + name : folder + L"\\" + name;
}

std::string ReadSmallFile(const std::wstring& path) {
    HANDLE file = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string text;
    if (file == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD got = 0;
    while (text.size() < kLongestNote && ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    CloseHandle(file);
    return text;
}

TemporaryOutputWriter ThisWriter(const std::wstring& target) {
    TemporaryOutputWriter writer;
    writer.system = "windows";
    wchar_t host[256] = {};
    DWORD length = 255;
    if (GetComputerNameExW(ComputerNameDnsHostname, host, &length)) writer.host = Utf8FromWide(host);
    writer.processId = GetCurrentProcessId();
    writer.target = Utf8FromWide(target);
    return writer;
}

// A process id no process holds any more; one that cannot be asked about
// (another user's) counts as alive.
bool ProcessGone(unsigned long processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId);
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

bool LeftByGoneWriter(const std::wstring& notePath, const TemporaryOutputWriter& self) {
    TemporaryOutputWriter writer;
    return ReadWriterNote(ReadSmallFile(notePath), writer) && SameWriterPlace(writer, self) &&
           ProcessGone(writer.processId);
}

// Temporary files a run killed outright left for this output. The note goes
// last, so no new run can claim the number while its old file is there.
void RemoveLeftTemporaries(const std::wstring& target, const TemporaryOutputWriter& self) {
    const std::wstring folder = FolderOfWindowsPath(target);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(ExtendedLengthPath(InFolder(folder, L"*kadrix-pid-*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> notes;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) notes.push_back(InFolder(folder, found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& note : notes) {
        const std::wstring temporary = TemporaryOfWriterNote(note);
        if (temporary.empty() || !LeftByGoneWriter(note, self)) continue;
        DeleteFileW(ExtendedLengthPath(temporary).c_str());
        DeleteFileW(ExtendedLengthPath(note).c_str());
    }
}

// The note first, and exclusively: a number whose note is there is
// someone's, even before its temporary file is made. The error when it
// cannot be made.
DWORD CreateNote(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD written = 0;
    const bool whole = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                       written == text.size();
    CloseHandle(file);
    if (whole) return ERROR_SUCCESS;
    DeleteFileW(ExtendedLengthPath(path).c_str());
    return ERROR_WRITE_FAULT;
}

bool NameTaken(DWORD error, const std::wstring& path) {
    // A name that is taken (a file, or a folder, which answers "access
    // denied") moves on to the next; anything else will not get better.
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
           (error == ERROR_ACCESS_DENIED && Exists(path));
}

void DeleteNoteOf(const std::wstring& temporary) {
    const std::wstring note = WriterNoteName(temporary);
    if (!note.empty()) DeleteFileW(ExtendedLengthPath(note).c_str());
}

}  // namespace

TemporaryOutput CreateTemporaryOutput(const std::wstring& target) {
    TemporaryOutput output;
    const TemporaryOutputWriter self = ThisWriter(target);
    RemoveLeftTemporaries(target, self);
    const std::string noteText = WriterNoteText(self);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::wstring candidate = TemporaryOutputName(target, attempt);
        const std::wstring note = WriterNoteName(candidate);
        output.error = CreateNote(note, noteText);
        if (output.error != ERROR_SUCCESS) {
            if (NameTaken(output.error, note)) continue;
            break;
        }
        HANDLE file = CreateFileW(ExtendedLengthPath(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            output.path = candidate;
            output.error = 0;
            return output;
        }
        output.error = GetLastError();
        DeleteFileW(ExtendedLengthPath(note).c_str());
        if (!NameTaken(output.error, candidate)) break;
    }
    return output;
}

void DeleteTemporaryOutput(const std::wstring& path) {
    if (path.empty()) return;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (DeleteFileW(ExtendedLengthPath(path).c_str())) break;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) break;
        Sleep(50);
    }
    // A temporary file that could not be deleted keeps its note, so a later
    // run removes it once its writer is gone.
    if (!Exists(path)) DeleteNoteOf(path);
}

bool MoveOverTarget(const std::wstring& temporary, const std::wstring& target) {
    // Write-through: the call returns only once the new name is on the disk.
    const bool moved = MoveFileExW(ExtendedLengthPath(temporary).c_str(), ExtendedLengthPath(target).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // Either way the temporary file is no longer ours to remove: it is the
    // video, or the new video the user is told of.
    DeleteNoteOf(temporary);
    return moved;
}

void ReadFileStart(const std::wstring& path, uint64_t& size, std::string& start) {
    size = 0;
    start.clear();
    HANDLE file = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER length{};
    char bytes[16];
    DWORD read = 0;
    if (GetFileSizeEx(file, &length) && ReadFile(file, bytes, sizeof(bytes), &read, nullptr)) {
        size = static_cast<uint64_t>(length.QuadPart);
        start.assign(bytes, read);
    }
    CloseHandle(file);
}
