/*
 * Shades drawn boards with TerritoryMap and compares the display it writes. Shade parses a
 * drawing, runs a fresh map over it and returns the board, whose codes 9 to 16 Show prints as a to
 * h. The cases go from a lone stone to edges, mixed colours and boards of one to three lines.
 */
#include <gtest/gtest.h>

#include "analysis/TerritoryMap.h"
#include "tests/analysis/AnalysisTestUtil.h"

namespace kalvano {
namespace {

using test::DrawnBoard;
using test::Parse;
using test::Show;

DrawnBoard Shade(const std::string& drawing) {
    DrawnBoard board = Parse(drawing);
    // An odd filler value, so that a write to the markup grid would show up.
    board.markup.assign(board.markup.size(), 93);
    TerritoryMap map;
    map.Run(board.size, board.stones.data(), board.display.data(), board.markup.data());
    return board;
}

TEST(TerritoryMap, EmptyBoardHasNoShading) {
    EXPECT_EQ(Show(Shade(".....\n.....\n.....\n.....\n.....")),
              ".....\n.....\n.....\n.....\n.....");
}

TEST(TerritoryMap, LoneStoneShadesItsDiagonalsAndLeavesMarkupAlone) {
    // e = one direction of black influence, f = two.
    const DrawnBoard board = Shade(
        ".........\n.........\n.........\n.........\n....X....\n.........\n.........\n.........\n.."
        ".......");
    // e is code 13 and f 14. The stone is at the centre, so the grid must look the same when
    // turned or mirrored.
    EXPECT_EQ(Show(board),
              "eee...eee\n"
              "eeee.eeee\n"
              "eeeefeeee\n"
              ".eeefeee.\n"
              "..ffXff..\n"
              ".eeefeee.\n"
              "eeeefeeee\n"
              "eeee.eeee\n"
              "eee...eee");
    EXPECT_EQ(board.markup, std::vector<std::int32_t>(board.markup.size(), 93));
}

TEST(TerritoryMap, ThirdLineStoneTurnsItsRaysBackFromTheEdge) {
    // Rays heading into the top edge come back: the first two rows gain a
    // direction (f) where the plain rays give one (e), four at the foot (h).
    const DrawnBoard board = Shade(
        ".........\n.........\n....X....\n.........\n.........\n.........\n.........\n.........\n.."
        ".......");
    // From the stone's row down, the grid repeats that of the centre stone two rows higher. Only
    // the rows above differ: the top middle is h, code 16, where the rays alone give nothing or
    // one.
    EXPECT_EQ(Show(board),
              "ffffhffff\n"
              ".fffffff.\n"
              "..ffXff..\n"
              ".eeefeee.\n"
              "eeeefeeee\n"
              "eeee.eeee\n"
              "eee...eee\n"
              "ee.....ee\n"
              "e.......e");
}

// The ray runs from (6,6) through (4,4) to (1,1), index 10. Code 13 is one direction of black
// influence and 9 its white counterpart.
TEST(TerritoryMap, WhiteStoneOnABlackRayTurnsTheRestOfItWhite) {
    const char* black =
        ".........\n.........\n.........\n.........\n.........\n.........\n......X..\n.........\n.."
        ".......";
    const char* both =
        ".........\n.........\n.........\n.........\n....O....\n.........\n......X..\n.........\n.."
        ".......";
    // (1,1) lies on the up-left ray of the black stone, beyond the white one.
    EXPECT_EQ(Shade(black).display[1 + 1 * 9], 13);
    EXPECT_EQ(Shade(both).display[1 + 1 * 9], 9);
}

// The map is kept here, not hidden in Shade, because the strength is read from it after Run. The
// stone has just two liberties of its own, so 4 shows that more than these is counted.
TEST(TerritoryMap, CornerStoneCountsItsSecondLineLiberties) {
    TerritoryMap map;
    DrawnBoard board = Parse("X....\n.....\n.....\n.....\n.....");
    map.Run(board.size, board.stones.data(), board.display.data(), board.markup.data());
    EXPECT_EQ(map.GroupStrengthAt(0), 4);
    EXPECT_NE(board.display[1 + 1 * 5], 0);
}

TEST(TerritoryMap, SmallBoardsDoNotFail) {
    for (const char* drawing : {"X", ".", "X.\n.O", "XO\nOX", "X..\n.O.\n..X"}) {
        const DrawnBoard board = Shade(drawing);
        for (std::size_t p = 0; p < board.stones.size(); ++p) {
            // Stones must keep their own code; an empty point may be unshaded or carry a shade
            // from 9 to 16.
            if (board.stones[p] != 0)
                EXPECT_EQ(board.display[p], board.stones[p]);
            else
                EXPECT_TRUE(board.display[p] == 0 ||
                            (board.display[p] >= 9 && board.display[p] <= 16));
        }
    }
}

}  // namespace
}  // namespace kalvano
