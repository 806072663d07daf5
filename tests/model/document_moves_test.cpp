// The document's new game, moves, replay and navigation.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "model/GameDocument.h"
#include "model/NullEngine.h"
#include "model/SgfPoint.h"
#include "resources/Strings.h"
#include "tests/model/document_fixture.h"

namespace kalvano {
namespace {

using testing::ChildCount;
using testing::Display;
using testing::LoadGame;
using testing::MarkupAt;
using testing::NodeText;
using testing::Stones;

// An engine that is enabled, to see the document ask for a new board
// configuration.
class EnabledEngine : public NullEngine {
  public:
    // The rest, including the reconfigureCount read by the tests, is inherited from NullEngine.
    bool Enabled() const override { return true; }
};

struct NewGameCase {
    const char* name;
    int size;
    float komi;
    int handicap;
    // The complete root text, so a missing, extra or misplaced property fails the comparison.
    const char* root;
    StoneColor toMove;
};

// A handicap of 1 places no stone and writes no HA, yet gives White the first move. From 2 up, HA
// and AB are written. The 9-line board cuts 9 down to 5, and the 5-line board drops the handicap
// altogether, which makes it Black's move again.
TEST(DocumentNewGame, WritesRootPropertiesInOrder) {
    const NewGameCase cases[] = {
        {"Even", 19, 6.5f, 0,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[19]KM[6.5]PW[Ann]PB[Bob]",
         StoneColor::Black},
        {"WholeKomi", 9, 7.0f, 0,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[9]KM[7]PW[Ann]PB[Bob]",
         StoneColor::Black},
        {"NegativeHalf", 9, -0.5f, 0,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[9]KM[-0.5]PW[Ann]PB[Bob]",
         StoneColor::Black},
        {"HandicapOneHasNoHA", 19, 0.5f, 1,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[19]KM[0.5]PW[Ann]PB[Bob]",
         StoneColor::White},
        {"TwoStones", 19, 0.5f, 2,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[19]KM[0.5]HA[2]PW[Ann]PB[Bob]AB["
         "pd][dp]",
         StoneColor::White},
        {"ThirteenOnTheFourthLine", 13, 0.5f, 3,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[13]KM[0.5]HA[3]PW[Ann]PB[Bob]AB["
         "dd][jd]["
         "dj]",
         StoneColor::White},
        {"NineOnTheThirdLineAtMostFive", 9, 0.5f, 9,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[9]KM[0.5]HA[5]PW[Ann]PB[Bob]AB[cc]"
         "[cg][gc]["
         "gg][ee]",
         StoneColor::White},
        {"TooSmallForAHandicap", 5, 0.5f, 2,
         "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Japanese]SZ[5]KM[0.5]PW[Ann]PB[Bob]",
         StoneColor::Black},
    };
    for (const NewGameCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameDocument doc;
        // NewGame copies the names into PW and PB, so they have to be set before the call.
        doc.whiteName = u"Ann";
        doc.blackName = u"Bob";
        doc.NewGame(c.size, c.komi, c.handicap, 0, 0, 0, 1);
        EXPECT_EQ(NodeText(*doc.collection.Root()), c.root);
        EXPECT_EQ(doc.board.size, c.size);
        EXPECT_EQ(doc.board.sideToMove, c.toMove);
        // Filling the root of a new game does not count as an edit.
        EXPECT_FALSE(doc.collection.IsModified());
    }
}

// Rules go into RU and decide the counting; the start date into DT.
TEST(DocumentNewGame, RulesAndDate) {
    GameDocument doc;
    doc.rules = Rules::Chinese;
    doc.startDate = u"2026-12-26";
    doc.NewGame(9, 7.5f, 0, 0, 0, 0, 1);
    // Unset names still write empty PW and PB values, whereas DT appears because a date was given.
    EXPECT_EQ(
        NodeText(*doc.collection.Root()),
        "GM[1]FF[4]CA[UTF-8]AP[Kalvano:0.4b]ST[1]RU[Chinese]SZ[9]KM[7.5]DT[2026-12-26]PW[]PB[]");
    EXPECT_TRUE(doc.board.countByArea);
    doc.rules = Rules::Japanese;
    doc.startDate.clear();
    // The same document is used again, so the area counting of the first game has to be switched
    // back.
    doc.NewGame(9, 6.5f, 0, 0, 0, 0, 1);
    EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::RU), u"Japanese");
    EXPECT_FALSE(doc.board.countByArea);
}

// What goes into a file never follows the interface's language.
TEST(DocumentNewGame, RecordTextsDoNotDependOnTheLanguage) {
    std::string written[2];
    for (const Language language : {Language::Russian, Language::English}) {
        // The language is a global setting, so it is put back after the loop for the tests that
        // follow.
        SetLanguage(language);
        GameDocument doc;
        doc.rules = Rules::Chinese;
        doc.NewGame(19, 0.5f, 2, 0, 0, 0, 1);
        doc.SetResult(3.5, StoneColor::White);
        // The comparison serves as the index: false puts the Russian run in slot 0, true puts the
        // English one in slot 1.
        written[language == Language::English] = NodeText(*doc.collection.Root());
    }
    SetLanguage(Language::Russian);
    EXPECT_EQ(written[0], written[1]);
    // Equal texts alone would also pass if both runs lacked RU or RE, so the expected values are
    // looked for as well.
    EXPECT_NE(written[1].find("RU[Chinese]"), std::string::npos);
    EXPECT_NE(written[1].find("RE[W+3.5]"), std::string::npos);
}

// The table is indexed by the handicap, which is why entries 0 and 1 are empty. The centre jj
// belongs to 5, 7 and 9; 6 adds the two side points dj and pj, and 8 adds jd and jp.
TEST(DocumentNewGame, HandicapStonesOn19) {
    const char* const expected[] = {
        "",
        "",
        "pd dp",
        "dd pd dp",
        "dd dp pd pp",
        "dd dp pd pp jj",
        "dd dp pd pp dj pj",
        "dd dp pd pp dj pj jj",
        "dd dp pd pp dj pj jd jp",
        "dd dp pd pp dj pj jd jp jj",
    };
    for (int handicap = 2; handicap <= 9; ++handicap) {
        SCOPED_TRACE(handicap);
        GameDocument doc;
        doc.NewGame(19, 0.5f, handicap, 0, 0, 0, 1);
        const GameNode& root = *doc.collection.Root();
        const int index = root.FindProperty(PropertyId::AB);
        ASSERT_GE(index, 0);
        std::string points;
        int black = 0;
        // The points are joined in stored order, so the comparison covers their order too.
        for (const auto& value : root.Properties()[static_cast<std::size_t>(index)].values) {
            points += (points.empty() ? "" : " ") + Utf16ToUtf8(value);
            const auto point = ParseSgfPoint(value, 19);
            ASSERT_TRUE(point);
            EXPECT_EQ(doc.board.ColorAt(point->row, point->col), StoneColor::Black);
        }
        // Black stones have code 2. Counting the whole grid finds stones that AB does not mention.
        for (int code : doc.board.stones) {
            black += code == 2;
        }
        EXPECT_EQ(points, expected[handicap]);
        EXPECT_EQ(black, handicap);
        EXPECT_FALSE(doc.collection.IsModified());
    }
}

TEST(DocumentNewGame, ClearsGameStateAndAsksEngineForNewSetup) {
    auto engine = std::make_unique<EnabledEngine>();
    // The document takes ownership of the engine in the next line. This plain pointer still
    // reaches it and stays valid as long as the document keeps that engine.
    EnabledEngine* seen = engine.get();
    GameDocument doc(std::move(engine));
    doc.NewGame(9, 0.5f, 0, 0, 0, 0, 1);
    doc.Pass();
    doc.Pass();
    // There must be a recorded game end first, or the later check for 0 would prove nothing.
    ASSERT_NE(doc.endMoveNumber, 0);
    // The first NewGame may already have been counted, so the test measures the difference.
    const int before = seen->reconfigureCount;
    doc.NewGame(19, 6.5f, 0, 2, 600, 30, 5);
    EXPECT_EQ(seen->reconfigureCount, before + 1);
    EXPECT_EQ(doc.endMoveNumber, 0);
    EXPECT_EQ(doc.passCount, 0);
    EXPECT_EQ(doc.movesPlayed, 0);
    EXPECT_EQ(doc.MoveNumber(), 0);
    EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::TM), u"600");
    EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::OT), u"5x30 byo-yomi");
    doc.NewGame(4, 6.5f, 0, 0, 0, 0, 1);
    EXPECT_EQ(seen->reconfigureCount, before + 1) << "boards under 5 lines are not sent";
}

// A new document has no game and no grids. Commands must report failure then instead of reaching
// for a root or a board point.
TEST(DocumentNewGame, NothingBreaksBeforeTheFirstGame) {
    GameDocument doc;
    EXPECT_FALSE(doc.PlayMove(3, 3, StoneColor::Black, false));
    EXPECT_FALSE(doc.Pass());
    EXPECT_FALSE(doc.Forward());
    EXPECT_FALSE(doc.AddSetupStone(0, 0, StoneColor::Black));
    EXPECT_FALSE(doc.SetResult(1.0, StoneColor::White));
    EXPECT_FALSE(doc.AdoptCurrentGame(true));
    // There is no result to check; the call just has to return without a current node.
    doc.ReplayToCurrent();
    // A game handed over without a board set up for it is not replayed.
    std::vector<GameTree> games(1);
    games[0].root->AddValue(PropertyId::AB, u"aa");
    doc.collection.ReplaceGames(std::move(games), u"");
    // The board still has no grids, so placing the AB stone would index empty vectors.
    doc.ReplayToCurrent();
    EXPECT_FALSE(doc.board.HasGrids());
    // Init sets up a standard 19-line game in place of the one handed over.
    doc.Init();
    EXPECT_EQ(doc.board.size, 19);
    EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::SZ), u"19");
}

TEST(DocumentMoves, PlayingTheRecordedMoveFollowsTheRecord) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[cc]MA[dd];W[ee])");
    // The point and colour match the recorded child, so the cursor steps into it and the tree
    // stays unmodified.
    ASSERT_TRUE(doc.PlayMove(2, 2, StoneColor::Black, false));
    EXPECT_EQ(ChildCount(*doc.collection.Root()), 1);
    EXPECT_EQ(doc.MoveNumber(), 1);
    EXPECT_EQ(MarkupAt(doc.board, 3, 3), 0) << "the followed node's marks wait for a rebuild";
    EXPECT_FALSE(doc.collection.IsModified());

    ASSERT_TRUE(doc.Back());
    // Stepping forward applies the node in full, including its MA, in contrast to playing its
    // move.
    ASSERT_TRUE(doc.Forward());
    EXPECT_EQ(MarkupAt(doc.board, 3, 3), MarkupCode::Cross);

    // Another move branches off as a new variation, and both moves are the
    // alternatives at this point.
    ASSERT_TRUE(doc.Back());
    // The last argument says that the engine chose the move and ends up in lastMoveByEngine.
    ASSERT_TRUE(doc.PlayMove(6, 6, StoneColor::Black, true));
    EXPECT_EQ(ChildCount(*doc.collection.Root()), 2);
    EXPECT_TRUE(doc.lastMoveByEngine);
    EXPECT_TRUE(doc.collection.IsModified());
    EXPECT_EQ(NodeText(*doc.collection.Current()), "B[gg]");
    std::vector<VariationPoint> points;
    EXPECT_TRUE(doc.VariationPoints(points));
    // The points come in the order of the children: the recorded move first, then the new branch.
    EXPECT_EQ(points, (std::vector<VariationPoint>{{2, 2}, {6, 6}}));
}

// A refused move must leave the tree and the cursor alone. The point aa has only ba and ab as
// neighbours, both black, so a white stone there would have no liberty and capture nothing.
TEST(DocumentMoves, RefusesIllegalStonesWithoutChange) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5]AB[ba][ab];B[cc])");
    ASSERT_TRUE(doc.GoToEnd());
    EXPECT_FALSE(doc.PlayMove(2, 2, StoneColor::White, false)) << "occupied";
    EXPECT_FALSE(doc.PlayMove(0, 0, StoneColor::White, false)) << "suicide";
    EXPECT_FALSE(doc.PlayMove(5, 0, StoneColor::White, false)) << "off the board";
    EXPECT_EQ(doc.MoveNumber(), 1);
    EXPECT_TRUE(doc.IsAtEnd());
}

TEST(DocumentMoves, KoPointSurvivesAPass) {
    // Black's capture at cb takes the white stone at bb in a ko shape.
    GameDocument doc;
    LoadGame(doc, "(;SZ[5]AB[ba][ab][bc]AW[ca][cc][db][bb];B[cb])");
    ASSERT_TRUE(doc.GoToEnd());
    // The white stone at bb had black on three sides, and cb took its last liberty. The black
    // stone at cb now has bb as its single liberty, which makes bb the ko point.
    EXPECT_EQ(Stones(doc.board),
              ".XO..\n"
              "X.XO.\n"
              ".XO..\n"
              ".....\n"
              ".....");
    EXPECT_EQ(doc.board.koPoint, (Point{1, 1}));
    ASSERT_TRUE(doc.Pass());
    EXPECT_EQ(doc.board.koPoint, (Point{1, 1}));
    EXPECT_EQ(doc.board.sideToMove, StoneColor::Black);
    EXPECT_FALSE(doc.board.IsLegal(1, 1, StoneColor::Black, true));
    // A rebuild of the same position keeps the ko as well.
    ASSERT_TRUE(doc.GoToStart());
    ASSERT_TRUE(doc.GoToEnd());
    // The replay runs through the capture and the added pass, so the ko must outlast the pass here
    // as well.
    EXPECT_EQ(doc.board.koPoint, (Point{1, 1}));
    // Replaying starts the prisoner count afresh; otherwise the capture would count twice.
    EXPECT_EQ(doc.board.capturedWhite, 1);
}

TEST(DocumentMoves, TwoPassesEndTheGameOnlyOnTheMainLine) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[aa];W[bb])");
    ASSERT_TRUE(doc.GoToEnd());
    doc.Pass();
    // One pass leaves the game open.
    EXPECT_EQ(doc.endMoveNumber, 0);
    doc.Pass();
    // Two stones and two passes, so the second pass is move 4.
    EXPECT_EQ(doc.endMoveNumber, 4);
    EXPECT_TRUE(doc.GameOverByPasses());
    EXPECT_TRUE(doc.IsAtGameEnd());
    EXPECT_TRUE(doc.MayRecordEnd());

    // The same two passes in a variation record nothing.
    GameDocument side;
    LoadGame(side, "(;SZ[9];B[aa];W[bb])");
    ASSERT_TRUE(side.Forward());
    // The record has W[bb] here, so W[cc] becomes a second child and the cursor leaves the main
    // line.
    ASSERT_TRUE(side.PlayMove(2, 2, StoneColor::White, false));
    ASSERT_FALSE(side.IsOnMainLine());
    side.Pass();
    side.Pass();
    // The state of the position and the recorded end are separate: two passes were made here, but
    // the main line did not end.
    EXPECT_TRUE(side.GameOverByPasses());
    EXPECT_EQ(side.endMoveNumber, 0);
    EXPECT_FALSE(side.MayRecordEnd());

    // A third pass is no longer "two passes", and a move resets the count.
    doc.Pass();
    EXPECT_FALSE(doc.GameOverByPasses());
}

// Both spellings of a pass are read: an empty value, and tt, which lies outside a board of 19
// lines.
TEST(DocumentReplay, PassFormsAndTheRecordedGameEnd) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[19];B[dd];W[tt];B[])");
    ASSERT_TRUE(doc.GoToEnd());
    EXPECT_EQ(doc.passCount, 2);
    EXPECT_EQ(doc.board.lastMove, kPass);
    EXPECT_EQ(doc.board.sideToMove, StoneColor::White);
    // The end is found during replay, with no call to Pass: the second pass in a row is move 3.
    EXPECT_EQ(doc.endMoveNumber, 3);
    EXPECT_TRUE(doc.IsAtGameEnd());
    ASSERT_TRUE(doc.Back());
    EXPECT_FALSE(doc.IsAtGameEnd());
    EXPECT_TRUE(doc.lastWasPass);
    // Going back rebuilds the counters, so just White's pass remains.
    EXPECT_EQ(doc.passCount, 1);
}

TEST(DocumentReplay, SetupStonesAndSideToMove) {
    GameDocument doc;
    // AB over the white stone at bb replaces it; AB at aa, surrounded by
    // white and capturing nothing, is dropped; AE clears cc; PL gives White.
    LoadGame(doc, "(;SZ[4]AW[bb][ba][ab]AB[cc];AB[bb][aa]AE[cc]PL[W])");
    ASSERT_TRUE(doc.Forward());
    EXPECT_EQ(Stones(doc.board),
              ".O..\n"
              "OX..\n"
              "....\n"
              "....");
    EXPECT_EQ(doc.board.sideToMove, StoneColor::White);
    // Stones that setup replaces or clears are not prisoners, so both counts stay at 0.
    EXPECT_EQ(doc.board.capturedWhite, 0);
    EXPECT_EQ(doc.board.capturedBlack, 0);
}

// LoadGame shows the root, so its marks are in the grids without a further step. The labels are
// read into the same codes that the editor draws: b is 98 - 60 = 38, B keeps 66, and 12 becomes
// 112.
TEST(DocumentReplay, MarksLabelsAndTerritory) {
    struct LabelCase {
        const char* value;
        int code;
    };
    const LabelCase labels[] = {
        {"aa:b", 38},  {"aa:B", 66},   {"aa:12", 112}, {"aa:150", 150}, {"aa:0", 100},
        {"aa:ab", 37}, {"aa:zz", 100}, {"aa:-3", 0},   {"aa:", 0},      {"aa", 0},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.value);
        GameDocument doc;
        LoadGame(doc, std::string("(;SZ[3]LB[") + c.value + "])");
        EXPECT_EQ(MarkupAt(doc.board, 0, 0), c.code);
    }

    GameDocument doc;
    LoadGame(doc, "(;SZ[3]AB[aa]AW[cc]MA[ba]SQ[ca]TR[ab]CR[bb]TB[ac][cc]TW[bc][aa])");
    EXPECT_EQ(MarkupAt(doc.board, 0, 1), MarkupCode::Cross);
    EXPECT_EQ(MarkupAt(doc.board, 0, 2), MarkupCode::Square);
    EXPECT_EQ(MarkupAt(doc.board, 1, 0), MarkupCode::Triangle);
    EXPECT_EQ(MarkupAt(doc.board, 1, 1), MarkupCode::Circle);
    // Territory over a stone of the other colour shows that stone as dead: TW on the black stone
    // at aa gives x, TB on the white stone at cc gives o. On empty points the same properties give
    // b and w.
    EXPECT_EQ(Display(doc.board),
              "x..\n"
              "...\n"
              "bwo");
}

TEST(DocumentReplay, ShowingTheNodeAnewAppliesNothingTwice) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[3];B[aa];W[]TB[cc]LB[bb:A])");
    ASSERT_TRUE(doc.GoToEnd());
    // What counting leaves in the grids, overwritten by the node's own view.
    doc.board.display.assign(doc.board.display.size(), DisplayCode::WhiteTerritory);
    doc.board.markup.assign(doc.board.markup.size(), 0);
    // The two grids are drawn again from the stones and the node's own properties. The move is not
    // played again, which is why the counters below must not change.
    doc.ShowCurrentNode();
    EXPECT_EQ(Display(doc.board),
              "X..\n"
              "...\n"
              "..b");
    EXPECT_EQ(MarkupAt(doc.board, 1, 1), 'A');
    EXPECT_EQ(doc.passCount, 1) << "the pass is not counted again";
    // The black stone and White's pass make two moves.
    EXPECT_EQ(doc.movesPlayed, 2);
    EXPECT_EQ(doc.board.sideToMove, StoneColor::Black);
}

// The broken values are too short or empty, use a capital letter, or name a line beyond the fifth,
// such as the column f in fa. They are skipped one by one, so the valid TR[ee] among them is still
// drawn.
TEST(DocumentReplay, ValuesOffTheBoardTouchNothing) {
    GameDocument doc;
    LoadGame(doc,
             "(;SZ[5];B[zz]AB[a][][Aa][fa][ee:]AW[ff]AE[zz]MA[q]LB[:x][zz:A][ff:1]TB[f]TW[aaa]"
             "SQ[]TR[ee]CR[e];W[aa])");
    ASSERT_TRUE(doc.Forward());
    EXPECT_EQ(Stones(doc.board),
              ".....\n"
              ".....\n"
              ".....\n"
              ".....\n"
              ".....")
        << "a range that did not expand (\"ee:\") places nothing";
    // ee is the last point of the board, so this also checks the upper edge of the range.
    EXPECT_EQ(MarkupAt(doc.board, 4, 4), MarkupCode::Triangle);
    // The node counts as a move although its point is not on the board.
    EXPECT_EQ(doc.MoveNumber(), 1);
    EXPECT_EQ(doc.board.lastMove, kPass) << "an off-board move plays nothing";
    ASSERT_TRUE(doc.Forward());
    // The bad node does not stop the replay: the move after it is played.
    EXPECT_EQ(doc.board.ColorAt(0, 0), StoneColor::White);
}

// A size is accepted up to 52; zero, negative, larger or unreadable sizes fall back to 19. Numbers
// may have a leading space or trailing text, so 13:13 gives 13 and 5.5pts gives 5.5. A komi beyond
// the range of float becomes 0, a negative handicap becomes 0, and an oversized one stops at the
// largest int.
TEST(DocumentAdopt, ReadsRootValuesAndRefusesBadSizes) {
    struct AdoptCase {
        const char* root;
        int size;
        float komi;
        int handicap;
    };
    const AdoptCase cases[] = {
        {"SZ[7]KM[6.5]HA[2]", 7, 6.5f, 2},
        {"SZ[13:13]KM[ 5.5pts]", 13, 5.5f, 0},
        {"", 19, 0.0f, 0},
        {"SZ[0]", 19, 0.0f, 0},
        {"SZ[-5]", 19, 0.0f, 0},
        {"SZ[53]", 19, 0.0f, 0},
        {"SZ[52]", 52, 0.0f, 0},
        {"SZ[99999999999]KM[1e400]HA[99999999999]", 19, 0.0f, 2147483647},
        {"SZ[abc]KM[abc]HA[-3]", 19, 0.0f, 0},
        {"KM[-1e39]", 19, 0.0f, 0},
    };
    for (const AdoptCase& c : cases) {
        SCOPED_TRACE(c.root);
        GameDocument doc;
        LoadGame(doc, std::string("(;") + c.root + "PW[Ann]PB[Bob]RE[B+R];B[aa])");
        EXPECT_EQ(doc.board.size, c.size);
        EXPECT_EQ(doc.board.komi, c.komi);
        EXPECT_EQ(doc.board.handicap, c.handicap);
        // White moves first as soon as HA is not 0, even with no handicap stones on the board.
        EXPECT_EQ(doc.board.sideToMove, c.handicap != 0 ? StoneColor::White : StoneColor::Black);
        EXPECT_EQ(doc.whiteName, u"Ann");
        EXPECT_EQ(doc.blackName, u"Bob");
        EXPECT_TRUE(doc.resultSet);
        EXPECT_TRUE(doc.IsAtRoot());
        ASSERT_TRUE(doc.Forward());
        // The board must be usable after a rejected size too, so one move is played on it.
        EXPECT_EQ(doc.board.ColorAt(0, 0), StoneColor::Black);
    }
}

// The record used by the navigation tests: a main line of six moves with a
// variation at move 2 (W[ee] instead of W[dd]) that has a sub-variation.
constexpr const char* kTree =
    "(;SZ[9];B[aa]"
    "(;W[dd];B[bb];W[cc];B[ab];W[ba];B[ca])"
    "(;W[ee];B[ff](;W[gg])(;W[hh])))";

// The return values differ at the limits. Back and Forward are false when there is no step to
// take, and so is GoToEnd at the end, while Back10, Forward10, GoToStart and StartOfVariation
// still return true.
TEST(DocumentNavigation, CommandsAtTheLimits) {
    GameDocument doc;
    LoadGame(doc, kTree);
    // At the root.
    EXPECT_FALSE(doc.Back());
    EXPECT_TRUE(doc.Back10());
    EXPECT_TRUE(doc.GoToStart());
    EXPECT_FALSE(doc.NextVariation());
    EXPECT_TRUE(doc.StartOfVariation());
    EXPECT_TRUE(doc.IsAtRoot());
    // At the end.
    EXPECT_TRUE(doc.GoToEnd());
    // The main line has seven moves, counted along the first branch.
    EXPECT_EQ(doc.MoveNumber(), 7);
    EXPECT_FALSE(doc.GoToEnd());
    EXPECT_FALSE(doc.Forward());
    EXPECT_TRUE(doc.Forward10());
    EXPECT_EQ(doc.MoveNumber(), 7);
    // A number past the end is cut to the last move.
    EXPECT_TRUE(doc.GoToMove(40));
    EXPECT_EQ(doc.MoveNumber(), 7);
    // Back 10 from move 4 goes to the root.
    EXPECT_TRUE(doc.GoToMove(4));
    // Fewer than ten moves lie behind, so the jump stops at the root.
    EXPECT_TRUE(doc.Back10());
    EXPECT_TRUE(doc.IsAtRoot());
    // No character other than a dot or a line break is found, so the board is empty.
    EXPECT_EQ(Stones(doc.board).find_first_not_of(".\n"), std::string::npos);
}

TEST(DocumentNavigation, EveryRouteRebuildsTheSamePosition) {
    // Playing through with single steps applies node by node; jumping there
    // replays from the root. Both must give the same board.
    GameDocument stepped;
    LoadGame(stepped, kTree);
    // The loop body is empty because Forward itself applies the next node.
    while (stepped.Forward()) {
    }
    GameDocument jumped;
    LoadGame(jumped, kTree);
    ASSERT_TRUE(jumped.GoToEnd());
    const std::string end =
        "X.X......\n"
        "XX.......\n"
        "..O......\n"
        "...O.....\n"
        ".........\n"
        ".........\n"
        ".........\n"
        ".........\n"
        ".........";
    EXPECT_EQ(Stones(stepped.board), end);
    EXPECT_EQ(Stones(jumped.board), end);
    // B[ca] takes the white stone at ba, the one capture on this line. A route that applied a node
    // twice or skipped one could miscount it.
    EXPECT_EQ(stepped.board.capturedWhite, 1);
    EXPECT_EQ(jumped.board.capturedWhite, 1);
    EXPECT_EQ(stepped.board.lastMove, jumped.board.lastMove);
    EXPECT_EQ(stepped.board.sideToMove, jumped.board.sideToMove);
}

// What a single step forward leaves must equal the rebuild from the root,
// also for records full of odd values: setup over stones, territory marks
// before setup, passes, PL, values off the board or too short.
TEST(DocumentNavigation, StepAndRebuildAgreeOnRandomRecords) {
    // The mix covers moves, setup, marks and time. A node can get several of them, even the same
    // one twice, in any order.
    const char* const ids[] = {"B",  "W",  "AB", "AW", "AE", "PL",
                               "TB", "TW", "MA", "LB", "BL", "OT"};
    // Empty, too short, off-board or meant for another property, these values reach the parsers in
    // the wrong places on purpose.
    const char* const odd[] = {"", "tt", "a", "zz", "j", "Aa", "B", "W", "5x30 byo-yomi", "12.5"};
    // A fixed seed produces the same records in every run. The generator is used with % instead of
    // a standard distribution, whose output may differ between libraries.
    std::mt19937 random(7);
    // Twenty rounds of 150 nodes give 3000 steps to compare.
    for (int round = 0; round < 20; ++round) {
        std::string sgf = "(;SZ[9]";
        for (int node = 0; node < 150; ++node) {
            sgf += ';';
            const int properties = 1 + static_cast<int>(random() % 3);
            for (int p = 0; p < properties; ++p) {
                sgf += ids[random() % std::size(ids)];
                const int values = 1 + static_cast<int>(random() % 3);
                for (int v = 0; v < values; ++v) {
                    std::string value;
                    // About one value in five is an odd one.
                    if (random() % 5 == 0) {
                        value = odd[random() % std::size(odd)];
                    } else {
                        // Half of them in a small corner, so that values often meet on
                        // the same point; the others anywhere, j being off the board.
                        const unsigned span = random() % 2 == 0 ? 4 : 10;
                        value = {static_cast<char>('a' + random() % span),
                                 static_cast<char>('a' + random() % span)};
                        // A quarter of the points get a suffix from :0 to :119. In an LB it is a
                        // label; elsewhere it is a malformed range.
                        if (random() % 4 == 0) {
                            value += ":" + std::to_string(random() % 120);
                        }
                    }
                    sgf += "[" + value + "]";
                }
            }
        }
        sgf += ")";
        GameDocument doc;
        LoadGame(doc, sgf);
        // The rebuild at the end of each pass also resets the start for the next step, so
        // differences cannot add up and a failure points at a single node.
        while (doc.Forward()) {
            // The snapshot has to be taken before ReplayToCurrent, which overwrites the same
            // board. It holds just the fields compared below.
            const Board stepped = [&] {
                Board copy;
                copy.size = doc.board.size;
                copy.stones = doc.board.stones;
                copy.display = doc.board.display;
                copy.markup = doc.board.markup;
                copy.koPoint = doc.board.koPoint;
                copy.lastMove = doc.board.lastMove;
                copy.sideToMove = doc.board.sideToMove;
                copy.capturedWhite = doc.board.capturedWhite;
                copy.capturedBlack = doc.board.capturedBlack;
                return copy;
            }();
            const int passes = doc.passCount;
            const int moves = doc.movesPlayed;
            const double blackTime = doc.blackTime;
            const int blackPeriods = doc.blackPeriodsLeft;
            const bool blackOvertime = doc.blackInOvertime;
            const TimeSystem timeSystem = doc.timeSystem;
            doc.ReplayToCurrent();
            // The move and round identify the failing record, which the fixed seed makes
            // repeatable.
            SCOPED_TRACE("move " + std::to_string(doc.MoveNumber()) + " of round " +
                         std::to_string(round));
            // ASSERT ends the test at the first difference. Stones and Display print as text, so a
            // failure shows both boards.
            ASSERT_EQ(Stones(doc.board), Stones(stepped));
            ASSERT_EQ(Display(doc.board), Display(stepped));
            ASSERT_EQ(doc.board.markup, stepped.markup);
            ASSERT_EQ(doc.board.koPoint, stepped.koPoint);
            ASSERT_EQ(doc.board.lastMove, stepped.lastMove);
            ASSERT_EQ(doc.board.sideToMove, stepped.sideToMove);
            ASSERT_EQ(doc.board.capturedWhite, stepped.capturedWhite);
            ASSERT_EQ(doc.board.capturedBlack, stepped.capturedBlack);
            ASSERT_EQ(doc.passCount, passes);
            ASSERT_EQ(doc.movesPlayed, moves);
            // Exact equality of doubles is intended: both routes must perform the same calculation
            // on the same BL values.
            ASSERT_EQ(doc.blackTime, blackTime);
            ASSERT_EQ(doc.blackPeriodsLeft, blackPeriods);
            ASSERT_EQ(doc.blackInOvertime, blackOvertime);
            ASSERT_EQ(doc.timeSystem, timeSystem);
        }
    }
}

// 100000 passes form a chain with one child per node. Replaying, deleting or destroying it with
// one nested call per node could exhaust the stack.
TEST(DocumentNavigation, AVeryLongLineNeedsNoDeepStack) {
    GameDocument doc;
    doc.NewGame(9, 0.5f, 0, 0, 0, 0, 1);
    for (int i = 0; i < 100000; ++i) {
        ASSERT_TRUE(doc.Pass());
    }
    ASSERT_TRUE(doc.GoToStart());
    ASSERT_TRUE(doc.GoToEnd());
    EXPECT_EQ(doc.MoveNumber(), 100000);
    // Later passes do not move the end, which stays at the second pass.
    EXPECT_EQ(doc.endMoveNumber, 2);
    ASSERT_TRUE(doc.GoToMove(3));
    // Everything from move 3 on goes in one call, 99998 nodes deep.
    ASSERT_TRUE(doc.DeleteFromHere());
    EXPECT_TRUE(doc.IsAtEnd());
}

TEST(DocumentNavigation, VariationsAndTheMainLine) {
    GameDocument doc;
    LoadGame(doc, kTree);
    ASSERT_TRUE(doc.GoToMove(2));
    EXPECT_TRUE(doc.HasSiblings());
    // The cursor changes to the next sibling at the same depth, and the position is rebuilt, so dd
    // is empty again and ee is filled.
    ASSERT_TRUE(doc.NextVariation());
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[ee]");
    EXPECT_EQ(doc.board.ColorAt(4, 4), StoneColor::White);
    EXPECT_EQ(doc.board.ColorAt(3, 3), StoneColor::Empty);
    ASSERT_TRUE(doc.GoToEnd());
    // At a branch not visited before, GoToEnd takes the first child.
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[gg]");
    ASSERT_TRUE(doc.NextVariation());
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[hh]");
    EXPECT_FALSE(doc.IsOnMainLine());
    // Start of the variation: the node right after the branch point.
    ASSERT_TRUE(doc.StartOfVariation());
    // The cursor was on W[hh], itself a branch, but the command goes up to the node where the line
    // left the main line.
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[ee]");
    EXPECT_EQ(doc.MoveNumber(), 2);
    // This time the end is W[hh], not W[gg]: the choice made by NextVariation is remembered at the
    // branch.
    ASSERT_TRUE(doc.GoToEnd());
    ASSERT_TRUE(doc.PromoteToMainLine());
    // Promotion reorders the branches above the cursor; the node and the position shown stay the
    // same.
    EXPECT_TRUE(doc.IsOnMainLine());
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[hh]");
    EXPECT_EQ(doc.board.ColorAt(7, 7), StoneColor::White);
}

TEST(DocumentNavigation, JumpToStoneFindsTheFirstMoveThere) {
    // Black's first stone at aa is captured at move 4; the jump goes back to
    // the move that played the stone tapped.
    GameDocument doc;
    // Moves 2 and 4, at ba and ab, take both liberties of the corner stone at aa.
    LoadGame(doc, "(;SZ[5];B[aa];W[ba];B[cc];W[ab];B[dd];W[bb])");
    ASSERT_TRUE(doc.GoToEnd());
    ASSERT_EQ(doc.board.ColorAt(0, 0), StoneColor::Empty) << "aa was captured by ab";
    // The stone has to be on the board now; a point where one stood earlier is not enough.
    EXPECT_FALSE(doc.JumpToStone(0, 0)) << "empty point";
    EXPECT_FALSE(doc.JumpToStone(9, 9)) << "off the board";
    EXPECT_TRUE(doc.JumpToStone(2, 2));
    EXPECT_EQ(doc.MoveNumber(), 3);
    EXPECT_EQ(NodeText(*doc.collection.Current()), "B[cc]");
    // Move 3 comes before the capture at move 4, so the corner stone must be back after the jump.
    EXPECT_EQ(doc.board.ColorAt(0, 0), StoneColor::Black) << "rebuilt at move 3";
}

}  // namespace
}  // namespace kalvano
