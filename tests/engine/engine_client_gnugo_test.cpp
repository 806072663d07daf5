// The client against the real GNU Go (/usr/games/gnugo), with a fixed seed
// so games repeat; 9 x 9 at level 1 where speed matters.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "EngineHarness.h"
#include "engine/GtpText.h"
#include "text/Text.h"

namespace kalvano::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kGnuGo = "/usr/games/gnugo";

EngineOptions GnuGoOptions() {
    EngineOptions options;
    options.program = kGnuGo;
    options.extraArguments = SplitEngineArguments(u"--seed 7");
    return options;
}

class EngineClientGnuGo : public ::testing::Test {
  protected:
    void SetUp() override {
        if (access(kGnuGo, X_OK) != 0) {
            GTEST_SKIP() << "GNU Go is not installed at " << kGnuGo;
        }
    }
};

bool WaitForVersion(EngineClient& client) {
    for (int i = 0; i < 500 && client.VersionText() == u"GNU Go "; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return client.VersionText() != u"GNU Go ";
}

// Asks for the side to move and plays the answer as the game controller does.
// False when no answer came or the engine's move was illegal.
bool PlayEngineMove(EngineHarness& h) {
    StoneColor side = h.document.board.sideToMove;
    std::size_t before = h.notices.size();
    h.client.RequestMove(side);
    if (!h.WaitForNotice(30s) || h.notices.size() != before + 1 || !IsAnswer(h.notices.back())) {
        return false;
    }
    const EngineEvent& event = h.notices.back();
    const Point move = event.kind == EngineEvent::Kind::Move ? event.point : kPass;
    if (!move.IsPass() && !h.document.board.IsLegal(move.row, move.col, side, false)) {
        return false;
    }
    h.document.PlayMove(move.row, move.col, side, true);
    return true;
}

TEST_F(EngineClientGnuGo, VersionStopDuringGenmoveAndRestart) {
    EngineHarness h(GnuGoOptions());
    EXPECT_TRUE(h.client.Available());
    ASSERT_TRUE(h.client.Start());
    ASSERT_TRUE(WaitForVersion(h.client));
    EXPECT_EQ(Utf16ToUtf8(h.client.VersionText()), "GNU Go 3.8");

    // Level 10 on an empty 19 x 19 board thinks for a while: stop it meanwhile.
    h.document.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    h.client.RequestMove(StoneColor::Black);
    int pid = h.client.ProcessId();
    std::this_thread::sleep_for(50ms);
    h.client.Stop();
    EXPECT_TRUE(ProcessGone(pid));
    h.DeliverFor(100ms);
    EXPECT_TRUE(h.notices.empty());

    h.client.SetLevel(1);
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    EXPECT_TRUE(PlayEngineMove(h));  // the next request starts a new engine
    EXPECT_NE(h.client.ProcessId(), pid);
}

// The console's view of the game's engine: every command sent and every
// reply line. A command typed there is only shown: GNU Go's error reply to
// an unknown one ends nothing, its "=" answer to a genmove typed during the
// game is no move of the game, and the game's requests go on as before.
TEST_F(EngineClientGnuGo, TypedCommandsAreShownAndNeverTakenForTheGames) {
    EngineHarness h(GnuGoOptions());
    h.client.SetLevel(1);
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    ASSERT_TRUE(PlayEngineMove(h));
    std::uint64_t seen = 0;
    const std::vector<std::string> first = h.client.Console().Since(seen);
    EXPECT_NE(std::find(first.begin(), first.end(), "> 3 genmove black"), first.end());
    EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                            [](const std::string& l) { return l.rfind("=3 ", 0) == 0; }));

    h.client.SendUserCommand("frobnicate");
    h.client.SendUserCommand("genmove white");
    h.client.SendUserCommand("3 genmove white");
    h.DeliverFor(1500ms);
    EXPECT_TRUE(h.notices.size() == 1u) << h.notices.size();  // the game's move only
    ASSERT_TRUE(PlayEngineMove(h));
    EXPECT_EQ(h.notices.back().kind, EngineEvent::Kind::Move);
    const std::vector<std::string> later = h.client.Console().Since(seen);
    EXPECT_NE(std::find(later.begin(), later.end(), "> frobnicate"), later.end());
    EXPECT_NE(std::find(later.begin(), later.end(), "? unknown command"), later.end());
    EXPECT_TRUE(h.client.Connected());
    EXPECT_TRUE(h.client.Console().Since(seen).empty());
}

TEST_F(EngineClientGnuGo, HandicapFourOnNineteen) {
    EngineHarness h(GnuGoOptions());
    h.client.SetLevel(1);
    h.document.NewGame(19, 0.5f, 4, 0, 0, 0, 1);
    ASSERT_TRUE(PlayEngineMove(h));
    EXPECT_NE(std::find(h.commands.begin(), h.commands.end(), "fixed_handicap 4"),
              h.commands.end());
    const std::vector<std::string> stones = {"11 play black d16", "11 play black d4",
                                             "11 play black q16", "11 play black q4"};
    std::vector<std::string> replay = stones;
    replay.push_back("3 genmove white");
    EXPECT_EQ(h.LastReplay(), replay);
    // Play on along the same line, each reply legal, the stones sent again
    // before the moves every time.
    for (int move = 2; move <= 20; ++move) {
        ASSERT_TRUE(PlayEngineMove(h)) << "move " << move;
        replay = h.LastReplay();
        ASSERT_EQ(replay.size(), stones.size() + static_cast<std::size_t>(move));
        EXPECT_TRUE(std::equal(stones.begin(), stones.end(), replay.begin())) << "move " << move;
        EXPECT_EQ(replay.back(), move % 2 ? "3 genmove white" : "3 genmove black");
    }
    EXPECT_EQ(h.document.MoveNumber(), 20);
}

TEST_F(EngineClientGnuGo, ReplaysTheSelectedLineUpToTheCurrentNode) {
    EngineHarness h(GnuGoOptions());
    h.client.SetLevel(1);
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    ASSERT_TRUE(h.document.PlayMove(4, 4, StoneColor::Black, false));  // B ee
    ASSERT_TRUE(h.document.PlayMove(2, 2, StoneColor::White, false));  // W cc
    GameNode* second = h.document.collection.Current();
    second->AddValue(PropertyId::AB, u"ia");  // setup in a move node, after its move
    second->AddValue(PropertyId::AE, u"ee");  // never sent: GTP has no removal
    second->AddValue(PropertyId::AW, u"ai");
    ASSERT_TRUE(h.document.PlayMove(6, 6, StoneColor::Black, false));  // main line: B gg
    h.document.Back();
    ASSERT_TRUE(h.document.PlayMove(2, 6, StoneColor::Black, false));  // variation: B gc
    ASSERT_TRUE(h.document.PlayMove(-1, -1, StoneColor::White, false));
    ASSERT_TRUE(h.document.PlayMove(3, 3, StoneColor::Black, false));  // beyond the current node
    h.document.Back();
    ASSERT_EQ(h.document.collection.Current()->Properties().front().id, PropertyId::W);

    h.client.RequestMove(StoneColor::Black);
    ASSERT_TRUE(h.WaitForNotice(30s));
    // GNU Go took every line: an illegal one would have ended in its "?" line.
    ASSERT_TRUE(IsAnswer(h.notices.back())) << Utf16ToUtf8(h.notices.back().message);
    const std::vector<std::string> replay = {
        "1 play black e5", "2 play white c7",   "11 play black j9", "22 play white a1",
        "1 play black g7", "2 play white pass", "3 genmove black"};
    EXPECT_EQ(h.LastReplay(), replay);
}

TEST_F(EngineClientGnuGo, EngineAgainstEngineUntilTwoPasses) {
    EngineHarness h(GnuGoOptions());
    h.client.SetLevel(1);
    h.document.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    int moves = 0;
    int pid = -1;
    while (!h.document.GameOverByPasses() && moves < 300) {
        ASSERT_TRUE(PlayEngineMove(h)) << "move " << moves + 1;
        if (pid == -1) {
            pid = h.client.ProcessId();
        }
        EXPECT_EQ(h.client.ProcessId(), pid);  // one engine process for the whole game
        ++moves;
    }
    EXPECT_TRUE(h.document.GameOverByPasses());
    EXPECT_GT(moves, 20);
}

TEST_F(EngineClientGnuGo, ResignationArrivesAsAResignEvent) {
    EngineHarness h(GnuGoOptions());
    h.client.SetLevel(1);
    h.document.NewGame(9, 0.0f, 0, 0, 0, 0, 1);
    // Black owns seven of the nine rows; White's lone stone cannot live.
    GameNode* root = h.document.collection.Root();
    for (char16_t col = u'a'; col <= u'i'; ++col) {
        for (char16_t row = u'a'; row <= u'g'; ++row) {
            root->AddValue(PropertyId::AB, std::u16string{col, row});
        }
    }
    root->AddValue(PropertyId::AW, u"ai");
    h.client.RequestMove(StoneColor::White);
    ASSERT_TRUE(h.WaitForNotice(30s));
    EXPECT_EQ(h.notices.back().kind, EngineEvent::Kind::Resign);
}

}  // namespace
}  // namespace kalvano::test
