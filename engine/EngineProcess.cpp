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
                           pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127);  // the parent died before the death signal was armed
    }
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0 && nice < kEngineNice) {
        setpriority(PRIO_PROCESS, 0, kEngineNice);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
    }
    // Nothing of ours (sockets, pipes, files) may live on in the engine.
    syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    execv(program, argv);
    int error = errno;
    [[maybe_unused]] ssize_t ignored = write(errorPipe, &error, sizeof error);
    _exit(127);
}

}  // namespace

bool EngineProcess::Spawn(const std::string& program, const std::vector<std::string>& arguments,
                          int& error) {
    Kill();
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = errno;
        return false;
    }
    int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        RunChild(program.c_str(), argv.data(), pipeFds[1], devNull, parent);
    }
    int forkError = errno;
    close(pipeFds[1]);
    if (devNull >= 0) {
        close(devNull);
    }
    if (pid < 0) {
        close(pipeFds[0]);
        error = forkError;
        return false;
    }
    pid_ = pid;
    reaped_ = false;

    // The pipe closes on a successful exec; otherwise it brings execv's errno.
    int childError = 0;
    ssize_t n;
    do {
        n = read(pipeFds[0], &childError, sizeof childError);
    } while (n < 0 && errno == EINTR);
    close(pipeFds[0]);
    if (n == static_cast<ssize_t>(sizeof childError)) {
        Kill();
        error = childError;
        return false;
    }
    error = 0;
    return true;
}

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
