#include "posix/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

extern char** environ;

namespace {

// Signals a command-line tool commonly ignores or blocks for itself; an
// ignored signal would stay ignored in the child across exec.
const int kDefaultSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGALRM,
                               SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU};

const std::chrono::milliseconds kPollStep(5);

}  // namespace

ChildProcess::~ChildProcess() { KillUnreaped(); }

void ChildProcess::KillUnreaped() {
    if (pid_ > 0 && !ended_) {
        Signal(SIGKILL);
        Reap(true);
    }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), ended_(other.ended_), exitCode_(other.exitCode_) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        KillUnreaped();
        pid_ = std::exchange(other.pid_, -1);
        ended_ = other.ended_;
        exitCode_ = other.exitCode_;
    }
    return *this;
}

ChildProcess ChildProcess::Start(const std::vector<std::string>& argv, int outputFd, int& error) {
    ChildProcess child;
    error = 0;
    if (argv.empty()) {
        error = ENOENT;
        return child;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& word : argv) args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);

    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDERR_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Whatever else the caller has open (without close-on-exec) stays ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : kDefaultSignals) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    error = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) child.pid_ = pid;
    return child;
}

void ChildProcess::Signal(int sig) {
    if (pid_ <= 0 || ended_) return;
    // The group is the child's own (its pid); signalling the group also
    // reaches anything it started.
    if (kill(-pid_, sig) != 0) kill(pid_, sig);
}

bool ChildProcess::Reap(bool block) {
    if (pid_ <= 0) return false;
    if (ended_) return true;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    ended_ = true;
    if (got < 0) {
        exitCode_ = 1;  // reaped by someone else (SIGCHLD ignored): status lost
    } else if (WIFEXITED(status)) {
        exitCode_ = static_cast<unsigned long>(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
        exitCode_ = 128ul + static_cast<unsigned long>(WTERMSIG(status));
    }
    return true;
}

bool ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
    if (timeout.count() < 0) return Reap(true);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (Reap(false)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0 || ended_) return;
    Signal(SIGTERM);
    if (WaitFor(grace)) return;
    Signal(SIGKILL);
    Reap(true);
}
