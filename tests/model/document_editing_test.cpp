// The position editor's operations: setup stones, marks, labels, the side
// to move and deletion.

#include <gtest/gtest.h>

#include <string>

#include "model/GameDocument.h"
#include "tests/model/document_fixture.h"

namespace kalvano {
namespace {

using testing::ChildCount;
using testing::LoadGame;
using testing::MarkupAt;
using testing::NodeText;
using testing::Stones;

// A node holding a move takes no setup properties, so the first edit on B[cc] opens a child node
// and the second edit, finding a node without a move, reuses it. Arguments are row then column,
// while SGF puts the column letter first: row 0, column 1 is written as ba.
TEST(DocumentEditing, SetupAfterAMoveGoesIntoOneNewNode) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5];B[cc]MA[aa])");
    ASSERT_TRUE(doc.GoToEnd());
    ASSERT_TRUE(doc.AddSetupStone(0, 1, StoneColor::Black));
    // The cursor now stands on the new setup node, yet the number stays 1 because a node without a
    // move does not count.
    EXPECT_EQ(doc.MoveNumber(), 1);
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[ba]");
    EXPECT_EQ(MarkupAt(doc.board, 0, 0), 0) << "the new node shows no marks";
    ASSERT_TRUE(doc.AddSetupStone(4, 4, StoneColor::White));
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[ba]AW[ee]");
    EXPECT_EQ(ChildCount(*doc.collection.Current()->Parent()), 1);
    EXPECT_EQ(Stones(doc.board),
              ".X...\n"
              ".....\n"
              "..X..\n"
              ".....\n"
              "....O");
    EXPECT_TRUE(doc.collection.IsModified());
}

// Removal has two routes. If the current node placed the stone, its own value is taken back; if an
// earlier node did, the current node gets an AE. The child here holds no move, so the edits stay
// inside it.
TEST(DocumentEditing, RemovingUndoesTheNodesOwnEntryFirst) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5]AB[aa];AB[bb][cc]AW[dd])");
    ASSERT_TRUE(doc.Forward());
    // A stone this node put: its AB value goes, no AE.
    ASSERT_TRUE(doc.RemoveStone(1, 1));
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[cc]AW[dd]");
    ASSERT_TRUE(doc.RemoveStone(3, 3));
    // dd was the last value of AW, so the whole property goes rather than staying behind empty.
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[cc]");
    // A stone of an earlier node: AE in this one.
    ASSERT_TRUE(doc.RemoveStone(0, 0));
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[cc]AE[aa]");
    EXPECT_EQ(Stones(doc.board),
              ".....\n"
              ".....\n"
              "..X..\n"
              ".....\n"
              ".....");
    // Putting the stone back lifts the AE instead of adding AB.
    ASSERT_TRUE(doc.AddSetupStone(0, 0, StoneColor::Black));
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[cc]");
    EXPECT_EQ(doc.board.ColorAt(0, 0), StoneColor::Black);
    // Lifting the AE is not enough when the other colour is wanted there.
    ASSERT_TRUE(doc.RemoveStone(0, 0));
    // Lifting AE[aa] alone would bring back the root's black stone, so an AW value has to be
    // written as well.
    ASSERT_TRUE(doc.AddSetupStone(0, 0, StoneColor::White));
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AB[cc]AW[aa]");
    EXPECT_EQ(doc.board.ColorAt(0, 0), StoneColor::White) << "as the rebuild will show it";
}

TEST(DocumentEditing, RemovingAStoneOfAMoveNodeAddsANode) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5];B[cc])");
    ASSERT_TRUE(doc.GoToEnd());
    ASSERT_TRUE(doc.RemoveStone(2, 2));
    EXPECT_EQ(NodeText(*doc.collection.Current()), "AE[cc]");
    // The move node keeps its text: AE goes into a child, so move and setup properties do not mix
    // in one node.
    EXPECT_EQ(NodeText(*doc.collection.Current()->Parent()), "B[cc]");
    EXPECT_EQ(doc.board.ColorAt(2, 2), StoneColor::Empty);
    // Rows and columns run from 0 to 4 on this board, so 5 is one past the edge and the call is
    // refused.
    EXPECT_FALSE(doc.RemoveStone(5, 5));
    EXPECT_FALSE(doc.AddSetupStone(-1, -1, StoneColor::Black));
}

// Both functions are static and work from the node passed in; the document only supplies a parsed
// root.
TEST(DocumentEditing, NextLabels) {
    struct LabelCase {
        const char* labels;
        bool upper;
        // A space stands for "no letter left in this case".
        char16_t letter;
        int number;
    };
    // The next label is one past the highest in use, and gaps are not filled: a, b, d gives e, and
    // 1, 2, 7 gives 8. Upper and lower case count separately, so Z blocks capitals but leaves c
    // followed by d. The largest int stays as it is, since adding 1 would overflow. Values without
    // label text count for nothing.
    const LabelCase cases[] = {
        {"", false, u'a', 1},
        {"LB[aa:a][bb:b][cc:d]", false, u'e', 1},
        {"LB[aa:d][bb:a]", false, u'e', 1},
        {"LB[aa:z]", false, u' ', 1},
        {"LB[aa:Z][bb:c]", false, u'd', 1},
        {"LB[aa:Z][bb:c]", true, u' ', 1},
        {"LB[aa:B]", true, u'C', 1},
        {"LB[aa:1][bb:2][cc:7]", false, u'a', 8},
        {"LB[aa:7][bb:2]", false, u'a', 8},
        {"LB[aa:2147483647]", false, u'a', 2147483647},
        {"LB[aa][bb:]", false, u'a', 1},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.labels);
        GameDocument doc;
        LoadGame(doc, std::string("(;SZ[5]") + c.labels + ")");
        const GameNode& root = *doc.collection.Root();
        EXPECT_EQ(GameDocument::NextLetterLabel(root, c.upper), c.letter);
        EXPECT_EQ(GameDocument::NextNumberLabel(root), c.number);
    }
}

TEST(DocumentEditing, MarksAndLabelsComeAndGo) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5]LB[aa:y])");
    ASSERT_TRUE(doc.AddLetterLabel(1, 1, false));
    // A lower-case label is stored as its character code minus 60, so z is 122 - 60 = 62. That
    // keeps a to z at 37 to 62, below the capitals, which keep their plain codes from 65.
    EXPECT_EQ(MarkupAt(doc.board, 1, 1), 'z' - 60);
    EXPECT_FALSE(doc.AddLetterLabel(2, 2, false)) << "no letter after z";
    ASSERT_TRUE(doc.AddLetterLabel(2, 2, true));
    ASSERT_TRUE(doc.AddNumberLabel(3, 3));
    ASSERT_TRUE(doc.AddMark(4, 4, PropertyId::TR));
    // LB is not accepted as a kind of mark, and the node text checked next has no entry for this
    // point.
    EXPECT_FALSE(doc.AddMark(4, 3, PropertyId::LB));
    EXPECT_EQ(NodeText(*doc.collection.Root()), "SZ[5]LB[aa:y][bb:z][cc:A][dd:1]TR[ee]");
    EXPECT_EQ(MarkupAt(doc.board, 2, 2), 'A');
    // A small number label is stored with 100 added, which keeps 1 apart from the mark and letter
    // codes.
    EXPECT_EQ(MarkupAt(doc.board, 3, 3), 101);
    EXPECT_EQ(MarkupAt(doc.board, 4, 4), MarkupCode::Triangle);

    // A mark tool on a labelled point removes the label.
    ASSERT_TRUE(doc.RemoveMark(1, 1));
    ASSERT_TRUE(doc.RemoveMark(3, 3));
    ASSERT_TRUE(doc.RemoveMark(4, 4));
    EXPECT_FALSE(doc.RemoveMark(4, 4)) << "nothing shown there any more";
    EXPECT_EQ(NodeText(*doc.collection.Root()), "SZ[5]LB[aa:y][cc:A]");
    EXPECT_EQ(MarkupAt(doc.board, 1, 1), 0);
    // The rebuilt position agrees with what the edits drew.
    ASSERT_TRUE(doc.GoToStart());
    // The cursor was at the root already, so GoToStart serves as a forced rebuild from the stored
    // properties.
    EXPECT_EQ(MarkupAt(doc.board, 0, 0), 'y' - 60);
    EXPECT_EQ(MarkupAt(doc.board, 2, 2), 'A');
    EXPECT_EQ(MarkupAt(doc.board, 3, 3), 0);
}

// The node's old PL goes first, then the side that follows from the move is compared with the
// wanted one. For B[cc]PL[W] with Black wanted, dropping PL leaves White to move, so PL[B] is
// written.
TEST(DocumentEditing, SideToMoveReplacesAnEarlierChoice) {
    struct SideCase {
        const char* game;
        StoneColor wanted;
        const char* node;
    };
    const SideCase cases[] = {
        // The old PL is lifted, and after the move the wanted side is to move
        // anyway: no new PL.
        {"(;SZ[5];B[cc]PL[B])", StoneColor::White, "B[cc]"},
        {"(;SZ[5];W[cc]PL[W])", StoneColor::Black, "W[cc]"},
        // No PL yet, or lifting it is not enough: a PL is written.
        {"(;SZ[5];B[cc])", StoneColor::Black, "B[cc]PL[B]"},
        {"(;SZ[5];B[cc]PL[W])", StoneColor::Black, "B[cc]PL[B]"},
    };
    for (const SideCase& c : cases) {
        SCOPED_TRACE(c.game);
        GameDocument doc;
        LoadGame(doc, c.game);
        ASSERT_TRUE(doc.GoToEnd());
        doc.SetSideToMove(c.wanted);
        EXPECT_EQ(doc.board.sideToMove, c.wanted);
        EXPECT_EQ(NodeText(*doc.collection.Current()), c.node);
        EXPECT_TRUE(doc.collection.IsModified());
    }
}

TEST(DocumentDeletion, QuestionsAndTheResult) {
    struct DeleteCase {
        const char* name;
        const char* game;
        int moves;  // where the deletion starts
        // The id of the question's text; 0 means that nothing needs asking and goes with an empty
        // text.
        int question;
        const char16_t* text;
        const char16_t* resultAfter;
    };
    // Two facts choose the question: whether moves follow the current one, and whether the result
    // would be lost. Both give 294, the result alone 293, the later moves alone 295.
    const DeleteCase cases[] = {
        {"LastMoveOfFinishedGame", "(;SZ[5]RE[B+2.5];B[aa];W[bb])", 2, 293,
         u"Удалить последний ход\nи результат игры?", u""},
        {"MovesAndResult", "(;SZ[5]RE[B+2.5];B[aa];W[bb])", 1, 294,
         u"Удалить все последующие ходы,\nварианты и результат игры?", u""},
        {"MovesOnly", "(;SZ[5];B[aa];W[bb])", 1, 295, u"Удалить все последующие ходы\nи варианты?",
         u""},
        {"LastMoveOnly", "(;SZ[5];B[aa];W[bb])", 2, 0, u"", u""},
        // The game ended by passes at move 2; the moves after it do not carry
        // the result.
        {"AfterTheEnd", "(;SZ[5]RE[W+1.5];B[];W[];B[aa];W[bb])", 4, 0, u"", u"W+1.5"},
        {"AtTheEnd", "(;SZ[5]RE[W+1.5];B[];W[];B[aa];W[bb])", 2, 294,
         u"Удалить все последующие ходы,\nварианты и результат игры?", u""},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameDocument doc;
        LoadGame(doc, c.game);
        ASSERT_TRUE(doc.GoToMove(c.moves));
        EXPECT_EQ(doc.DeletionQuestionId(), c.question);
        EXPECT_EQ(doc.DeletionQuestion(), c.text);
        // The deletion goes ahead without an answer, so asking the question is the caller's part.
        ASSERT_TRUE(doc.DeleteFromHere());
        // The current move goes too, which leaves the cursor on its parent.
        EXPECT_EQ(doc.MoveNumber(), c.moves - 1);
        EXPECT_TRUE(doc.IsAtEnd());
        EXPECT_EQ(doc.ResultText(), c.resultAfter);
        // The flag and the root's RE text must change together.
        EXPECT_EQ(doc.resultSet, !doc.ResultText().empty());
        EXPECT_TRUE(doc.collection.IsModified());
    }
}

TEST(DocumentDeletion, TheRootIsNeverDeletedNorItsResult) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5]RE[B+R];B[aa])");
    // This query looks at the result alone and is true even here, where the deletion itself is
    // refused.
    ASSERT_TRUE(doc.ResultWouldBeLost());
    EXPECT_FALSE(doc.DeleteFromHere());
    EXPECT_EQ(doc.ResultText(), u"B+R");
    EXPECT_TRUE(doc.resultSet);
    EXPECT_FALSE(doc.collection.IsModified());
}

// White's ba and ab took the black stone at aa. Without W[ab] the capture never happened, so both
// the stone and the prisoner count must go back.
TEST(DocumentDeletion, DeletingRebuildsThePosition) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[5];B[aa];W[ba];B[cc];W[ab])");
    ASSERT_TRUE(doc.GoToEnd());
    ASSERT_EQ(doc.board.ColorAt(0, 0), StoneColor::Empty) << "captured by W[ab]";
    ASSERT_TRUE(doc.DeleteFromHere());
    EXPECT_EQ(Stones(doc.board),
              "XO...\n"
              ".....\n"
              "..X..\n"
              ".....\n"
              ".....");
    EXPECT_EQ(doc.board.capturedBlack, 0);
}

}  // namespace
}  // namespace kalvano
