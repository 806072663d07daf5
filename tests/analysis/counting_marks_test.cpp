/*
 * Taps on a drawn count and checks what PositionAnalyzer writes back. ParseDisplay turns a verdict
 * into stones and display codes, LoadMarks takes them in, and ToggleAt then rewrites the display
 * in place, where Show compares it as text and Marks as a score. The load has to come first and
 * the same grids must be passed to each tap, since other grids, changed stones or a forgotten
 * position are refused.
 */
#include <gtest/gtest.h>

#include "analysis/PositionAnalyzer.h"
#include "tests/analysis/AnalysisTestUtil.h"

namespace kalvano {
namespace {

using test::DrawnBoard;
using test::ParseDisplay;
using test::Show;

// The score contribution of display: +1 per 3, -1 per 4, +2 per 5, -2 per 6.
int Marks(const DrawnBoard& board) {
    int sum = 0;
    for (std::int32_t code : board.display)
        sum += code == 3 ? 1 : code == 4 ? -1 : code == 5 ? 2 : code == 6 ? -2 : 0;
    return sum;
}

// Keeps the grids and the analyzer together because a tap is accepted only on the grids that were
// loaded. Resizing the vectors after construction could move them and make Tap refuse.
struct Counting {
    DrawnBoard board;
    PositionAnalyzer analyzer;

    explicit Counting(const std::string& verdict) : board(ParseDisplay(verdict)) {
        analyzer.LoadMarks(board.size, board.stones.data(), board.display.data(),
                           board.markup.data());
    }
    bool Tap(int row, int col) {
        return analyzer.ToggleAt(row, col, board.size, board.stones.data(), board.display.data(),
                                 board.markup.data());
    }
};

// The 5 x 5 inside holds one dead black stone, one live white stone and 23 neutral points, so
// Marks starts at +2.
const char* kLiveWhiteInsideBlack =
    "XXXXXXX\n"
    "X.....X\n"
    "X.....X\n"
    "X.xO..X\n"
    "X.....X\n"
    "X.....X\n"
    "XXXXXXX";

TEST(CountingMarks, KillingAWhiteGroupGivesBlackItsRegionAndRevivesItsDeadNeighbour) {
    Counting counting(kLiveWhiteInsideBlack);
    const int before = Marks(counting.board);
    ASSERT_TRUE(counting.Tap(3, 3));
    EXPECT_EQ(Show(counting.board),
              "XXXXXXX\n"
              "X+++++X\n"
              "X+++++X\n"
              "X+Xo++X\n"
              "X+++++X\n"
              "X+++++X\n"
              "XXXXXXX");
    // -2 for the white stone, -1 for each of 23 neutral points, -2 for the
    // black stone that is no longer dead.
    EXPECT_EQ(Marks(counting.board) - before, -2 - 23 - 2);
}

// Marks starts at 13, sixteen white points less three black ones. Only the tapped point, index 3 +
// 3 * 5 = 18, loses its owner, so the sum drops to 12.
TEST(CountingMarks, TerritoryPointTogglesToNeutralAndBack) {
    Counting counting("X+O--\n++O--\nOOO--\n-----\n-----");
    const int before = Marks(counting.board);
    ASSERT_TRUE(counting.Tap(3, 3));
    EXPECT_EQ(counting.board.display[3 + 3 * 5], 0);
    EXPECT_EQ(Marks(counting.board), before - 1);
    ASSERT_TRUE(counting.Tap(3, 3));
    EXPECT_EQ(counting.board.display[3 + 3 * 5], 3);
    EXPECT_EQ(Marks(counting.board), before);
}

TEST(CountingMarks, NeutralPointRefuses) {
    Counting counting(kLiveWhiteInsideBlack);
    EXPECT_FALSE(counting.Tap(1, 1));
    EXPECT_EQ(Show(counting.board), kLiveWhiteInsideBlack);
}

// Killing the white row hands the bottom line to black, which rewrites the display. The later tap
// on (1,2) gives the excluded point its region's colour, code 4.
TEST(CountingMarks, ReadsDeadStonesAndExcludedPointsBack) {
    // The top region's first marked point makes it black; its neutral point
    // is excluded and stays neutral when the whole display is written again.
    Counting counting("XX+++\nX+.+o\nXXXXX\nOOOOO\n-----");
    ASSERT_TRUE(counting.Tap(3, 0));
    EXPECT_EQ(Show(counting.board), "XX+++\nX+.+o\nXXXXX\nooooo\n+++++");
    ASSERT_TRUE(counting.Tap(1, 2));
    EXPECT_EQ(counting.board.display[2 + 1 * 5], 4);
}

TEST(CountingMarks, RefusesOffBoardOtherGridsAndChangedPositions) {
    Counting counting(kLiveWhiteInsideBlack);
    EXPECT_FALSE(counting.Tap(-1, 0));
    EXPECT_FALSE(counting.Tap(0, 7));
    // The copy has equal contents, so only its addresses tell it apart from the loaded grids.
    DrawnBoard other = counting.board;
    EXPECT_FALSE(counting.analyzer.ToggleAt(3, 3, other.size, other.stones.data(),
                                            other.display.data(), other.markup.data()));
    // The new stone is at (1,1), away from the tapped point: a change anywhere in the position
    // counts.
    counting.board.stones[1 + 1 * 7] = 2;
    EXPECT_FALSE(counting.Tap(3, 3));
    counting.board.stones[1 + 1 * 7] = 0;
    counting.analyzer.Forget();
    EXPECT_FALSE(counting.Tap(3, 3));
}

}  // namespace
}  // namespace kalvano
