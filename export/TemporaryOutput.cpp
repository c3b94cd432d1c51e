#include "export/TemporaryOutput.h"

#include <windows.h>

#include "export/ExtendedLengthPath.h"
#include "export/TemporaryOutputName.h"

namespace {

const int kMaxAttempts = 1000;

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(ExtendedLengthPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

TemporaryOutput CreateTemporaryOutput(const std::wstring& target) {
    TemporaryOutput output;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        const std::wstring candidate = TemporaryOutputName(target, attempt);
        HANDLE file = CreateFileW(ExtendedLengthPath(candidate).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            output.path = candidate;
            output.error = 0;
            return output;
        }
        output.error = GetLastError();
        // A name that is taken (a file, or a folder, which answers "access
        // denied") moves on to the next; anything else will not get better.
        const bool taken = output.error == ERROR_FILE_EXISTS || output.error == ERROR_ALREADY_EXISTS ||
                           (output.error == ERROR_ACCESS_DENIED && Exists(candidate));
        if (!taken) break;
    }
    return output;
}

void DeleteTemporaryOutput(const std::wstring& path) {
    if (path.empty()) return;
    for (int attempt = 0; attempt < 40; ++attempt) {
        if (DeleteFileW(ExtendedLengthPath(path).c_str())) return;
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED && error != ERROR_LOCK_VIOLATION) return;
        Sleep(50);
    }
}

bool MoveOverTarget(const std::wstring& temporary, const std::wstring& target) {
    // Write-through: the call returns only once the new name is on the disk.
    return MoveFileExW(ExtendedLengthPath(temporary).c_str(), ExtendedLengthPath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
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
