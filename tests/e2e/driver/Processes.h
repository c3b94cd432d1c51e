#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A program this test run started. Closing the holder does not end the
// program; TerminateStartedPrograms does, for every one still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(HANDLE process, DWORD id) : process_(process), id_(id) {}
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Valid() const { return process_ != nullptr; }
    DWORD Id() const { return id_; }
    HANDLE Handle() const { return process_; }
    bool Running() const;
    // The exit code once the program has ended within timeoutMs.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs) const;

private:
    HANDLE process_ = nullptr;
    DWORD id_ = 0;
};

// Starts exe with argumentTail as everything after the program name (quote
// it yourself); currentFolder empty means this process's current folder.
// On failure the result is not Valid and error says why.
ChildProcess StartProgram(const std::wstring& exe, const std::wstring& argumentTail,
                          const std::wstring& currentFolder, std::wstring* error);

// Ends every program StartProgram started that still runs, waits until each
// has gone, and returns how many had to be ended.
int TerminateStartedPrograms();

// The processes process started that still run (the program's FFmpeg runs),
// only those of the program file exeName when it is given.
std::vector<DWORD> ChildrenOf(DWORD process, const wchar_t* exeName = nullptr);

// Ends one process by id (a first instance left over from an earlier run).
bool TerminateProcessById(DWORD id);

}  // namespace e2e
