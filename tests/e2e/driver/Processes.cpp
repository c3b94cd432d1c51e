/*
 * Starts programs for the tests and keeps a duplicate handle of each in a list guarded by a mutex,
 * so TerminateStartedPrograms can end whatever still runs even after the tests' ChildProcess
 * holders are gone. ChildProcess owns one process handle, can be moved, and only closes its handle
 * on destruction, never ending the program. ChildrenOf walks a Toolhelp process snapshot by parent
 * id. TerminateStartedPrograms uses it to end a program's children after the program itself.
 */
#include "driver/Processes.h"

#include <tlhelp32.h>

#include <mutex>
#include <utility>
#include <vector>

namespace e2e {

namespace {

// Own duplicates of the handles of every started program, kept so that a
// failed test can still end what it started.
std::mutex startedLock;
// Each entry is a handle owned here; TerminateStartedPrograms empties the list and closes every
// one.
std::vector<HANDLE> started;

}  // namespace

ChildProcess::~ChildProcess() {
    if (process_) CloseHandle(process_);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), id_(std::exchange(other.id_, 0)) {}

// The self check stops a self-move from closing the very handle it would then keep.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        if (process_) CloseHandle(process_);
        process_ = std::exchange(other.process_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool ChildProcess::Running() const {
    // False when there is no handle; a zero wait that times out means the process has not yet
    // ended.
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> ChildProcess::WaitForExit(DWORD timeoutMs) const {
    // nullopt both on a timeout and for an empty holder, so the result alone doesn't tell the two
    // apart.
    if (!process_ || WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_, &code)) return std::nullopt;
    return code;
}

ChildProcess StartProgram(const std::wstring& exe, const std::wstring& argumentTail,
                          const std::wstring& currentFolder, std::wstring* error) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!argumentTail.empty()) commandLine += L" " + argumentTail;
    // CreateProcessW may write into its command line, so it gets a writable, zero-terminated copy.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(exe.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.empty() ? nullptr : currentFolder.c_str(), &startup, &info)) {
        if (error) *error = L"CreateProcessW failed for " + commandLine + L" (error " + std::to_wstring(GetLastError()) + L")";
        return {};
    }
    // The thread handle is closed at once; the process handle goes to the returned holder.
    CloseHandle(info.hThread);
    HANDLE kept = nullptr;
    // If duplication fails, the program still starts and is returned, but TerminateStartedPrograms
    // will not know of it.
    if (DuplicateHandle(GetCurrentProcess(), info.hProcess, GetCurrentProcess(), &kept, 0, FALSE,
                        DUPLICATE_SAME_ACCESS)) {
        std::lock_guard<std::mutex> hold(startedLock);
        started.push_back(kept);
    }
    return ChildProcess(info.hProcess, info.dwProcessId);
}

std::vector<DWORD> ChildrenOf(DWORD process, const wchar_t* exeName) {
    std::vector<DWORD> children;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return children;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    // The id check leaves out any entry that names process as its own parent.
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ParentProcessID == process && entry.th32ProcessID != process &&
            (!exeName || lstrcmpiW(entry.szExeFile, exeName) == 0))
            children.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return children;
}

int TerminateStartedPrograms() {
    std::vector<HANDLE> handles;
    {
        std::lock_guard<std::mutex> hold(startedLock);
        // Swapping under the lock takes every handle at once and leaves the shared list empty. The
        // slow terminations then run without holding the mutex, and a later call does not see
        // these handles again.
        handles.swap(started);
    }
    int ended = 0;
    for (HANDLE process : handles) {
        // Only processes still running are ended and counted; ones that already exited are just
        // closed.
        if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            // Its FFmpeg goes too: under Wine one that was being started when
            // its parent was ended never gets past its start-up, and would
            // outlive the test run.
            const std::vector<DWORD> children = ChildrenOf(GetProcessId(process));
            TerminateProcess(process, 99);
            // Waits at most 10 seconds for it to go, and the handle is closed either way.
            WaitForSingleObject(process, 10000);
            for (DWORD child : children) TerminateProcessById(child);
            ++ended;
        }
        CloseHandle(process);
    }
    return ended;
}

bool TerminateProcessById(DWORD id) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) return false;
    // True only when the process was ended and had gone within 10 seconds; the exit code 99 is the
    // same one TerminateStartedPrograms uses.
    const bool ended = TerminateProcess(process, 99) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

}  // namespace e2e
