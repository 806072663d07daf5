/*
 * Finds the engine program, starts it with pipes on its standard streams, and reports or forces
 * its end. Spawn forks, RunChild prepares the new process and calls execv, and a close-on-exec
 * pipe tells Spawn whether that worked before it returns. The process id and the reaped flag are
 * the only state kept between calls; Kill and HasExited update them, while PeekExit only looks.
 * The pipe ends handed out by Spawn belong to the caller and are not closed by Kill.
 */
#include "engine/EngineProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace kalvano {

namespace {

// Niceness of the engine: it thinks in the background of a desktop session.
constexpr int kEngineNice = 10;

// readlink writes no terminating zero, so the string is built from the returned length. The result
// keeps its last slash: "/opt/k/app" gives "/opt/k/". It is empty when the link can't be read.
std::string OwnDirectory() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) {
        return {};
    }
    std::string path(buffer, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only async-signal-safe calls from here on: the parent may have other
// threads, whose locks the child inherits in whatever state they were.
[[noreturn]] void RunChild(const char* program, char* const* argv, int errorPipe, int devNull,
                           int stdinFd, int stdoutFd, pid_t parent) {
    // The signal is armed before the parent is checked. The other way round, a parent dying
    // between the two steps would go unnoticed and the engine would live on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);  // the parent died before the death signal was armed
    }
    // getpriority may return -1 as a real niceness, so errno alone tells failure. Niceness is only
    // raised: a child that inherited 15 keeps 15.
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && nice < kEngineNice) {
        setpriority(PRIO_PROCESS, 0, kEngineNice);
    }
    // The signal mask and ignored signals survive execv. Without this reset the engine would
    // inherit the calling thread's blocked signals and the SIG_IGN that Spawn sets for SIGPIPE.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    // dup2 clears close-on-exec on the copies; the originals close at exec.
    if (dup2(stdinFd, STDIN_FILENO) < 0 || dup2(stdoutFd, STDOUT_FILENO) < 0) {
        // errno is saved first because write may change it. Spawn reads this int as the reason for
        // the failure.
        int error = errno;
        [[maybe_unused]] ssize_t ignored = write(errorPipe, &error, sizeof error);
        _exit(127);
    }
    if (devNull >= 0) {
        dup2(devNull, STDERR_FILENO);
    }
    // Nothing of ours (sockets, pipes, files) may live on in the engine.
    syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    // Returns only on failure. The descriptors were merely marked close-on-exec above, so
    // errorPipe is still open to report the error.
    execv(program, argv);
    int error = errno;
    [[maybe_unused]] ssize_t ignored = write(errorPipe, &error, sizeof error);
    _exit(127);
}

}  // namespace

// Any earlier child is killed first, so one object has at most one engine. The call blocks until
// the child has executed the program or failed to.
bool EngineProcess::Spawn(const std::string& program, const std::vector<std::string>& arguments,
                          int& error, int& toEngine, int& fromEngine) {
    Kill();
    toEngine = -1;
    fromEngine = -1;
    // A write to an engine that has ended must fail with EPIPE, not end us.
    static const bool ignoringBrokenPipes = [] {
        // Runs once, on the first Spawn, and holds for the whole process, not just for the
        // engine's pipes.
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPIPE, &action, nullptr);
        return true;
    }();
    (void)ignoringBrokenPipes;
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers refer to the strings in args, which must not change until the fork. The list is
    // built here because the child may not allocate memory.
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = errno;
        return false;
    }
    // The child's ends are kept above the standard descriptors, so dup2
    // always makes a copy (a copy onto itself would keep close-on-exec).
    int inPipe[2] = {-1, -1};
    int outPipe[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* fds : {inPipe, outPipe, pipeFds}) {
            for (int i = 0; i < 2; ++i) {
                if (fds[i] >= 0) {
                    close(fds[i]);
                    fds[i] = -1;
                }
            }
        }
    };
    // Moves a descriptor in the range 0 to 2 to the lowest free one from 3 up and closes the old
    // one. It returns false, with fd at -1, when no copy could be made.
    auto lift = [](int& fd) {
        if (fd >= 0 && fd <= STDERR_FILENO) {
            int above = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            close(fd);
            fd = above;
        }
        return fd >= 0;
    };
    if (pipe2(inPipe, O_CLOEXEC) != 0 || pipe2(outPipe, O_CLOEXEC) != 0 || !lift(inPipe[0]) ||
        !lift(outPipe[1])) {
        error = errno;
        closeAll();
        return false;
    }
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    // Taken before the fork, so the child can compare it with getppid() and notice that its parent
    // has gone.
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        RunChild(program.c_str(), argv.data(), pipeFds[1], devNull, inPipe[0], outPipe[1], parent);
    }
    // Saved at once, as the close calls below may overwrite errno.
    int forkError = errno;
    // The parent must give up its copies of the child's ends. With pipeFds[1] open the read below
    // would never see the end of the pipe; with the other two open, the engine's exit would show
    // neither as end of output nor as EPIPE.
    close(pipeFds[1]);
    pipeFds[1] = -1;
    close(inPipe[0]);
    inPipe[0] = -1;
    close(outPipe[1]);
    outPipe[1] = -1;
    if (devNull >= 0) {
        close(devNull);
    }
    if (pid < 0) {
        closeAll();
        error = forkError;
        return false;
    }
    // Recorded before the result is known, so that Kill can reap a child whose execv failed.
    pid_ = pid;
    reaped_ = false;

    // The pipe closes on a successful exec; otherwise it brings execv's errno.
    int childError = 0;
    ssize_t n;
    do {
        n = read(pipeFds[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    close(pipeFds[0]);
    pipeFds[0] = -1;
    if (n == static_cast<ssize_t>(sizeof childError)) {
        // The child is exiting by itself, but it still has to be reaped or it would stay as a
        // zombie.
        Kill();
        closeAll();
        error = childError;
        return false;
    }
    // Non-blocking mode belongs to each end of a pipe separately, so the engine's own ends stay
    // blocking.
    fcntl(inPipe[1], F_SETFL, O_NONBLOCK);
    fcntl(outPipe[0], F_SETFL, O_NONBLOCK);
    toEngine = inPipe[1];
    fromEngine = outPipe[0];
    error = 0;
    return true;
}

// WNOWAIT leaves the child waitable, so a later HasExited or Kill can still reap it. With WNOHANG,
// waitid also returns 0 for a running child; info starts zeroed so that si_pid then differs from
// pid.
bool EngineProcess::PeekExit(pid_t pid, bool& signalled, int& code) {
    if (pid <= 0) {
        return false;
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        info.si_pid != pid) {
        return false;
    }
    // si_status holds the exit code after a normal exit and the signal number otherwise: exit(3)
    // gives (false, 3), a SIGKILL gives (true, 9).
    signalled = info.si_code != CLD_EXITED;
    code = info.si_status;
    return true;
}

// No child at all counts as ended. ECHILD means there is nothing left to wait for, so it is
// treated as reaped too. pid_ is kept, so Running() stays true until Kill.
bool EngineProcess::HasExited() {
    if (pid_ <= 0 || reaped_) {
        return true;
    }
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno == ECHILD)) {
        reaped_ = true;
        return true;
    }
    return false;
}

void EngineProcess::Kill() {
    if (pid_ <= 0) {
        return;
    }
    // A reaped child's number may already belong to another process, so it must not be signalled.
    // Otherwise waitpid blocks until the kernel has ended the child, and is repeated when a signal
    // interrupts it.
    if (!reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    pid_ = -1;
}

bool IsExecutableFile(const std::string& path) {
    // A directory passes the X_OK test too; execv would then refuse it.
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

std::string FindEngineProgram() {
    return FindEngineProgram(OwnDirectory());
}

std::string FindEngineProgram(const std::string& ownDirectory) {
    if (!ownDirectory.empty()) {
        std::string beside = ownDirectory;
        // "/opt/k" and "/opt/k/" both lead to "/opt/k/gnugo".
        if (beside.back() != '/') {
            beside += '/';
        }
        beside += "gnugo";
        if (IsExecutableFile(beside)) {
            return beside;
        }
    }
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest(path);
        // Tries the entries in order and skips empty ones: "/a::/b" tests "/a/gnugo", then
        // "/b/gnugo". After the last colon find gives npos, so substr takes the whole rest and the
        // loop ends.
        while (true) {
            auto colon = rest.find(':');
            std::string_view dir = rest.substr(0, colon);
            if (!dir.empty()) {
                std::string candidate(dir);
                candidate += "/gnugo";
                if (IsExecutableFile(candidate)) {
                    return candidate;
                }
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    if (IsExecutableFile("/usr/games/gnugo")) {
        return "/usr/games/gnugo";
    }
    return {};
}

}  // namespace kalvano
