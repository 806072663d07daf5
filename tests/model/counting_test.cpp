#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Board.h"
#include "model/GameDocument.h"

namespace kalvano {
namespace {

// A 7 x 7 position, both sides alive: black owns three corner points,
// white everything outside its wall.
const char* const kPosition[] = {
    "...XO..", "XXXXO..", "OOOOO..", ".......", ".......", ".......", ".......",
};

void PlacePosition(GameDocument& document, float komi) {
    document.NewGame(7, komi, 0, 0, 0, 0, 1);
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col) {
            const char ch = kPosition[row][col];
            if (ch != '.')
                document.AddSetupStone(row, col, ch == 'X' ? StoneColor::Black : StoneColor::White);
        }
}

std::vector<std::u16string> Values(const GameNode& node, PropertyId id) {
    const std::int32_t index = node.FindProperty(id);
    if (index < 0) return {};
    return node.Properties()[static_cast<std::size_t>(index)].values.ToStrings();
}

TEST(BoardScore, ScoreValueCountsTerritoryDeadStonesPrisonersAndKomi) {
    Board board;
    board.Reset(5, 6.5f, 0);
    EXPECT_FLOAT_EQ(board.ScoreValue(), 6.5f);
    board.display[0] = DisplayCode::WhiteTerritory;
    board.display[1] = DisplayCode::DeadBlack;
    board.display[2] = DisplayCode::BlackTerritory;
    board.display[3] = DisplayCode::DeadWhite;
    board.display[4] = 13;  // shading counts nothing
    board.capturedBlack = 3;
    board.capturedWhite = 1;
    EXPECT_FLOAT_EQ(board.ScoreValue(), 3 + 6.5f + (1 + 2 - 1 - 2) - 1);
}

// Area counting: stones on the board and surrounded points count, a dead
// stone's point goes to the other side once, prisoners count for nothing.
TEST(BoardScore, ScoreValueByAreaCountsStonesAndPointsNotPrisoners) {
    Board board;
    board.Reset(5, 7.5f, 0);
    board.countByArea = true;
    EXPECT_FLOAT_EQ(board.ScoreValue(), 7.5f);
    board.display[0] = DisplayCode::WhiteTerritory;
    board.display[1] = DisplayCode::DeadBlack;
    board.display[2] = DisplayCode::BlackTerritory;
    board.display[3] = DisplayCode::White;
    board.display[4] = DisplayCode::White;
    board.display[5] = DisplayCode::Black;
    board.display[6] = 13;  // shading counts nothing
    board.capturedBlack = 3;
    board.capturedWhite = 1;
    EXPECT_FLOAT_EQ(board.ScoreValue(), 7.5f + (1 + 1 - 1 + 2 - 1));
}

// The same finished game counted both ways: by area the margin differs from
// the one by territory by the difference in stones played and captured.
TEST(BoardScore, AreaAndTerritoryCountTheSamePositionApart) {
    for (const bool area : {false, true}) {
        SCOPED_TRACE(area);
        GameDocument document;
        document.rules = area ? Rules::Chinese : Rules::Japanese;
        PlacePosition(document, 0.0f);
        EXPECT_EQ(document.board.countByArea, area);
        document.board.capturedBlack = 4;
        const float score = document.CountScore(true);
        // White: 7 stones and 34 points of area, or 34 points and 4
        // prisoners of territory; Black: 5 stones and 3 points, or 3 points.
        EXPECT_FLOAT_EQ(score, area ? (7 + 34) - (5 + 3) : (34 + 4) - 3);
    }
}

TEST(BoardScore, TerritoryMapShadesWithoutChangingTheScore) {
    GameDocument document;
    PlacePosition(document, 6.5f);
    document.board.capturedBlack = 2;
    EXPECT_FLOAT_EQ(document.board.Score(false, false), 8.5f);
    for (std::size_t p = 0; p < document.board.stones.size(); ++p) {
        const std::int32_t shown = document.board.display[p];
        if (document.board.stones[p] != 0) {
            EXPECT_EQ(shown, document.board.stones[p]);
        } else {
            EXPECT_TRUE(shown == 0 || (shown >= 9 && shown <= 16));
        }
    }
    // No verdict was reached, so there is nothing to toggle.
    EXPECT_FALSE(document.board.ToggleAt(0, 0));
}

TEST(DocumentCounting, WritesTheVerdictColumnByColumnIntoTbAndTw) {
    GameDocument document;
    PlacePosition(document, 0.5f);
    GameNode& node = *document.collection.Current();
    EXPECT_FLOAT_EQ(document.CountScore(true), 0.5f + 34 - 3);
    EXPECT_EQ(Values(node, PropertyId::TB), (std::vector<std::u16string>{u"aa", u"ba", u"ca"}));
    const std::vector<std::u16string> white = Values(node, PropertyId::TW);
    ASSERT_EQ(white.size(), 34u);
    EXPECT_EQ(white.front(), u"ad");
    EXPECT_EQ(white[4], u"bd");
    EXPECT_EQ(white.back(), u"gg");
    // TB was met first (at aa), so it comes first among the properties.
    EXPECT_LT(node.FindProperty(PropertyId::TB), node.FindProperty(PropertyId::TW));
}

TEST(DocumentCounting, NodeWithMarksIsScoredFromThemAndStaysUnmodified) {
    GameDocument document;
    PlacePosition(document, 0.5f);
    GameNode& node = *document.collection.Current();
    document.CountScore(true);
    node.SetModified(false);
    // Marks already there are the verdict: not analysed again, not changed.
    document.board.display[6] = 0;  // as if a replay had left (0,6) neutral
    node.RemovePointValue(node.FindProperty(PropertyId::TW), 0, 6);
    node.SetModified(false);
    EXPECT_FLOAT_EQ(document.CountScore(true), 0.5f + 33 - 3);
    EXPECT_FALSE(node.IsModified());
    EXPECT_EQ(Values(node, PropertyId::TW).size(), 33u);
}

TEST(DocumentCounting, TogglingRecountsAndRewritesTheMarks) {
    GameDocument document;
    PlacePosition(document, 0.5f);
    GameNode& node = *document.collection.Current();
    document.CountScore(true);
    // Killing the black corner group: its three points and five stones go
    // to white.
    ASSERT_TRUE(document.board.ToggleAt(0, 3));
    EXPECT_FLOAT_EQ(document.RecountScore(true), 0.5f + 34 + 3 + 2 * 5);
    EXPECT_TRUE(Values(node, PropertyId::TB).empty());
    EXPECT_EQ(Values(node, PropertyId::TW).size(), 34u + 3 + 5);
    // Tapping a white territory point makes it neutral.
    ASSERT_TRUE(document.board.ToggleAt(6, 6));
    EXPECT_FLOAT_EQ(document.RecountScore(true), 0.5f + 33 + 3 + 2 * 5);
    // Outside counting mode nothing is written.
    const std::size_t before = Values(node, PropertyId::TW).size();
    ASSERT_TRUE(document.board.ToggleAt(6, 6));
    document.RecountScore(false);
    EXPECT_EQ(Values(node, PropertyId::TW).size(), before);
}

TEST(DocumentCounting, VerdictOfAnEarlierPositionCannotBeToggled) {
    GameDocument document;
    PlacePosition(document, 0.5f);
    document.CountScore(true);
    ASSERT_TRUE(document.board.Play(6, 0, StoneColor::Black));
    EXPECT_FALSE(document.board.ToggleAt(0, 3));
}

}  // namespace
}  // namespace kalvano
