#include "export/CapturedRun.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "export/BoundChild.h"
#include "export/ScopedHandle.h"

namespace {

// How long the read may still take once the program is gone. Under Wine a
// program ended while it was still starting can leave the pipe's write end
// open, and then the read would never return.
constexpr auto kReadGrace = std::chrono::milliseconds(2000);

// Shared by the caller and its reader thread. The reader owns the pipe; the
// caller may give up on it (abandoned), after which the sink, which lives in
// the caller's frame, is never touched again.
struct Reader {
    ScopedHandle pipe;
    const OutputSink* sink = nullptr;
    std::mutex lock;  // guards abandoned and every call of the sink
    bool abandoned = false;
    std::atomic<bool> refused{false};
    std::condition_variable finished;
    bool done = false;  // under lock
};

// Runs on its own thread so that the deadline holds even while the program
// writes nothing at all.
void ReadAll(std::shared_ptr<Reader> reader) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD bytesRead = 0;
        if (!ReadFile(reader->pipe.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &bytesRead, nullptr) ||
            bytesRead == 0)
            break;
        std::lock_guard<std::mutex> guard(reader->lock);
        // Once refused or abandoned, the rest is drained unread.
        if (reader->abandoned || reader->refused.load()) continue;
        if (!(*reader->sink)(buffer.data(), bytesRead)) reader->refused.store(true);
    }
    std::lock_guard<std::mutex> guard(reader->lock);
    reader->done = true;
    reader->finished.notify_all();
}

// Joins the reader when it ends within the grace time; otherwise lets it go,
// never to call the sink again, so the caller returns whatever Wine does.
void FinishReader(std::thread& thread, const std::shared_ptr<Reader>& reader) {
    std::unique_lock<std::mutex> guard(reader->lock);
    if (reader->finished.wait_for(guard, kReadGrace, [&] { return reader->done; })) {
        guard.unlock();
        thread.join();
        return;
    }
    reader->abandoned = true;
    guard.unlock();
    thread.detach();
}

}  // namespace

CapturedRun RunCapturingOutput(const std::wstring& commandLine, DWORD timeoutMs, const OutputSink& sink,
                               bool withErrors) {
    CapturedRun run;
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto reader = std::make_shared<Reader>();
    reader->sink = &sink;
    ScopedHandle writeEnd;
    if (!CreatePipe(reader->pipe.Receive(), writeEnd.Receive(), &inheritable, 0)) return run;
    SetHandleInformation(reader->pipe.Get(), HANDLE_FLAG_INHERIT, 0);
    ScopedHandle nowhere(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                     OPEN_EXISTING, 0, nullptr));

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = writeEnd.Get();
    startup.hStdError = withErrors ? writeEnd.Get() : nowhere.Valid() ? nowhere.Get() : nullptr;
    startup.hStdInput = nullptr;

    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateBoundProcess(writable.data(), startup, process);
    writeEnd.Close();
    nowhere.Close();
    if (!started) return run;
    run.started = true;
    ScopedHandle processHandle(process.hProcess);
    ScopedHandle threadHandle(process.hThread);

    std::thread thread(ReadAll, reader);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // Wakes now and then to see whether the sink has refused more output.
    while (WaitForSingleObject(processHandle.Get(), 20) == WAIT_TIMEOUT) {
        if (reader->refused.load() || (timeoutMs != INFINITE && GetTickCount64() >= deadline)) {
            run.timedOut = true;
            TerminateProcess(processHandle.Get(), 1);
            WaitForSingleObject(processHandle.Get(), 5000);
            break;
        }
    }
    FinishReader(thread, reader);
    if (reader->refused.load()) run.timedOut = true;
    DWORD exitCode = 1;
    if (GetExitCodeProcess(processHandle.Get(), &exitCode) && exitCode != STILL_ACTIVE) run.exitCode = exitCode;
    return run;
}

CapturedRun RunCapturingOutput(const std::wstring& commandLine, DWORD timeoutMs, size_t maxBytes,
                               bool withErrors) {
    std::string kept;
    CapturedRun run = RunCapturingOutput(commandLine, timeoutMs, [&](const char* bytes, size_t size) {
        if (kept.size() + size > maxBytes) {
            kept.append(bytes, maxBytes - kept.size());
            return false;
        }
        kept.append(bytes, size);
        return true;
    }, withErrors);
    run.output = std::move(kept);
    return run;
}
