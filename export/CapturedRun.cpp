#include "export/CapturedRun.h"

#include <atomic>
#include <thread>
#include <vector>

#include "export/ScopedHandle.h"

namespace {

// The read loop runs on its own thread so that the deadline holds even while
// the program writes nothing at all.
void ReadAll(HANDLE pipe, const OutputSink& sink, std::atomic<bool>& refused) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD bytesRead = 0;
        if (!ReadFile(pipe, buffer.data(), static_cast<DWORD>(buffer.size()), &bytesRead, nullptr) || bytesRead == 0)
            return;
        if (!refused.load() && !sink(buffer.data(), bytesRead)) refused.store(true);
        // Once refused, the rest is drained unread until the program is gone.
    }
}

}  // namespace

CapturedRun RunCapturingOutput(const std::wstring& commandLine, DWORD timeoutMs, const OutputSink& sink) {
    CapturedRun run;
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    ScopedHandle readEnd;
    ScopedHandle writeEnd;
    if (!CreatePipe(readEnd.Receive(), writeEnd.Receive(), &inheritable, 0)) return run;
    SetHandleInformation(readEnd.Get(), HANDLE_FLAG_INHERIT, 0);
    ScopedHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                     OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = nowhere.Valid() ? nowhere.Get() : nullptr;
    startup.hStdInput = nullptr;

    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &startup, &process);
    writeEnd.Close();
    nowhere.Close();
    if (!started) return run;
    run.started = true;
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);

    std::atomic<bool> refused{false};
    std::thread reader(ReadAll, readEnd.Get(), std::cref(sink), std::ref(refused));
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Wakes now and then to see whether the sink has refused more output.
    while (WaitForSingleObject(processHandle.Get(), 20) == WAIT_TIMEOUT) {
        if (refused.load() || (timeoutMs != INFINITE && GetTickCount64() >= deadline)) {
            run.timedOut = true;
            TerminateProcess(processHandle.Get(), 1);
            WaitForSingleObject(processHandle.Get(), 5000);
            break;
        }
    }
    reader.join();  // the write end dies with the program, so the read ends
    if (refused.load()) run.timedOut = true;
    DWORD exitCode = 1;
    if (GetExitCodeProcess(processHandle.Get(), &exitCode) && exitCode != STILL_ACTIVE) run.exitCode = exitCode;
    return run;
}

CapturedRun RunCapturingOutput(const std::wstring& commandLine, DWORD timeoutMs, size_t maxBytes) {
    std::string kept;
    CapturedRun run = RunCapturingOutput(commandLine, timeoutMs, [&](const char* bytes, size_t size) {
        if (kept.size() + size > maxBytes) {
            kept.append(bytes, maxBytes - kept.size());
            return false;
        }
        kept.append(bytes, size);
        return true;
    });
    run.output = std::move(kept);
    return run;
}
