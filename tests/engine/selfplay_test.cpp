// kalvano-tool selfplay, run as users run it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/TempFolder.h"

namespace {

// The exit code and the merged output of one command. A status of -1 means the pipe could not be
// opened or the command did not exit normally.
struct ToolRun {
    int status;
    std::string output;
};

ToolRun RunShell(const std::string& command) {
    ToolRun run{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    size_t n;
    // Reads to the end of the output before pclose waits. Closing earlier could stop a tool that
    // is still writing, and its exit code would be lost.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

const std::string kTool = KALVANO_BINARY_DIR "/tool/kalvano-tool";

TEST(Selfplay, PlaysAWholeGameAndWritesIt) {
    kalvano::test::TempFolder temp;
    if (access("/usr/games/gnugo", X_OK) != 0) {
        GTEST_SKIP() << "GNU Go is not installed";
    }
    std::string out = temp / "selfplay.sgf";
    ToolRun run = RunShell(kTool + " selfplay --size 9 --komi 6.5 --level 1 --seed 5 -o " + out);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ended: two passes"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("overhead per request: median "), std::string::npos) << run.output;
    std::ifstream in(out);
    std::stringstream sgf;
    sgf << in.rdbuf();
    // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the file
    // begins with these properties, npos otherwise.
    EXPECT_EQ(sgf.str().rfind("(;GM[1]FF[4]", 0), 0u) << sgf.str();
    EXPECT_NE(sgf.str().find("SZ[9]"), std::string::npos);
    EXPECT_NE(sgf.str().find(";B["), std::string::npos);

    // The same seed plays the same game.
    std::string again = temp / "selfplay2.sgf";
    // This run leaves out --komi, so the equal files below also require that the default gives the
    // same record as the 6.5 passed above.
    ASSERT_EQ(RunShell(kTool + " selfplay --size 9 --level 1 --seed 5 -o " + again).status, 0);
    std::ifstream in2(again);
    std::stringstream sgf2;
    sgf2 << in2.rdbuf();
    EXPECT_EQ(sgf.str(), sgf2.str());

    ToolRun limited = RunShell(kTool + " selfplay --max-moves 3 --seed 5 -o " + again);
    EXPECT_EQ(limited.status, 0);
    EXPECT_NE(limited.output.find("moves: 3\nended: move limit"), std::string::npos)
        << limited.output;
}

TEST(Selfplay, EngineFailureExitsWithTwoAndItsMessage) {
    kalvano::test::TempFolder temp;
    // The fault peer found as "gnugo" on PATH (nothing beside the tool).
    std::string dir = temp / "selfplay_path";
    std::filesystem::create_directories(dir);
    std::filesystem::create_symlink(KALVANO_FAULT_PEER, dir + "/gnugo");
    // The assignments apply to this one command. PATH holds just the new folder, so a lookup of
    // gnugo finds the link to the fault peer, even where the real engine is installed.
    ToolRun run = RunShell("PATH=" + dir + " KALVANO_FAULT_PEER_FAULT=error " + kTool +
                           " selfplay -o " + dir + "/out.sgf");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("GNU Go ответил ошибкой: cannot do that"), std::string::npos)
        << run.output;

    // Bad arguments are refused before any engine starts.
    for (const char* bad :
         {"--size x", "--size 20", "--komi ''", "--komi 1e999", "--komi 6,5", "--handicap -1",
          "--level 11", "--seed x", "--max-moves -1", "--frobnicate 1", "--size"}) {
        // The shell turns the quoted komi into an empty argument, and the last case puts -o where
        // the value of --size belongs.
        ToolRun refused = RunShell(kTool + " selfplay " + bad + " -o " + dir + "/bad.sgf");
        EXPECT_EQ(refused.status, 2) << bad;
        // An engine failure also exits with 2, so the usage text is what shows that the arguments
        // were refused.
        EXPECT_NE(refused.output.find("usage: kalvano-tool selfplay"), std::string::npos) << bad;
        EXPECT_FALSE(std::filesystem::exists(dir + "/bad.sgf")) << bad;
    }
}

}  // namespace
