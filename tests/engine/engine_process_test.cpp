#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/EngineProcess.h"
#include "tests/TempFolder.h"

namespace kalvano {
namespace {

using namespace std::chrono_literals;

// Spawn with the pipes closed at the end of the statement.
struct Pipes {
    int in = -1;
    int out = -1;
    ~Pipes() {
        if (in >= 0) close(in);
        if (out >= 0) close(out);
    }
};

bool ExitsWithin(EngineProcess& process, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (process.HasExited()) {
            return true;
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(EngineProcess, RunsAtLowPriorityAndIsKilledAndReaped) {
    EngineProcess process;
    int error = -1;
    Pipes pipes;
    ASSERT_TRUE(process.Spawn("/bin/sleep", {"30"}, error, pipes.in, pipes.out));
    EXPECT_EQ(error, 0);
    pid_t pid = process.Pid();
    errno = 0;
    EXPECT_GE(getpriority(PRIO_PROCESS, static_cast<id_t>(pid)), 10);
    EXPECT_FALSE(process.HasExited());
    process.Kill();
    EXPECT_FALSE(process.Running());
    EXPECT_NE(kill(pid, 0), 0);  // gone, not a zombie
}

TEST(EngineProcess, ProgramThatCannotRunIsReportedByItsError) {
    kalvano::test::TempFolder temp;
    std::string plain = temp / "not_a_program";
    std::string script = temp / "no_format";
    std::ofstream(plain) << "text\n";
    std::ofstream(script) << "text\n";
    chmod(plain.c_str(), 0644);
    chmod(script.c_str(), 0755);
    struct Case {
        std::string program;
        int error;
    };
    const Case kCases[] = {
        {"/nonexistent/gnugo", ENOENT},
        {plain, EACCES},    // not executable
        {script, ENOEXEC},  // executable, but no program
        {"/", EACCES},
    };
    for (const auto& c : kCases) {
        EngineProcess process;
        int error = 0;
        int in = 0;
        int out = 0;
        EXPECT_FALSE(process.Spawn(c.program, {}, error, in, out)) << c.program;
        EXPECT_EQ(error, c.error) << c.program;
        EXPECT_FALSE(process.Running());
        EXPECT_EQ(in, -1);
        EXPECT_EQ(out, -1);
    }
}

// The death signal follows the thread that forked: when it ends, so does
// the child. (This is why the engine is started from the UI thread.)
TEST(EngineProcess, ChildDiesWithTheThreadThatStartedIt) {
    EngineProcess process;
    int error = 0;
    bool started = false;
    Pipes pipes;
    std::thread([&] {
        started = process.Spawn("/bin/sleep", {"30"}, error, pipes.in, pipes.out);
    }).join();
    ASSERT_TRUE(started);
    EXPECT_TRUE(ExitsWithin(process, 2s));
}

// The conversation runs over the child's standard input and output; its
// standard error goes nowhere, and how it ended can be looked at before it
// is reaped.
TEST(EngineProcess, TalksOverStandardInputAndOutputAndTellsHowItEnded) {
    EngineProcess process;
    int error = 0;
    Pipes pipes;
    ASSERT_TRUE(process.Spawn("/bin/sh",
                              {"-c", "read line; echo \"got $line\"; echo noise >&2; exit 7"},
                              error, pipes.in, pipes.out));
    EXPECT_TRUE(fcntl(pipes.in, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(pipes.out, F_GETFD) & FD_CLOEXEC);
    ASSERT_EQ(write(pipes.in, "hello\n", 6), 6);
    std::string got;
    char buffer[64];
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        ssize_t n = read(pipes.out, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        if (n < 0) std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(got, "got hello\n");
    bool signalled = true;
    int code = 0;
    for (int i = 0; i < 500 && !EngineProcess::PeekExit(process.Pid(), signalled, code); ++i) {
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(signalled);
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(process.HasExited());  // still there to be reaped
    // Writing to an engine that has ended fails instead of ending us.
    EXPECT_EQ(write(pipes.in, "x\n", 2), -1);
    EXPECT_EQ(errno, EPIPE);
}

}  // namespace
}  // namespace kalvano

namespace kalvano {
namespace {

void WriteProgram(const std::string& path) {
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), 0755);
}

TEST(EngineProcess, EngineIsFoundBesideUsThenOnPathThenInUsrGames) {
    kalvano::test::TempFolder temp;
    std::string dir = temp / "engine_on_path";
    std::filesystem::create_directories(dir);
    WriteProgram(dir + "/gnugo");
    // Stands in for our executable's folder.
    std::string beside = temp / "engine_beside_us";
    std::filesystem::create_directories(beside);
    WriteProgram(beside + "/gnugo");
    std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";

    // Beside us wins over /usr/games and over PATH.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(FindEngineProgram(beside), beside + "/gnugo");
    setenv("PATH", dir.c_str(), 1);
    EXPECT_EQ(FindEngineProgram(beside), beside + "/gnugo");
    EXPECT_EQ(FindEngineProgram(beside + "/"), beside + "/gnugo");
    // A gnugo there that we may not execute is passed over.
    chmod((beside + "/gnugo").c_str(), 0644);
    EXPECT_EQ(FindEngineProgram(beside), dir + "/gnugo");

    // A directory called gnugo comes first on PATH: it is no program.
    std::string folder = temp / "engine_folder_on_path";
    std::filesystem::create_directories(folder + "/gnugo");
    setenv("PATH", ("/nonexistent::" + folder + ":" + dir).c_str(), 1);
    EXPECT_EQ(FindEngineProgram(), dir + "/gnugo");
    EXPECT_FALSE(IsExecutableFile(folder + "/gnugo"));
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(FindEngineProgram(), access("/usr/games/gnugo", X_OK) == 0 ? "/usr/games/gnugo" : "");
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace kalvano
