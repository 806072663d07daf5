// Undo and redo of the document's edits, against snapshots of the whole
// tree: every property, every node's place, and where the cursor stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document_fixture.h"
#include "model/GameDocument.h"
#include "tests/model/RandomEdits.h"

namespace kalvano {
namespace {

using testing::CursorStep;
using testing::EditMix;
using testing::EditStep;
using testing::LoadGame;
using testing::NodeText;
using testing::RandomEdits;
using testing::Stones;

// The tree as SGF-like text in file order, variations in parentheses, the
// move flag of each node shown as "!", the current node marked "@", and the
// move number after "#".
std::string Snapshot(const GameDocument& doc) {
    const GameTree& game = *doc.collection.CurrentGame();
    std::string text;
    std::vector<std::pair<const GameNode*, char>> pending{{game.root.get(), 0}};
    while (!pending.empty()) {
        auto [node, mark] = pending.back();
        pending.pop_back();
        if (mark) {
            text += mark;
            continue;
        }
        text += ';';
        if (node == game.current) text += '@';
        if (node->HasMove()) text += '!';
        text += NodeText(*node);
        std::vector<const GameNode*> kids;
        for (const GameNode* c = node->FirstChild(); c; c = c->NextSibling()) kids.push_back(c);
        const bool branch = kids.size() > 1;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (branch) pending.push_back({nullptr, ')'});
            pending.push_back({*it, 0});
            if (branch) pending.push_back({nullptr, '('});
        }
    }
    text += " #" + std::to_string(doc.MoveNumber());
    return text;
}

// The tree alone, without the cursor.
std::string TreeOnly(std::string snapshot) {
    snapshot.erase(std::remove(snapshot.begin(), snapshot.end(), '@'), snapshot.end());
    return snapshot.substr(0, snapshot.rfind(" #"));
}

constexpr const char* kRecord =
    "(;GM[1]SZ[9]PB[Kato]PW[Sato]KM[6.5]RE[B+3.5]"
    ";B[ee];W[gc]C[main line]"
    "(;B[cg];W[ce]LB[cc:a]"
    "(;B[dc]MA[ff])"
    "(;B[cc]TR[dd]C[a side line]))"
    "(;B[gg];W[cc]"
    ";B[fc]SQ[aa][bb]))";

// Every kind of edit the view offers, somewhere in the small tree above.
const EditMix kMix{
    {{CursorStep::StartThenForward10, 1},
     {CursorStep::Back, 1},
     {CursorStep::NextVariation, 1},
     {CursorStep::Stay, 1}},
    {{EditStep::Play, 2},
     {EditStep::SetupBlack, 1},
     {EditStep::RemoveStone, 1},
     {EditStep::Mark, 1},
     {EditStep::LetterLabel, 1},
     {EditStep::NumberLabel, 1},
     {EditStep::RemoveMark, 1},
     {EditStep::NoteComment, 1},
     {EditStep::WhiteNameAndResult, 1},
     {EditStep::SideToMove, 1},
     {EditStep::DeleteFromHere, 1},
     {EditStep::Promote, 1},
     {EditStep::Result, 1}},
};

TEST(History, RandomEditsUndoToEverySnapshotAndRedoBack) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GameDocument doc;
        LoadGame(doc, kRecord);
        RandomEdits edits(kMix, seed);
        // The state after each change that the history kept.
        std::vector<std::string> states{Snapshot(doc)};
        for (int i = 0; i < 60; ++i) {
            const std::size_t before = doc.collection.CurrentGame()->history.UndoCount();
            edits.Step(doc);
            if (doc.collection.CurrentGame()->history.UndoCount() != before) {
                ASSERT_EQ(doc.collection.CurrentGame()->history.UndoCount(), before + 1);
                states.push_back(Snapshot(doc));
            }
        }
        ASSERT_GT(states.size(), 20u);
        const std::string last = Snapshot(doc);
        for (std::size_t k = states.size() - 1; k > 0; --k) {
            ASSERT_TRUE(doc.Undo());
            // The tree (the cursor aside, which goes to where the change was
            // made) is what it was before the change.
            ASSERT_EQ(TreeOnly(Snapshot(doc)), TreeOnly(states[k - 1])) << "undo " << k;
        }
        EXPECT_FALSE(doc.Undo());
        EXPECT_FALSE(doc.collection.IsModified());
        for (std::size_t k = 1; k < states.size(); ++k) ASSERT_TRUE(doc.Redo());
        EXPECT_FALSE(doc.Redo());
        EXPECT_EQ(TreeOnly(Snapshot(doc)), TreeOnly(last));
        EXPECT_TRUE(doc.collection.IsModified());
    }
}

TEST(History, UndoShowsTheNodeOfTheChangeWithItsPosition) {
    GameDocument doc;
    LoadGame(doc, kRecord);
    doc.GoToMove(2);
    doc.AddMark(4, 4, PropertyId::CR);
    const std::string afterMark = Stones(doc.board);
    // Wander off into the other variation before undoing.
    doc.GoToStart();
    doc.Forward();
    doc.Forward();
    doc.Forward();
    doc.NextVariation();
    doc.GoToEnd();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.MoveNumber(), 2);
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[gc]C[main line]");
    EXPECT_EQ(Stones(doc.board), afterMark);
    EXPECT_EQ(testing::MarkupAt(doc.board, 4, 4), 0);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(testing::MarkupAt(doc.board, 4, 4), MarkupCode::Circle);
}

TEST(History, ADeletedBranchComesBackWholeInItsPlace) {
    GameDocument doc;
    LoadGame(doc, kRecord);
    const std::string original = Snapshot(doc);
    doc.GoToMove(2);
    doc.Forward();  // B[cg], the first of two alternatives, with a nested pair below
    const GameNode* doomed = doc.collection.Current();
    ASSERT_TRUE(doc.DeleteFromHere());
    EXPECT_EQ(doc.collection.Current()->ChildCount(), 1);
    ASSERT_TRUE(doc.Undo());
    // The same nodes, back as the first child, and the cursor on them.
    EXPECT_EQ(doc.collection.Current(), doomed);
    EXPECT_EQ(doc.collection.Current()->Parent()->FirstChild(), doomed);
    EXPECT_EQ(doc.MoveNumber(), 3);
    doc.GoToStart();
    EXPECT_EQ(Snapshot(doc), original);
    EXPECT_FALSE(doc.collection.IsModified());
}

TEST(History, DeletingTheLastMoveWithTheResultUndoesBoth) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9]RE[W+1.5];B[ee];W[cc])");
    doc.GoToEnd();
    ASSERT_TRUE(doc.ResultWouldBeLost());
    ASSERT_TRUE(doc.DeleteFromHere());
    EXPECT_EQ(doc.ResultText(), u"");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.ResultText(), u"W+1.5");
    EXPECT_TRUE(doc.resultSet);
    EXPECT_EQ(doc.MoveNumber(), 2);
}

TEST(History, PromotionIsUndoneToTheOldOrderAndSelection) {
    GameDocument doc;
    LoadGame(doc, kRecord);
    const std::string original = Snapshot(doc);
    doc.GoToMove(2);
    doc.Forward();
    doc.NextVariation();  // B[gg]
    doc.GoToEnd();
    ASSERT_TRUE(doc.PromoteToMainLine());
    ASSERT_NE(Snapshot(doc), original);
    ASSERT_TRUE(doc.Undo());
    doc.GoToStart();
    EXPECT_EQ(Snapshot(doc), original);
}

TEST(History, GameInformationAndNamesComeBack) {
    GameDocument doc;
    LoadGame(doc, kRecord);
    GameInfoTexts info = doc.ReadGameInfo();
    info[1] = u"Ito";  // PW
    info[7] = u"0.5";  // KM
    info[8] = u"";     // RE removed
    doc.ApplyGameInfo(info);
    EXPECT_EQ(doc.whiteName, u"Ito");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.whiteName, u"Sato");
    EXPECT_FLOAT_EQ(doc.board.komi, 6.5f);
    EXPECT_TRUE(doc.resultSet);
    EXPECT_EQ(doc.ReadGameInfo()[1], u"Sato");
}

TEST(History, ANewEditDropsWhatCouldBeRedone) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[ee])");
    doc.GoToEnd();
    doc.SetComment(u"one");
    doc.SetComment(u"two");
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.CanRedo());
    doc.SetComment(u"three");
    EXPECT_FALSE(doc.CanRedo());
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Comment(), u"one");
    // The saved state (the file) was left behind in a dropped future: no
    // undo can claim to be back at it except the one that truly is.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Comment(), u"");
    EXPECT_FALSE(doc.collection.IsModified());
}

TEST(History, ASaveMovesThePointOfNoChange) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[ee])");
    doc.GoToEnd();
    doc.SetComment(u"one");
    doc.collection.SetModified(false);  // what writing the file does
    doc.SetComment(u"two");
    EXPECT_TRUE(doc.collection.IsModified());
    ASSERT_TRUE(doc.Undo());
    EXPECT_FALSE(doc.collection.IsModified());
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.collection.IsModified());  // differs from the file now
    ASSERT_TRUE(doc.Redo());
    EXPECT_FALSE(doc.collection.IsModified());
}

TEST(History, ACountThatFindsTheSameTerritoryIsNoChange) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[ee];W[];B[])");
    doc.GoToEnd();
    doc.CountScore(true);
    const std::size_t afterFirst = doc.collection.CurrentGame()->history.UndoCount();
    doc.CountScore(true);
    EXPECT_EQ(doc.collection.CurrentGame()->history.UndoCount(), afterFirst);
}

TEST(History, CountingMarksAndTheResultAreUndoneStepByStep) {
    GameDocument doc;
    // Two walls on 5 x 5: Black's territory left, White's right.
    LoadGame(doc, "(;SZ[5];B[ca];W[da];B[cb];W[db];B[cc];W[dc];B[cd];W[dd];B[ce];W[de];B[];W[])");
    doc.GoToEnd();
    doc.CountScore(true);  // TB and TW written
    const std::string counted = NodeText(*doc.collection.Current());
    ASSERT_NE(counted.find("TB"), std::string::npos);
    ASSERT_TRUE(doc.board.ToggleAt(0, 3));  // the white wall dead
    doc.RecountScore(true);
    ASSERT_NE(NodeText(*doc.collection.Current()), counted);
    doc.SetResult(81.0, StoneColor::Black);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.ResultText(), u"");
    EXPECT_FALSE(doc.resultSet);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(NodeText(*doc.collection.Current()), counted);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[]");
    EXPECT_FALSE(doc.collection.IsModified());
}

TEST(History, EachGameKeepsItsOwnAndOpeningAnotherClearsAll) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[ee])");
    // A second game beside the first, as a collection read from one file.
    std::vector<GameTree> games;
    games.push_back(std::move(doc.collection.games[0]));
    games.emplace_back();
    doc.collection.ReplaceGames(std::move(games), u"");
    doc.AdoptCurrentGame(true);
    doc.SetComment(u"first game");
    ASSERT_TRUE(doc.collection.SelectGame(1));
    doc.AdoptCurrentGame(false);
    EXPECT_FALSE(doc.CanUndo());
    doc.SetComment(u"second game");
    ASSERT_TRUE(doc.collection.SelectGame(0));
    doc.AdoptCurrentGame(false);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Comment(), u"");
    EXPECT_EQ(doc.collection.games[1].root->GetValue(PropertyId::C), u"second game");

    doc.NewGame(19, 0.5f, 4, 2, 600, 30, 5);  // handicap stones and a clock: no edits
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_FALSE(doc.CanRedo());
    LoadGame(doc, "(;SZ[9])");
    EXPECT_FALSE(doc.CanUndo());
}

TEST(History, AGroupOutlivingItsGameEndsQuietly) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[ee])");
    {
        GameDocument::ChangeGroup group(doc);
        doc.SetComment(u"lost with the game");
        // Another file opened while the change was open (a message box's
        // event loop can do that).
        LoadGame(doc, "(;SZ[9];B[cc])");
    }
    EXPECT_FALSE(doc.CanUndo());
    doc.SetComment(u"kept");
    EXPECT_TRUE(doc.CanUndo());
}

TEST(History, MemoryFollowsTheChangeNotTheTree) {
    // A 20,000-move line: one comment costs the same as on a short one.
    GameDocument doc;
    std::string record = "(;SZ[19]";
    for (int i = 0; i < 20000; ++i) record += i % 2 ? ";W[]" : ";B[]";
    record += ")";
    LoadGame(doc, record);
    doc.GoToMove(10000);
    doc.SetComment(u"a comment in the middle");
    const std::size_t oneComment = doc.collection.CurrentGame()->history.Bytes();
    EXPECT_LT(oneComment, 1024u);
    // Cutting the line's second half keeps it (that is what undo needs),
    // and nothing more than it.
    doc.DeleteFromHere();
    const std::size_t withCut = doc.collection.CurrentGame()->history.Bytes() - oneComment;
    EXPECT_LT(withCut, 10000u * 100u);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.MoveNumber(), 10000 - 1 + 1);
    doc.GoToEnd();
    EXPECT_EQ(doc.MoveNumber(), 20000);
}

TEST(History, PlayedMovesAndSetupInNewNodesGoAwayOnUndo) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[ee])");
    doc.GoToEnd();
    ASSERT_TRUE(doc.PlayMove(2, 2, StoneColor::White, false));
    ASSERT_TRUE(doc.AddSetupStone(6, 6, StoneColor::Black));  // a new setup node
    EXPECT_EQ(doc.MoveNumber(), 2);
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.collection.Current()->ChildCount(), 0);
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[cc]");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(NodeText(*doc.collection.Current()), "B[ee]");
    EXPECT_EQ(doc.collection.Current()->ChildCount(), 0);
    EXPECT_EQ(doc.board.ColorAt(2, 2), StoneColor::Empty);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.board.ColorAt(2, 2), StoneColor::White);
    EXPECT_EQ(doc.MoveNumber(), 2);
    // Following a move the record has already is no change.
    doc.GoToStart();
    doc.PlayMove(4, 4, StoneColor::Black, false);
    EXPECT_TRUE(doc.CanRedo());
}

}  // namespace
}  // namespace kalvano
