#pragma once

// The engine's child process: started with fork + execv (an argument list,
// never a shell), at a low scheduling priority, killed when Kalvano ends, and
// always reaped. The engine's standard input and output are pipes to us (the
// GTP conversation); its standard error goes to /dev/null.

#include <sys/types.h>

#include <string>
#include <vector>

namespace kalvano {

class EngineProcess {
  public:
    EngineProcess() = default;
    ~EngineProcess() { Kill(); }
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Starts program with these arguments (argv[0] is the program's path).
    // False, with errno's value in error, when the program could not be
    // executed (missing, not executable) or fork failed; nothing is left
    // running then. The child gets the death signal when the *calling
    // thread* ends, so call this from a thread that lives as long as the
    // program (the UI thread).
    // On success toEngine is the write end of the engine's standard input and
    // fromEngine the read end of its standard output, both non-blocking and
    // close-on-exec, owned by the caller.
    bool Spawn(const std::string& program, const std::vector<std::string>& arguments, int& error,
               int& toEngine, int& fromEngine);

    // How the child ended, once it has: "exited with code N" as (false, N),
    // killed by signal N as (true, N). Looks without reaping (any thread may
    // ask while the owner reaps); false when the child still runs or is gone.
    static bool PeekExit(pid_t pid, bool& signalled, int& code);

    // True once the child has ended; reaps it without waiting.
    bool HasExited();
    // Kills the child (if it still runs) and reaps it. Safe at any time.
    void Kill();

    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }

  private:
    pid_t pid_ = -1;
    bool reaped_ = true;
};

// Is there a file at path that we may execute?
bool IsExecutableFile(const std::string& path);

// The engine program: "gnugo" beside our own executable, then on PATH, then
// in /usr/games. Empty when none is found (or none is executable).
std::string FindEngineProgram();
// The same search with ownDirectory in place of our executable's folder
// (empty: skip that step; with or without a trailing slash).
std::string FindEngineProgram(const std::string& ownDirectory);

}  // namespace kalvano
