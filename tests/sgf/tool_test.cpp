/*
 * Runs the built kalvano-tool as a separate process and judges it by its exit status, its standard
 * output and the files it leaves. A test writes its input with Put, places the quoted path it
 * returns in an argument string, and hands that to RunTool, which goes through the shell; Contents
 * then reads back what a copy produced. Refused input and failed output are expected to end with
 * status 2, which differs from the 124 of a run that hit the time limit. Without a built tool the
 * fixture's tests are skipped.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// KALVANO_BINARY_DIR has to be a string literal set by the build, because it is joined to the path
// simply by standing next to it.
const std::string kTool = KALVANO_BINARY_DIR "/tool/kalvano-tool";

// The status stays -1 if the command could not be started, and is also -1 if it did not exit
// normally, so it can't be confused with an exit code.
struct Result {
    int status = -1;
    std::string out;
};

// Every run is bounded: a tool that hangs (on a FIFO, say) fails the test
// with status 124 instead of stopping it.
Result RunTool(const std::string& arguments) {
    Result result;
    // The arguments are shell text, so a caller can quote paths or add a redirection of its own.
    // Standard error is thrown away, which means `out` holds only what the tool prints on standard
    // output.
    FILE* pipe = ::popen(("timeout 10 " + kTool + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    // Called only after reading to the end, so the tool can't be stopped by a pipe closed too
    // early. The result is a wait status that has to be unpacked to get the exit code.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class SgfTool : public testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running, so no test goes on with an
        // empty `folder`.
        if (!fs::exists(kTool)) GTEST_SKIP() << "kalvano-tool not built at " << kTool;
        folder = temp.Path();
    }

    // Returns the path in single quotes, ready for the shell; it suits RunTool but not file
    // functions. Contents takes the bare name instead. An existing file of that name is
    // overwritten, which the tests use to reset OUT.
    std::string Put(const std::string& name, const std::string& bytes) {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return "'" + path.string() + "'";
    }
    std::string Contents(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kalvano::test::TempFolder temp{"kalvano-sgf-tool"};
    fs::path folder;
};

// Black takes the white stone at (1, 1), which leaves a ko there.
const char kKoGame[] =
    "(;GM[1]SZ[5]PW[\xD0\x96]PB[b]RE[B+1]CA[UTF-8]AB[ba][ab][bc]AW[ca][bb][cc][db];B[cb];W[ee])";

TEST_F(SgfTool, InfoListsEveryGame) {
    const std::string one = Put("one.sgf", kKoGame);
    // Nodes are counted over the whole tree, moves along the first variation. The five nodes are
    // the root, B[aa], W[bb], W[cc] and B[dd], yet moves is 2, for B[aa] and W[bb], although the
    // second branch is longer.
    const std::string two = Put("two.sgf", "(;SZ[9]C[a\nb];B[aa](;W[bb])(;W[cc];B[dd]))x(;)");
    Result r = RunTool("info " + one);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "1\tnodes=3\tmoves=2\tSZ=5\tPW=\xD0\x96\tPB=b\tRE=B+1\tkomi=0\tencoding=UTF-8\n");
    r = RunTool("info " + two);
    EXPECT_EQ(r.out,
              "1\tnodes=5\tmoves=2\tSZ=9\tPW=\tPB=\tRE=\tkomi=0\tencoding=ANSI\n"
              "2\tnodes=1\tmoves=0\tSZ=\tPW=\tPB=\tRE=\tkomi=0\tencoding=ANSI\n");
    // Time left in the root makes it no move: two moves, as the program
    // numbers them (and board --move 2 is the last).
    r = RunTool("info " + Put("timed.sgf", "(;BL[300]WL[300];B[aa]BL[290];W[bb]WL[280])"));
    EXPECT_EQ(r.out, "1\tnodes=3\tmoves=2\tSZ=\tPW=\tPB=\tRE=\tkomi=0\tencoding=ANSI\n");
    // Several files: nothing but the game lines, each file's from 1; a file
    // without a game fails the run but the others are still listed.
    r = RunTool("info " + one + " " + two);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "1\tnodes=3\tmoves=2\tSZ=5\tPW=\xD0\x96\tPB=b\tRE=B+1\tkomi=0\tencoding=UTF-8\n"
              "1\tnodes=5\tmoves=2\tSZ=9\tPW=\tPB=\tRE=\tkomi=0\tencoding=ANSI\n"
              "2\tnodes=1\tmoves=0\tSZ=\tPW=\tPB=\tRE=\tkomi=0\tencoding=ANSI\n");
    const std::string bad = Put("bad.sgf", "no game");
    // The unreadable file comes first, to show that the tool goes on to the next one and still
    // remembers the failure in its status.
    r = RunTool("info " + bad + " " + one);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "1\tnodes=3\tmoves=2\tSZ=5\tPW=\xD0\x96\tPB=b\tRE=B+1\tkomi=0\tencoding=UTF-8\n");
    EXPECT_EQ(RunTool("info " + Put("empty.sgf", "")).status, 2);
    EXPECT_EQ(RunTool("info '" + (folder / "missing.sgf").string() + "'").status, 2);
}

TEST_F(SgfTool, InfoNamesTheCharacterSetAndTheKomiMeant) {
    struct Case {
        const char* bytes;
        // The rest of the line after the empty PW field; the beginning is the same for each case.
        const char* tail;
    };
    // Komi depends on more than the number: KM[50] is 0.5 with this AP value but stays 50 without
    // it, while -650 is read as -6.5 even with no AP. Without CA, bytes that form valid UTF-8 name
    // that set, whereas a lone FF falls back to ANSI and shows as U+044F. Under CA[UTF-8] the same
    // byte can't be decoded and is printed as U+FFFD.
    const Case kCases[] = {
        {"(;CA[GB18030]KM[7.5]PB[\xD6\xD0])", "PB=\xE4\xB8\xAD\tRE=\tkomi=7.5\tencoding=GB18030\n"},
        {"(;AP[foxwq]KM[375]PB[\xE4\xB8\xAD])", "PB=\xE4\xB8\xAD\tRE=\tkomi=7.5\tencoding=UTF-8\n"},
        {"(;AP[foxwq]KM[50]PB[x])", "PB=x\tRE=\tkomi=0.5\tencoding=ANSI\n"},
        {"(;KM[50]PB[\xFF])", "PB=\xD1\x8F\tRE=\tkomi=50\tencoding=ANSI\n"},
        {"(;CA[UTF-8]KM[-650]PB[\xFF])", "PB=\xEF\xBF\xBD\tRE=\tkomi=-6.5\tencoding=UTF-8\n"},
    };
    for (const Case& c : kCases) {
        const Result r = RunTool("info " + Put("k.sgf", c.bytes));
        EXPECT_EQ(r.status, 0) << c.bytes;
        EXPECT_EQ(r.out, std::string("1\tnodes=1\tmoves=0\tSZ=\tPW=\t") + c.tail) << c.bytes;
    }
}

TEST_F(SgfTool, CopyWritesInTheCharacterSetAsked) {
    // The byte that is no UTF-8 goes through every set unchanged.
    const std::string in = Put("in.sgf", "(;CA[UTF-8]FF[4]PB[\xE4\xB8\xAD]C[\xFF])");
    const std::string out = (folder / "out.sgf").string();
    // The name is given in lower case, but CA receives the set's proper spelling. The character
    // changes from E4 B8 AD to D6 D0.
    EXPECT_EQ(RunTool("copy --encoding gb18030 " + in + " " + out).status, 0);
    EXPECT_EQ(Contents("out.sgf"), "(;CA[GB18030]FF[4]PB[\xD6\xD0]C[\xFF])");
    // Without --encoding the copy keeps the set of its input. This overwrites in.sgf, so the
    // KOI8-R run below starts from GB18030 bytes.
    EXPECT_EQ(RunTool("copy " + out + " " + in).status, 0);
    EXPECT_EQ(Contents("in.sgf"), "(;CA[GB18030]FF[4]PB[\xD6\xD0]C[\xFF])");
    // A character the set lacks is written as "?" (and said on stderr).
    EXPECT_EQ(RunTool("copy --encoding KOI8-R " + in + " " + out).status, 0);
    EXPECT_EQ(Contents("out.sgf"), "(;CA[KOI8-R]FF[4]PB[?]C[\xFF])");
    // Known contents make it visible if a run with a refused set name touches OUT; the name is
    // refused as well if it carries a suffix after "//".
    Put("out.sgf", "precious");
    EXPECT_EQ(RunTool("copy --encoding no-such-set " + in + " " + out).status, 2);
    EXPECT_EQ(RunTool("copy --encoding 'UTF-8//IGNORE' " + in + " " + out).status, 2);
    EXPECT_EQ(Contents("out.sgf"), "precious");
}

TEST_F(SgfTool, CopyWritesTheProgramsLayoutAndLeavesOutAloneOnFailure) {
    // The line end after "head" lies outside the games and stays a bare LF, while the one the
    // writer puts between nodes is CR LF.
    const std::string in = Put("in.sgf", "head\n(;B[aa];W[bb])tail");
    const std::string out = Put("out.sgf", "precious");
    EXPECT_EQ(RunTool("copy " + in + " " + out).status, 0);
    EXPECT_EQ(Contents("out.sgf"), "head\n(;B[aa]\r\n;W[bb])tail");
    Put("out.sgf", "precious");
    EXPECT_EQ(RunTool("copy " + Put("bad.sgf", "(;B[aa]])") + " " + out).status, 2);
    EXPECT_EQ(Contents("out.sgf"), "precious");
    EXPECT_EQ(RunTool("copy " + in + " '" + (folder / "no" / "such.sgf").string() + "'").status, 2);
}

// Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. Status 2
// instead of 124 shows that the tool turned them down without waiting for the time limit.
TEST_F(SgfTool, SpecialFilesAreRefusedAtOnce) {
    const std::string fifo = (folder / "fifo.sgf").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* command : {"info", "text", "copy"}) {
        const std::string arguments = std::string(command) + " '" + fifo + "'" +
                                      (std::string(command) == "copy" ? " /dev/null" : "");
        EXPECT_EQ(RunTool(arguments).status, 2) << command;
    }
    EXPECT_EQ(RunTool("info /dev/zero").status, 2);
}

// Only root can make a link another user owns; such a link as OUT is
// refused rather than followed or replaced.
TEST_F(SgfTool, CopyRefusesAnotherUsersLink) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    const std::string in = Put("in.sgf", "(;B[aa])");
    Put("victim", "echo hello\n");
    fs::create_symlink(folder / "victim", folder / "out.sgf");
    // lchown changes the link itself; chown would follow it and change the owner of "victim"
    // instead.
    ASSERT_EQ(::lchown((folder / "out.sgf").c_str(), 65534, 65534), 0);
    EXPECT_EQ(RunTool("copy " + in + " '" + (folder / "out.sgf").string() + "'").status, 2);
    EXPECT_EQ(Contents("victim"), "echo hello\n");
    EXPECT_TRUE(fs::is_symlink(folder / "out.sgf"));
}

// The byte C6 followed by a line feed is not UTF-8, so it is read as U+0416 and printed as D0 96.
// The line feed inside the value gains a CR, as the text layout requires.
TEST_F(SgfTool, TextPrintsTheTextLayoutAsUtf8) {
    const Result r = RunTool("text " + Put("t.sgf", "(;C[\xC6\n]GN[g];B[aa])"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "(;C[\xD0\x96\r\n]\r\n    GN[g]\r\n;B[aa])");
}

struct BoardCase {
    const char* arguments;
    const char* expected;
};

// Points count from 0, column first. Before the first move, row 1 is "XO.O."; B[cb] plays at
// column 2 and takes the stone in column 1, giving "X.XO.", one captured white stone and a ko at
// 1,1. White's move at the far corner ends the ko. Empty arguments must give the same position as
// a number past the end.
const BoardCase kBoardCases[] = {
    {"--move 1",
     ".XO..\n"
     "X.XO.\n"
     ".XO..\n"
     ".....\n"
     ".....\n"
     "to_move: W\ncaptured_white: 1\ncaptured_black: 0\nko: 1,1\n"},
    {"--move 0",
     ".XO..\n"
     "XO.O.\n"
     ".XO..\n"
     ".....\n"
     ".....\n"
     "to_move: B\ncaptured_white: 0\ncaptured_black: 0\nko: none\n"},
    // Past the end, also past any int: the end, as the move number dialog.
    {"--move 3",
     ".XO..\n"
     "X.XO.\n"
     ".XO..\n"
     ".....\n"
     "....O\n"
     "to_move: B\ncaptured_white: 1\ncaptured_black: 0\nko: none\n"},
    {"--move 99999999999",
     ".XO..\n"
     "X.XO.\n"
     ".XO..\n"
     ".....\n"
     "....O\n"
     "to_move: B\ncaptured_white: 1\ncaptured_black: 0\nko: none\n"},
    {"",
     ".XO..\n"
     "X.XO.\n"
     ".XO..\n"
     ".....\n"
     "....O\n"
     "to_move: B\ncaptured_white: 1\ncaptured_black: 0\nko: none\n"},
};

TEST_F(SgfTool, BoardPrintsThePositionAtAMove) {
    // A game is put in front so that --game 2 has to select the right one; with two games in the
    // file, 3 is out of range.
    const std::string file = Put("ko.sgf", std::string("(;B[aa])") + kKoGame);
    for (const BoardCase& c : kBoardCases) {
        SCOPED_TRACE(c.arguments);
        const Result r = RunTool("board " + file + " --game 2 " + c.arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.expected);
    }
    EXPECT_EQ(RunTool("board " + file + " --game 3").status, 2);
    // Only plain digits are accepted. The empty value is refused too, unlike leaving out --move
    // altogether, which shows the last position.
    for (const char* bad : {"x", "-1", "+1", "1x", ""})
        EXPECT_EQ(RunTool("board " + file + " --move '" + bad + "'").status, 2);
    EXPECT_EQ(RunTool("board " + Put("bad.sgf", "")).status, 2);
}

// Each write to /dev/full fails as on a full disk. Buffered output may meet that error only when
// it is flushed, so the tool has to notice a failure that late as well.
TEST_F(SgfTool, OutputThatCannotBeWrittenFails) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string file = Put("g.sgf", kKoGame);
    for (const char* command : {"info", "text", "board"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(RunTool(std::string(command) + " " + file + " >/dev/full").status, 2);
    }
}

TEST_F(SgfTool, HelpExplainsEachCommand) {
    for (const char* command : {"info", "copy", "text", "board"}) {
        const Result r = RunTool(std::string(command) + " --help");
        EXPECT_EQ(r.status, 0);
        // RunTool drops standard error, so this also requires the help to go to standard output.
        EXPECT_NE(r.out.find(std::string("usage: kalvano-tool ") + command), std::string::npos);
    }
    const Result version = RunTool("--version");
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(version.out.rfind("kalvano-tool ", 0), 0u) << version.out;
    EXPECT_EQ(version.out.back(), '\n');
}

}  // namespace
