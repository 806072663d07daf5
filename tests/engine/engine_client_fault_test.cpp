// The client against the fault peer: every way an engine can misbehave ends
// in the notification the user must see, never in a hang or a crash, and
// leaves no process behind.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>

#include "EngineHarness.h"
#include "engine/GtpText.h"
#include "tests/TempFolder.h"
#include "text/Text.h"

namespace kalvano::test {

bool ProcessGone(int pid) {
    return pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
}

namespace {

using namespace std::chrono_literals;

EngineOptions PeerOptions(const std::string& fault, std::vector<std::string> more = {}) {
    EngineOptions options;
    options.program = KALVANO_FAULT_PEER;
    options.extraArguments = {"--fault", fault};
    options.extraArguments.insert(options.extraArguments.end(), more.begin(), more.end());
    options.replyTimeout = 5s;
    return options;
}

std::string Utf8(const std::u16string& text) {
    return Utf16ToUtf8(text);
}

struct ReplyCase {
    const char* fault;
    const char* move;  // the reply line whose move is delivered
};

TEST(EngineClientFaults, BadlyFramedRepliesStillDeliverTheMoveOnce) {
    const ReplyCase kCases[] = {
        {"none", "=3 D4"},    {"split", "=3 D4"},  // a byte per write
        {"batch", "=3 D4"},                        // every reply in one write
        {"cr", "=3 D4"},                           // CR LF line ends
        {"garbage", "=3 D4"},                      // bytes that are no reply
        {"stale", "=3 D4"},                        // an unasked =3 before anything was asked
        {"long", "=3 D4"},                         // a version reply far over the limit
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fault);
        EngineHarness h(PeerOptions(c.fault));
        h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
        h.client.RequestMove(StoneColor::Black);
        ASSERT_TRUE(h.WaitForNotice());
        h.DeliverFor(50ms);
        ASSERT_EQ(h.notices.size(), 1u);
        EXPECT_EQ(h.notices[0], MoveEventOf(Utf8ToUtf16(c.move), 9));
        EXPECT_FALSE(h.client.Busy());
        std::string version = Utf8(h.client.VersionText());
        EXPECT_EQ(version.substr(0, 7), "GNU Go ");
        EXPECT_LE(version.size(), 7 + 1024u);
        int pid = h.client.ProcessId();
        h.client.Stop();
        EXPECT_TRUE(ProcessGone(pid));
    }
}

struct FailureCase {
    const char* fault;
    const char* text;  // the text of the code -1 notification
};

TEST(EngineClientFaults, EveryFailureEndsInItsMessageAndNoProcessIsLeft) {
    const FailureCase kCases[] = {
        {"exit", "GNU Go завершил работу с кодом 3"},  // gone before the first reply
        {"silent", "GNU Go не ответил за 1 с"},        // reads, never answers
        {"closemid", "GNU Go завершил работу с кодом 0"},
        {"crash", "GNU Go завершил работу: сигнал 6 (Aborted)"},
        {"error", "GNU Go ответил ошибкой: cannot do that"},
        {"hang", "GNU Go не ответил за 1 с"},  // the move request's time limit
        // No GTP reply where the move should be: at once, not at the limit.
        {"garbagemove", "GNU Go ответил на запрос хода непонятно: Hello there"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fault);
        EngineOptions options = PeerOptions(c.fault);
        options.replyTimeout = std::string_view(c.fault) == "garbagemove" ? 30s : 400ms;
        auto start = std::chrono::steady_clock::now();
        EngineHarness h(options);
        h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
        h.client.RequestMove(StoneColor::Black);
        int pid = h.client.ProcessId();
        ASSERT_TRUE(h.WaitForNotice(5s));
        h.DeliverFor(50ms);
        ASSERT_EQ(h.notices.size(), 1u);  // one message, not one per command
        EXPECT_EQ(h.notices[0].kind, EngineEvent::Kind::Error);
        EXPECT_EQ(Utf8(h.notices[0].message), c.text);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        h.client.Stop();
        EXPECT_FALSE(h.client.Connected());
        EXPECT_EQ(h.client.ProcessId(), -1);
        if (pid > 0) {
            EXPECT_TRUE(ProcessGone(pid));
        }
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);  // no child of ours, not even a zombie
    }
}

// A move that cannot be played ends play with a message naming it, instead of
// leaving the game waiting.
TEST(EngineClientFaults, AnImpossibleMoveIsReportedByName) {
    struct Case {
        const char* genmove;
        const char* text;
    };
    const Case kCases[] = {
        {"Z99", "GNU Go предложил невозможный ход Z99"},  // no such column
        {"J10", "GNU Go предложил невозможный ход J10"},  // row 10 on 9 x 9
        {"E5", "GNU Go предложил невозможный ход E5"},    // a stone is there
        {"I5", "GNU Go предложил невозможный ход I5"},    // GTP has no column I
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.genmove);
        EngineHarness h(PeerOptions("none", {"--genmove", c.genmove}));
        h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
        h.document.PlayMove(4, 4, StoneColor::Black, false);  // E5
        h.client.RequestMove(StoneColor::White);
        ASSERT_TRUE(h.WaitForNotice(5s));
        ASSERT_EQ(h.notices.size(), 1u);
        EXPECT_EQ(h.notices[0].kind, EngineEvent::Kind::Error);
        EXPECT_EQ(Utf8(h.notices[0].message), c.text);
        EXPECT_FALSE(h.client.Busy());
    }
}

TEST(EngineClientFaults, ABrokenConversationIsNotResumed) {
    EngineHarness h(PeerOptions("crash"));
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    h.client.RequestMove(StoneColor::Black);
    int first = h.client.ProcessId();
    ASSERT_TRUE(h.WaitForNotice());
    EXPECT_EQ(Utf8(h.notices.back().message), "GNU Go завершил работу: сигнал 6 (Aborted)");
    // The owner did not stop the engine; the next request starts a new one.
    h.client.RequestMove(StoneColor::Black);
    EXPECT_NE(h.client.ProcessId(), first);
    EXPECT_TRUE(ProcessGone(first));
    ASSERT_TRUE(h.WaitForNotice());
    EXPECT_EQ(h.notices.size(), 2u);
}

TEST(EngineClientFaults, MissingProgram) {
    EngineOptions options;
    options.program = "/nonexistent/gnugo";
    EngineHarness h(options);
    EXPECT_FALSE(h.client.Available());
    h.client.SetEnabled(true);
    EXPECT_FALSE(h.client.Enabled());
    EXPECT_FALSE(h.client.Start());
    EXPECT_FALSE(h.client.Connected());
    ASSERT_TRUE(h.WaitForNotice(1s));
    EXPECT_EQ(h.notices[0].kind, EngineEvent::Kind::Error);
    EXPECT_EQ(Utf8(h.notices[0].message), "GNU Go не запустился: No such file or directory");
    h.client.RequestMove(StoneColor::Black);  // tries again, fails again, never hangs
    EXPECT_FALSE(h.client.Busy());
}

TEST(EngineClientFaults, StopNeverStartedLeavesReconfigureSet) {
    EngineHarness h(PeerOptions("none"));
    h.client.Stop();
    h.client.Stop();
    EXPECT_FALSE(h.client.Connected());
    h.DeliverFor(20ms);
    EXPECT_TRUE(h.notices.empty());
}

TEST(EngineClientFaults, NothingWaitsWhileAMoveIsComputedAndStopEndsIt) {
    EngineHarness h(PeerOptions("hang"));
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    h.client.RequestMove(StoneColor::Black);
    ASSERT_TRUE(h.client.Busy());
    int pid = h.client.ProcessId();
    auto start = std::chrono::steady_clock::now();
    h.client.SetLevel(3);
    h.client.Send("showboard");
    h.client.RequestMove(StoneColor::Black);
    h.client.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(ProcessGone(pid));
    h.DeliverFor(50ms);
    EXPECT_TRUE(h.notices.empty());
}

TEST(EngineClientFaults, OnlyTheOutstandingRequestIsAnswered) {
    EngineHarness h(PeerOptions("slowgenmove", {"--genmove", "C3"}));
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    h.client.RequestMove(StoneColor::Black);
    h.client.RequestMove(StoneColor::Black);  // the first request is no longer outstanding
    ASSERT_TRUE(h.WaitForNotice());
    h.DeliverFor(700ms);
    ASSERT_EQ(h.notices.size(), 1u);
    EXPECT_EQ(h.notices[0], MoveEventOf(u"=3 C3", 9));

    // A reply that arrives after Stop is dropped as well.
    h.client.RequestMove(StoneColor::White);
    h.client.Stop();
    h.DeliverFor(500ms);
    EXPECT_EQ(h.notices.size(), 1u);
}

TEST(EngineClientFaults, CommandTextsAsSentOverTheConnection) {
    kalvano::test::TempFolder temp;
    std::string log = temp / "engine_commands.log";
    EngineHarness h(PeerOptions("none", {"--log", log}));
    h.document.NewGame(19, 6.5f, 4, 0, 0, 0, 1);
    h.document.PlayMove(9, 9, StoneColor::White, false);    // W jj
    h.document.PlayMove(-1, -1, StoneColor::Black, false);  // B pass
    h.document.PlayMove(0, 8, StoneColor::White, false);
    h.document.PlayMove(18, 0, StoneColor::Black, false);
    h.document.Back();
    h.document.Back();  // the line now ends at Black's pass
    h.client.SetLevel(7);
    h.client.RequestMove(StoneColor::White);
    ASSERT_TRUE(h.WaitForNotice());

    const std::vector<std::string> expected = {
        "0 version",         "boardsize 19",     "komi 6.500000",     "fixed_handicap 4",
        "level 7",           "clear_board",      "11 play black d16", "11 play black d4",
        "11 play black q16", "11 play black q4", "2 play white k10",  "1 play black pass",
        "3 genmove white"};
    EXPECT_EQ(h.commands, expected);
    h.client.Stop();
    std::ifstream in(log);
    std::vector<std::string> received;
    for (std::string line; std::getline(in, line);) {
        received.push_back(line);
    }
    EXPECT_EQ(received, expected);
}

// While the engine holds the previous position, a step costs one command:
// the engine's own move is already on its board, a move of the player one
// play, a step back one undo; anything else is a replay from clear_board.
TEST(EngineClientFaults, TheEngineIsKeptInStepWithFewCommands) {
    EngineOptions options = PeerOptions("none", {"--genmove", "PASS"});
    options.incrementalSync = true;
    EngineHarness h(options);
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    auto request = [&](StoneColor colour) {
        h.commands.clear();
        h.client.RequestMove(colour);
        EXPECT_TRUE(h.WaitForNotice());
        EXPECT_EQ(IsAnswer(h.notices.back()), true);
        return h.commands;
    };
    using Lines = std::vector<std::string>;
    h.document.PlayMove(4, 4, StoneColor::Black, false);  // E5
    ASSERT_GE(request(StoneColor::White).size(), 3u);     // first: configuration and replay
    h.document.PlayMove(-1, -1, StoneColor::White,
                        false);  // the engine's pass, as the view plays it
    EXPECT_EQ(request(StoneColor::Black), (Lines{"3 genmove black"}));
    h.document.PlayMove(2, 2, StoneColor::Black, false);  // C7 instead of the engine's pass
    EXPECT_EQ(request(StoneColor::White), (Lines{"undo", "1 play black c7", "3 genmove white"}));
    h.document.PlayMove(6, 3, StoneColor::White, false);  // D3 instead of the engine's pass
    h.document.PlayMove(0, 0, StoneColor::Black, false);  // A9
    EXPECT_EQ(request(StoneColor::White),
              (Lines{"undo", "2 play white d3", "1 play black a9", "3 genmove white"}));
    h.document.Back();
    h.document.Back();  // back at C7: the engine's pass, A9 and D3 are taken back
    EXPECT_EQ(request(StoneColor::White), (Lines{"undo", "undo", "undo", "3 genmove white"}));
    // A command of the user's may have changed the board: a replay.
    h.client.Send("showboard");
    EXPECT_EQ(request(StoneColor::White),
              (Lines{"clear_board", "1 play black e5", "2 play white pass", "1 play black c7",
                     "3 genmove white"}));
}

TEST(EngineClientFaults, OneSendIsOneCommand) {
    kalvano::test::TempFolder temp;
    std::string log = temp / "engine_one_command.log";
    EngineHarness h(PeerOptions("none", {"--log", log}));
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    ASSERT_TRUE(h.client.Start());
    h.client.Send("name\nquit");
    h.client.RequestMove(StoneColor::Black);  // answered after everything before it
    ASSERT_TRUE(h.WaitForNotice());
    std::ifstream in(log);
    std::vector<std::string> received;
    for (std::string line; std::getline(in, line);) {
        received.push_back(line);
    }
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[1], "name quit");
    EXPECT_EQ(std::count(received.begin(), received.end(), "quit"), 0);
}

TEST(EngineClientFaults, OptionsFromSettings) {
    EngineOptions options = EngineOptionsFromSettings(u" --seed 3  --chinese-rules", 30);
    EXPECT_EQ(options.extraArguments, (std::vector<std::string>{"--seed", "3", "--chinese-rules"}));
    EXPECT_EQ(options.replyTimeout, std::chrono::seconds(30));
    EXPECT_EQ(EngineOptionsFromSettings(u"", 0).replyTimeout, std::chrono::seconds(120));
}

// The rules reach the engine as its command-line option; a new game under
// other rules starts the engine again with theirs.
TEST(EngineClientFaults, RulesArePassedAtStartAndAChangeRestarts) {
    kalvano::test::TempFolder temp;
    const std::string log = temp / "rules-args.txt";
    EngineHarness h(PeerOptions("none", {"--args-log", log}));
    h.document.rules = Rules::Chinese;
    h.document.NewGame(9, 7.5f, 0, 0, 0, 0, 1);
    h.client.RequestMove(StoneColor::Black);
    ASSERT_TRUE(h.WaitForNotice());
    h.document.NewGame(9, 7.5f, 0, 0, 0, 0, 1);  // same rules: the engine stays
    h.client.MarkReconfigure();                  // as the document's own engine is told
    h.client.RequestMove(StoneColor::Black);
    ASSERT_TRUE(h.WaitForNotice());
    h.document.rules = Rules::Japanese;
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    h.client.MarkReconfigure();
    EXPECT_FALSE(h.client.Connected());
    h.client.RequestMove(StoneColor::Black);
    ASSERT_TRUE(h.WaitForNotice());
    std::ifstream in(log);
    std::vector<std::string> starts;
    for (std::string line; std::getline(in, line);) starts.push_back(line);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].find("--quiet --chinese-rules --fault"), std::string::npos) << starts[0];
    EXPECT_NE(starts[1].find("--quiet --japanese-rules --fault"), std::string::npos) << starts[1];
}

TEST(EngineClientFaults, ConfigurationIsSentOncePerStart) {
    EngineHarness h(PeerOptions("none"));
    h.document.NewGame(9, 0.5f, 0, 0, 0, 0, 1);
    h.client.RequestMove(StoneColor::Black);
    ASSERT_TRUE(h.WaitForNotice());
    h.document.PlayMove(4, 4, StoneColor::Black, false);
    h.commands.clear();
    h.client.SetLevel(4);  // connected: sent at once, and not again with the request
    h.client.RequestMove(StoneColor::White);
    ASSERT_TRUE(h.WaitForNotice());
    // GNU Go's way: every request replays the line from clear_board.
    const std::vector<std::string> second = {"level 4", "clear_board", "1 play black e5",
                                             "3 genmove white"};
    EXPECT_EQ(h.commands, second);

    h.client.MarkReconfigure();
    h.commands.clear();
    h.client.RequestMove(StoneColor::White);
    ASSERT_TRUE(h.WaitForNotice());
    ASSERT_GE(h.commands.size(), 4u);
    EXPECT_EQ(h.commands[0], "boardsize 9");
    EXPECT_EQ(h.commands[1], "komi 0.500000");
    EXPECT_EQ(h.commands[2], "level 4");
}

}  // namespace
}  // namespace kalvano::test
