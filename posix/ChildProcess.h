#pragma once
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// One program started as a child that cannot outlive its starter: it stays in
// the caller's process group (a farm manager that kills the job's group
// reaches it too), and the kernel kills it when the thread that started it
// ends, however the process ends, SIGKILL included. Owns the child until it
// has been waited for; a holder that goes away with the child still running
// kills it and reaps it, so no zombie and no orphan is left behind.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // argv[0] is the program's path (no search). Standard input is inputFd,
    // or /dev/null when it is negative; standard output and error both go to
    // outputFd. On failure the result is not Started() and error holds the
    // errno.
    static ChildProcess Start(const std::vector<std::string>& argv, int outputFd, int& error, int inputFd = -1);

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    bool Ended() const { return ended_; }

    // Sends sig to the child (no-op once it has been reaped).
    void Signal(int sig);

    // Waits up to timeout (forever when negative) for the child to end;
    // true once it has ended and been reaped.
    bool WaitFor(std::chrono::milliseconds timeout);

    // SIGTERM, up to grace for it to end, then SIGKILL; always reaped.
    void Stop(std::chrono::milliseconds grace);

    // The exit code once Ended(): the process's own, 128 + the signal that
    // ended it (as a shell reports it), or 1 when the status was lost.
    unsigned long ExitCode() const { return exitCode_; }

private:
    bool Reap(bool block);
    void KillUnreaped();

    pid_t pid_ = -1;
    bool ended_ = false;
    unsigned long exitCode_ = 1;
};
