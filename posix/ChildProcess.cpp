#include "posix/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace {

// Signals a command-line tool commonly ignores or blocks for itself; an
// ignored signal would stay ignored in the child across exec.
const int kDefaultSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGALRM,
                               SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU};

const std::chrono::milliseconds kPollStep(5);

// Descriptors below this are closed in the child before exec; the program
// opens only a few, and a listing of /proc/self/fd is not safe after fork.
const int kHighestInheritedFd = 1024;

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

ChildProcess ChildProcess::Start(const std::vector<std::string>& argv, int outputFd, int& error, int inputFd) {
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

    // exec's failure travels back through this pipe; a successful exec closes
    // it (close-on-exec) without a word.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = errno;
        return child;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child: only async-signal-safe calls from here to exec.
        // The report pipe too may have been given a number below 3.
        const int reportFd =
            report[1] > STDERR_FILENO ? report[1] : fcntl(report[1], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        // posix_spawn cannot ask for this: the child is killed as soon as the
        // thread that started it ends, however this process ends (SIGKILL
        // included), so no FFmpeg encodes on for nobody.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);  // the parent was gone before the request took hold
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        for (int sig : kDefaultSignals) sigaction(sig, &byDefault, nullptr);
        // Both sources are first moved above 2: dup2 onto its own number
        // changes nothing, so an output that already is fd 1 or 2 would keep
        // its close-on-exec flag and FFmpeg would start without it (and then
        // open its video as fd 2 and write its log into it).
        const int source = inputFd >= 0 ? inputFd : open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int input = source < 0 ? -1 : fcntl(source, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        const int output = fcntl(outputFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (input < 0 || output < 0 || dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
            dup2(output, STDERR_FILENO) < 0) {
            const int failure = errno;
            (void)!write(reportFd, &failure, sizeof(failure));
            _exit(127);
        }
        // Whatever else the caller has open (without close-on-exec) stays
        // its own; the report pipe closes itself at exec.
        for (int fd = STDERR_FILENO + 1; fd < kHighestInheritedFd; ++fd) {
            if (fd != reportFd) close(fd);
        }
        execv(args[0], args.data());
        const int failure = errno;
        (void)!write(reportFd, &failure, sizeof(failure));
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        error = errno;
        close(report[0]);
        return child;
    }
    int failure = 0;
    ssize_t got;
    do {
        got = read(report[0], &failure, sizeof(failure));
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    child.pid_ = pid;
    if (got == static_cast<ssize_t>(sizeof(failure))) {
        error = failure;
        child.Reap(true);  // it has already exited with 127
        child.pid_ = -1;
    }
    return child;
}

void ChildProcess::Signal(int sig) {
    if (pid_ <= 0 || ended_) return;
    kill(pid_, sig);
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
