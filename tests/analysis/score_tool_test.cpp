/*
 * Runs the built kalvano-tool as a child process and checks its exit status and printed text. The
 * fixture writes an SGF file with two games into a temporary folder, RunTool passes a command line
 * on it to the shell, and the tests compare the board letters and score lines that come back. The
 * last test reads shared game records instead and is skipped where they are not installed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/TempFolder.h"

namespace {

struct ToolRun {
    // Stays -1 when the pipe cannot be opened, so a failed start never looks like an exit status
    // of the tool.
    int status = -1;
    std::string out;
};

// The arguments reach the shell unquoted, so paths in them must hold no blanks or shell
// characters. Error output is dropped and out holds standard output alone.
ToolRun RunTool(const std::string& arguments) {
    const std::string command =
        std::string(KALVANO_BINARY_DIR "/tool/kalvano-tool ") + arguments + " 2>/dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    // The pipe is read to its end before pclose, or a tool still writing could be cut off.
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit with 2 arrives as 512 and
    // has to be unpacked.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ScoreTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = temp.Path();
        // The unnamed stream below closes at the end of its statement, so the text is written out
        // before a test starts the tool.
        file = (dir / "game.sgf").string();
        // Black lives in the corner with three points; white owns the rest.
        // The move B[ag] follows the position.
        std::ofstream(file)
            << "(;GM[1]FF[4]SZ[7]KM[0.5]AB[da][ab][bb][cb][db]AW[ea][eb][ac][bc][cc][dc][ec]"
               ";B[ag];W[]"
               ")\n(;GM[1]FF[4]SZ[5]KM[6.5])\n";
    }

    kalvano::test::TempFolder temp{"kalvano-score"};
    std::filesystem::path dir;
    std::string file;
};

// Unlike Show, the tool ends the last row with a newline too.
const char* const kVerdict =
    "+++XO--\n"
    "XXXXO--\n"
    "OOOOO--\n"
    "-------\n"
    "-------\n"
    "-------\n"
    "-------\n";

// Move 0 is the set-up position, before B[ag]. White has 34 points and black 3, so with komi the
// score is 34 - 3 + 0.5 = 31.5, positive for white.
TEST_F(ScoreTool, ScoresTheGivenMoveAndPrintsTheResult) {
    const ToolRun run = RunTool("score " + file + " --move 0");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(kVerdict) + "score: 31.5\nresult: W+31.5\n");
}

// Games are numbered from 1. The second is an empty board that nobody owns, which leaves komi
// alone as the score.
TEST_F(ScoreTool, ScoresAnotherGameAtItsEnd) {
    const ToolRun run = RunTool("score " + file + " --game 2");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, ".....\n.....\n.....\n.....\n.....\nscore: 6.5\nresult: W+6.5\n");
}

// Points are given as row,column from 0. White then has 36 points and five dead stones at 2 each:
// 36 + 10 + 0.5 = 46.5.
TEST_F(ScoreTool, TogglesGroupsAndPoints) {
    // Kill the black group, then take one white point back to neutral.
    const ToolRun run = RunTool("toggle " + file + " --move 0 --at 0,3 --at 6,6");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "---xO--\n"
              "xxxxO--\n"
              "OOOOO--\n"
              "-------\n"
              "-------\n"
              "-------\n"
              "------.\n"
              "score: 46.5\n");
}

TEST_F(ScoreTool, EstimatePrintsShadingLettersAndPrisonersPlusKomi) {
    const ToolRun run = RunTool("estimate " + file + " --move 0");
    EXPECT_EQ(run.status, 0);
    // Seven rows of seven letters and a newline make 56 characters ahead of the score line.
    ASSERT_EQ(run.out.size(), 8u * 7 + std::string("score: 0.5\n").size());
    EXPECT_EQ(run.out.substr(8 * 7), "score: 0.5\n");
    for (char ch : run.out.substr(0, 8 * 7))
        EXPECT_NE(std::string(".XOabcdefgh\n").find(ch), std::string::npos);
}

// A file or game that cannot be found gives 1, a malformed or incomplete command line gives 2.
TEST_F(ScoreTool, RefusesBadInput) {
    EXPECT_EQ(RunTool("score " + (dir / "missing.sgf").string()).status, 1);
    EXPECT_EQ(RunTool("score " + file + " --game 3").status, 1);
    EXPECT_EQ(RunTool("score " + file + " --move x").status, 2);
    EXPECT_EQ(RunTool("toggle " + file).status, 2);
    EXPECT_EQ(RunTool("toggle " + file + " --at 1").status, 2);
    EXPECT_EQ(RunTool("score").status, 2);
}

TEST_F(ScoreTool, HelpNamesTheLetters) {
    const ToolRun run = RunTool("estimate --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("codes 13-16"), std::string::npos);
    EXPECT_NE(RunTool("score --help").out.find("dead white stone"), std::string::npos);
}

// Records of the AI-games collection store komi in hundredths (KM[750] for
// 7.5); counted, their end lies where their RE says.
TEST(ScoreToolOnRecords, HundredthsKomiCountsAsItsRecordSays) {
    const std::filesystem::path games =
        std::filesystem::path(KALVANO_SHARED_DIR) / "data/sgf/bulk/yenw-ai-games/BensonDarr";
    if (!std::filesystem::is_directory(games))
        GTEST_SKIP() << "no shared SGF files at " << games << "; skipped";
    struct Case {
        const char* file;
        const char* result;  // the record's own RE
    };
    for (const Case& c :
         {Case{"00426.sgf", "result: W+2.5\n"}, Case{"00390.sgf", "result: B+2.5\n"}}) {
        const ToolRun run = RunTool("score " + (games / c.file).string());
        EXPECT_EQ(run.status, 0) << c.file;
        EXPECT_NE(run.out.find(c.result), std::string::npos) << c.file << "\n" << run.out;
    }
}

}  // namespace
