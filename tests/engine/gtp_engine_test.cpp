// Analysis engines against the fault engine (a script that misbehaves on
// purpose) and against the real Leela Zero with a tiny network: every fault
// ends in a message, never in a hang, and a review writes what it found.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/AnalysisSession.h"
#include "engine/ConsoleLog.h"
#include "engine/EngineClient.h"
#include "engine/GtpEngine.h"
#include "engine/Review.h"
#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "model/GameNode.h"
#include "sgf/SgfFile.h"
#include "tests/TempFolder.h"
#include "tests/engine/EngineHarness.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using namespace std::chrono_literals;

const std::string kFaultEngine = KALVANO_SOURCE_DIR "/tests/engine/fault_engine.py";
const std::string kTool = KALVANO_BINARY_DIR "/tool/kalvano-tool";
constexpr const char* kLeela = "/usr/games/leelaz";

EngineProfile FaultProfile(std::vector<std::string> more) {
    EngineProfile profile{"Fault Engine", "/usr/bin/python3", {kFaultEngine}};
    profile.arguments.insert(profile.arguments.end(), more.begin(), more.end());
    return profile;
}

std::string Utf8(const std::u16string& text) {
    return Utf16ToUtf8(text);
}

struct ShellRun {
    int status;
    std::string output;
};

ShellRun RunShell(const std::string& command) {
    ShellRun run{-1, {}};
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A Leela Zero network file, written once per test process by the script
// into a folder of the process's own: the tests run as parallel processes,
// and one must never read a network another is still writing.
const std::string& TinyNetwork() {
    static const test::TempFolder folder("kalvano-leela-net");
    static const std::string path = [] {
        std::string file = folder / "tiny-leela-net.txt";
        std::string command =
            "python3 " KALVANO_SOURCE_DIR "/scripts/tiny-leela-net.py --seed 1 " + file;
        return RunShell(command).status == 0 ? file : std::string();
    }();
    return path;
}

// The console's log: a reader gets only what came since its last look, also
// once the oldest lines are gone (a full log still shows each new line), and
// what it missed while away is skipped, never repeated.
TEST(ConsoleLog, NewLinesReachTheReaderAlsoWhenTheLogIsFull) {
    ConsoleLog log;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < ConsoleLog::kLines + 10; ++i) log.Add("> ", std::to_string(i));
    std::vector<std::string> lines = log.Since(seen);
    ASSERT_EQ(lines.size(), ConsoleLog::kLines);
    EXPECT_EQ(lines.front(), "> 10");
    EXPECT_EQ(seen, ConsoleLog::kLines + 10);
    EXPECT_TRUE(log.Since(seen).empty());
    log.Add({}, "= next");
    EXPECT_EQ(log.Since(seen), std::vector<std::string>{"= next"});
    for (std::size_t i = 0; i < 3 * ConsoleLog::kLines; ++i) log.Add({}, "x");
    EXPECT_EQ(log.Since(seen).size(), ConsoleLog::kLines);
    log.Add({}, std::string(2 * ConsoleLog::kLineLength, 'y'));
    EXPECT_EQ(log.Since(seen).front().size(), ConsoleLog::kLineLength);
    ConsoleLog other;
    EXPECT_NE(other.Id(), log.Id());
}

TEST(GtpEngine, LearnsItsCommandsAndTheAnalysisDialect) {
    for (const char* dialect : {"kata", "lz"}) {
        SCOPED_TRACE(dialect);
        GtpEngine engine(FaultProfile({"--dialect", dialect}));
        std::u16string message;
        ASSERT_TRUE(engine.Start(message)) << Utf8(message);
        ASSERT_TRUE(engine.Identify(10s, message)) << Utf8(message);
        EXPECT_EQ(engine.EngineName(), "Fault Engine");
        EXPECT_EQ(engine.EngineVersion(), "1.0");
        EXPECT_TRUE(engine.Knows("genmove"));
        EXPECT_FALSE(engine.Knows("undo"));
        EXPECT_EQ(engine.Dialect(), std::string_view(dialect) == "kata" ? AnalysisDialect::Kata
                                                                        : AnalysisDialect::Leela);
        EXPECT_TRUE(engine.Command("boardsize 9", 10s).ok);
        auto update = engine.AnalyseFor(StoneColor::Black, 9, 30, 10s, message);
        ASSERT_TRUE(update) << Utf8(message);
        EXPECT_GE(update->visits + 1, 30);
        EXPECT_EQ(update->candidates.at(0).move, "C3");
        EXPECT_NEAR(update->winrate, 0.5, 1e-6);
        // The engine is in step again after the analysis.
        EXPECT_EQ(engine.Command("name", 10s).text, "Fault Engine");
    }
}

TEST(GtpEngine, EveryFaultDuringAnalysisEndsInAMessage) {
    struct Case {
        const char* fault;
        bool analyses;        // an update still comes through
        const char* message;  // the failure's text, when there is none
    };
    const Case kCases[] = {
        {"crash", false, "Fault Engine завершил работу с кодом 9"},
        {"silent", false, "Fault Engine не ответил за 1 с"},
        {"flood", true, ""},      // lines over a megabyte dropped, the rest read
        {"malformed", true, ""},  // broken lines skipped, the good ones read
        {"longpv", true, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        GtpEngine engine(FaultProfile({"--fault", c.fault}));
        std::u16string message;
        ASSERT_TRUE(engine.Start(message));
        ASSERT_TRUE(engine.Identify(10s, message));
        ASSERT_TRUE(engine.Command("boardsize 19", 10s).ok);
        auto start = std::chrono::steady_clock::now();
        // A limit shorter than the reply time-out: the silent engine meets it.
        auto update = engine.AnalyseFor(StoneColor::Black, 19, 40, 500ms, message);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 40s);
        if (!c.analyses) {
            EXPECT_FALSE(update);
            EXPECT_EQ(Utf8(message), c.message);
            continue;
        }
        ASSERT_TRUE(update) << Utf8(message);
        ASSERT_EQ(update->candidates.size(), 2u);
        EXPECT_EQ(update->candidates[0].move, "C3");
        EXPECT_EQ(update->ownership.size(), 361u);
        if (std::string_view(c.fault) == "longpv") {
            EXPECT_EQ(update->candidates[0].pv.size(), kMaxVariation);
        }
    }
}

TEST(GtpEngine, AProgramThatCannotRunIsNamedInTheMessage) {
    GtpEngine engine({"Nothing", "/nonexistent/engine", {}});
    std::u16string message;
    EXPECT_FALSE(engine.Start(message));
    EXPECT_EQ(Utf8(message), "Nothing не запустился: No such file or directory");
    EXPECT_FALSE(engine.Command("name", 1s).ok);  // never waits on nothing
}

TEST(GtpEngine, ProfilesFromACommandLine) {
    auto profile = ProfileFromCommandLine("", "  \"/opt/my engine/katago\" gtp  -model \"a b.gz\"");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->name, "katago");
    EXPECT_EQ(profile->program, "/opt/my engine/katago");
    EXPECT_EQ(profile->arguments, (std::vector<std::string>{"gtp", "-model", "a b.gz"}));
    EXPECT_EQ(ProfileFromCommandLine("K", ProfileCommandLine(*profile))->arguments,
              profile->arguments);
    // A bare name is found on PATH (never by a shell).
    auto sh = ProfileFromCommandLine("", "sh -c true");
    ASSERT_TRUE(sh);
    EXPECT_EQ(sh->program.front(), '/');
    EXPECT_EQ(sh->program.substr(sh->program.size() - 3), "/sh");
    EXPECT_EQ(sh->name, "sh");
    EXPECT_FALSE(ProfileFromCommandLine("", "   "));
    EXPECT_FALSE(ProfileFromCommandLine("", "\"unclosed gtp"));
    // One core per review job where the engine takes the option.
    EXPECT_EQ(SingleThreadProfile({"L", "/usr/games/leelaz", {"--gtp"}}).arguments,
              (std::vector<std::string>{"--gtp", "-t", "1"}));
    EXPECT_EQ(SingleThreadProfile({"L", "/usr/games/leelaz", {"-t", "4"}}).arguments,
              (std::vector<std::string>{"-t", "4"}));
    EXPECT_EQ(SingleThreadProfile({"K", "katago", {"gtp"}}).arguments,
              (std::vector<std::string>{"gtp", "-override-config", "numSearchThreads=1"}));
}

// The fault engine's win rate for the side to move at positions 0..4 of
// a five-move game: Black's third move (position 3 -> the mover's 1 - 0.75)
// loses 0.15, White's second 0.07.
const char* kReviewWinrates = "0.5,0.48,0.53,0.75,0.3,0.6";
const char* kFiveMoves =
    "(;GM[1]FF[4]CA[UTF-8]SZ[9]KM[6.5];B[cc]C[Сильный ход];W[gg];B[cg];W[gc];B[ee])";

TEST(Review, MarksLossesAddsTheBestLineAndGoesOnWhereItStopped) {
    const test::TempFolder scratch;
    std::string in = scratch / "review_in.sgf";
    std::string out = scratch / "review_out.sgf";
    std::ofstream(in, std::ios::binary) << kFiveMoves;
    std::string engine = "--engine-command \"/usr/bin/python3 " + kFaultEngine + " --winrates " +
                         kReviewWinrates + " --best C3 --lead 2.5\"";
    ShellRun run =
        RunShell(kTool + " review " + in + " --visits 20 --jobs 3 -o " + out + " " + engine);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "reviewed: 5 of 5 moves (5 new)\n");
    EXPECT_EQ(ReadAll(in), kFiveMoves);  // the original is never written

    GameCollection collection;
    ASSERT_TRUE(ReadFile(collection, out));
    std::vector<const GameNode*> line;
    for (const GameNode* node = collection.Root()->FirstChild(); node; node = node->FirstChild()) {
        line.push_back(node);
    }
    ASSERT_EQ(line.size(), 5u);
    // The comment kept above the line; win rate and lead of the side that moved.
    EXPECT_EQ(Utf8(line[0]->GetValue(PropertyId::C)), "Сильный ход\nАнализ: Ч 52.0%, счёт -2.5");
    EXPECT_EQ(Utf8(line[1]->GetValue(PropertyId::C)), "Анализ: Б 47.0%, счёт -2.5");
    EXPECT_EQ(Utf8(line[2]->GetValue(PropertyId::C)), "Анализ: Ч 25.0%, счёт -2.5");
    // Losses: move 2 (W) 0.48 -> 0.47, move 3 (B) 0.53 -> 0.25, move 4 (W) 0.75 -> 0.70,
    // move 5 (B) 0.30 -> 0.40.
    EXPECT_LT(line[1]->FindProperty(PropertyId::BM), 0);
    EXPECT_LT(line[1]->FindProperty(PropertyId::DO), 0);
    EXPECT_EQ(line[2]->GetValue(PropertyId::BM), u"1");
    EXPECT_GE(line[3]->FindProperty(PropertyId::DO), 0);
    EXPECT_LT(line[3]->FindProperty(PropertyId::BM), 0);
    EXPECT_LT(line[4]->FindProperty(PropertyId::BM), 0);
    // The engine's best move C3 (cg on 9 x 9) beside each game move but the
    // third, which is C3 itself; the game's move stays the first child.
    for (std::size_t k = 0; k < line.size(); ++k) {
        const GameNode* parent = line[k]->Parent();
        EXPECT_EQ(parent->FirstChild(), line[k]);
        if (k == 2) {
            EXPECT_EQ(parent->ChildCount(), 1) << k;
            continue;
        }
        ASSERT_EQ(parent->ChildCount(), 2) << k;
        const GameNode* variation = parent->FirstChild()->NextSibling();
        PropertyId colour = k % 2 == 0 ? PropertyId::B : PropertyId::W;
        EXPECT_EQ(variation->GetValue(colour), u"cg") << k;
        EXPECT_EQ(Utf8(variation->GetValue(PropertyId::C)).rfind("Анализ: ", 0), 0u) << k;
    }

    // Rerunning skips every node that has its line: nothing is added twice.
    std::string again = scratch / "review_again.sgf";
    run = RunShell(kTool + " review " + out + " --visits 20 -o " + again + " " + engine);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "reviewed: 5 of 5 moves (0 new)\n");
    EXPECT_EQ(ReadAll(again), ReadAll(out));

    // The same work with one engine gives the same record.
    std::string serial = scratch / "review_serial.sgf";
    ASSERT_EQ(
        RunShell(kTool + " review " + in + " --visits 20 --jobs 1 -o " + serial + " " + engine)
            .status,
        0);
    EXPECT_EQ(ReadAll(serial), ReadAll(out));
}

TEST(Review, AnEngineThatCrashesKeepsThePositionsDone) {
    const test::TempFolder scratch;
    std::string in = scratch / "review_crash_in.sgf";
    std::string out = scratch / "review_crash_out.sgf";
    std::ofstream(in, std::ios::binary) << kFiveMoves;
    ShellRun run =
        RunShell(kTool + " review " + in + " --visits 1000 --jobs 1 -o " + out +
                 " --engine-command \"/usr/bin/python3 " + kFaultEngine + " --fault crash\"");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("kalvano-tool review: python3 завершил работу с кодом 9"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("reviewed: 0 of 5 moves (0 new)"), std::string::npos);
    EXPECT_EQ(ReadAll(in), kFiveMoves);
}

// Live analysis follows the position with one command per step while the
// engine holds the previous one, and only updates of the current position
// come through.
TEST(LeelaZero, LiveAnalysisFollowsThePositionStepByStep) {
    if (access(kLeela, X_OK) != 0) {
        GTEST_SKIP() << "Leela Zero (Debian package leela-zero) is not installed";
    }
    ASSERT_FALSE(TinyNetwork().empty());
    AnalysisSession session(
        {"Leela Zero", kLeela, {"--gtp", "--cpu-only", "--noponder", "-w", TinyNetwork()}});
    std::u16string message;
    ASSERT_TRUE(session.Start(message)) << Utf8(message);
    auto wait = [&] {
        AnalysisUpdate update;
        for (int i = 0; i < 500; ++i) {
            if (session.TakeUpdate(update)) return std::optional<AnalysisUpdate>(update);
            std::this_thread::sleep_for(20ms);
        }
        return std::optional<AnalysisUpdate>();
    };
    AnalysisPosition position{19, 7.5, StoneColor::White, {"1 play black q16"}};
    session.SetPosition(position);
    auto console = [&] {
        std::string all;
        for (const std::string& line : session.ConsoleLines()) all += line + "\n";
        return all;
    };
    ASSERT_TRUE(wait()) << console();
    position.plays.push_back("2 play white d4");
    position.toMove = StoneColor::Black;
    session.SetPosition(position);
    auto update = wait();
    ASSERT_TRUE(update);
    // D4 and Q16 are taken: no candidate there.
    for (const AnalysisCandidate& c : update->candidates) {
        EXPECT_NE(c.move, "D4");
        EXPECT_NE(c.move, "Q16");
    }
    position.plays.pop_back();
    position.toMove = StoneColor::White;
    session.SetPosition(position);
    ASSERT_TRUE(wait());
    EXPECT_EQ(session.Identity(), "Leela Zero 0.17");
    std::vector<std::string> sent;
    for (const std::string& line : session.ConsoleLines()) {
        if (line.rfind("> ", 0) == 0) sent.push_back(line.substr(2));
    }
    const std::vector<std::string> expected = {"list_commands",
                                               "name",
                                               "version",
                                               "boardsize 19",
                                               "komi 7.500000",
                                               "clear_board",
                                               "1 play black q16",
                                               "lz-analyze W 10",
                                               "2 play white d4",
                                               "lz-analyze B 10",
                                               "undo",
                                               "lz-analyze W 10"};
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(session.Failure().empty());
}

// Leela Zero as the engine that plays: the same client as GNU Go, without
// GNU Go's level, kept in step with one command per move.
TEST(LeelaZero, PlaysThroughTheGameEngineClient) {
    if (access(kLeela, X_OK) != 0) {
        GTEST_SKIP() << "Leela Zero (Debian package leela-zero) is not installed";
    }
    ASSERT_FALSE(TinyNetwork().empty());
    auto profile = ProfileFromCommandLine(
        "Leela Zero",
        std::string(kLeela) + " --gtp --cpu-only --noponder -v 20 -w " + TinyNetwork());
    ASSERT_TRUE(profile);
    EngineOptions options;
    options.name = profile->name;
    options.program = profile->program;
    options.baseArguments = profile->arguments;
    options.sendLevel = false;
    options.rulesArgument = false;
    options.incrementalSync = true;
    test::EngineHarness h(options);
    h.document.NewGame(19, 7.5f, 0, 0, 0, 0, 1);
    h.document.PlayMove(3, 15, StoneColor::Black, false);
    for (int move = 0; move < 3; ++move) {
        h.client.RequestMove(h.document.board.sideToMove);
        ASSERT_TRUE(h.WaitForNotice(60s));
        const EngineEvent& event = h.notices.back();
        ASSERT_TRUE(test::IsAnswer(event)) << Utf8(event.message);
        if (event.kind == EngineEvent::Kind::Move)
            h.document.PlayMove(event.point.row, event.point.col, h.document.board.sideToMove,
                                false);
        else
            h.document.PlayMove(-1, -1, h.document.board.sideToMove, false);
    }
    EXPECT_EQ(std::count(h.commands.begin(), h.commands.end(), "level 10"), 0);
    EXPECT_EQ(std::count(h.commands.begin(), h.commands.end(), "clear_board"), 1);
    EXPECT_EQ(Utf8(h.client.VersionText()), "Leela Zero 0.17");
}

TEST(LeelaZero, AnalysesAPositionAndReviewsAGameThatOthersRead) {
    const test::TempFolder scratch;
    if (access(kLeela, X_OK) != 0) {
        GTEST_SKIP() << "Leela Zero (Debian package leela-zero) is not installed";
    }
    ASSERT_FALSE(TinyNetwork().empty());
    std::string engine = std::string("--engine-command \"") + kLeela +
                         " --gtp --cpu-only --noponder -w " + TinyNetwork() + "\"";
    std::string in = scratch / "leela_in.sgf";
    std::ofstream(in, std::ios::binary)
        << "(;GM[1]FF[4]SZ[19]KM[7.5];B[pd];W[dp];B[pq];W[dd];B[fq];W[cn])";

    ShellRun run = RunShell(kTool + " analyze " + in + " --move 4 --visits 30 " + engine);
    ASSERT_EQ(run.status, 0) << run.output;
    // MOVE winrate=W visits=N pv=..., best first, then the position's line.
    std::regex candidate(
        R"(^[A-HJ-T](1[0-9]|[1-9]) winrate=\d{1,3}\.\d visits=\d+ pv=[A-HJ-T]\d+( [A-HJ-T]\d+| PASS)*$)");
    std::istringstream lines(run.output);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    ASSERT_GE(all.size(), 2u) << run.output;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_TRUE(std::regex_match(all[i], candidate)) << all[i];
    }
    EXPECT_TRUE(std::regex_match(all.back(), std::regex(R"(^winrate: \d{1,3}\.\d$)")))
        << all.back();

    std::string out = scratch / "leela_out.sgf";
    run = RunShell(kTool + " review " + in + " --visits 30 --jobs 2 -o " + out + " " + engine);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "reviewed: 6 of 6 moves (6 new)\n");
    // GNU Go reads the reviewed record to its end.
    if (access("/usr/games/gnugo", X_OK) == 0) {
        ShellRun gnugo =
            RunShell("echo 'loadsgf " + out + "' | /usr/games/gnugo --mode gtp --quiet");
        EXPECT_NE(gnugo.output.find("= black"), std::string::npos) << gnugo.output;
    }
    // @sabaki/sgf, which scripts/install-deps.sh installs (SABAKI_SGF_DIR
    // names another copy), reads the main line and the review's comments.
    const char* named = std::getenv("SABAKI_SGF_DIR");
    if (!named || !*named) named = std::getenv("KALVANO_SABAKI_SGF_DIR");
    const std::string modules =
        std::string(named && *named ? named : "/tmp/kalvano-bench-sabaki-sgf") + "/node_modules";
    const bool haveNode = RunShell("node --version").status == 0;
    if (!haveNode || !std::filesystem::exists(modules + "/@sabaki/sgf")) {
        const std::string why = !haveNode ? "node is not on the PATH"
                                          : "@sabaki/sgf is not installed in " + modules +
                                                " (scripts/install-deps.sh installs it)";
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true") FAIL() << "CI must check the record with " << why;
        GTEST_SKIP() << "the record was not checked with @sabaki/sgf: " << why;
    }
    const std::string script = scratch / "read.js";
    std::ofstream(script, std::ios::binary)
        << "const sgf = require('@sabaki/sgf');\n"
           "const trees = sgf.parseFile(process.argv[2]);\n"
           "let node = trees[0], moves = 0, reviewed = 0;\n"
           "while (node.children.length) {\n"
           "  node = node.children[0]; moves++;\n"
           "  if ((node.data.C || [''])[0].includes('Анализ')) "
           "reviewed++;\n"
           "}\n"
           "console.log('moves', moves, 'reviewed', reviewed);\n";
    ShellRun node = RunShell("NODE_PATH=" + modules + " node " + script + " " + out);
    EXPECT_EQ(node.status, 0) << node.output;
    EXPECT_EQ(node.output, "moves 6 reviewed 6\n");
}

}  // namespace
}  // namespace kalvano
