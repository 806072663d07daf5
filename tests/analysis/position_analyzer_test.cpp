#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "analysis/EyeShapes.h"
#include "analysis/PositionAnalyzer.h"
#include "tests/analysis/AnalysisTestUtil.h"

namespace kalvano {
namespace {

using test::DrawnBoard;
using test::Parse;
using test::Show;

std::string Estimate(const std::string& drawing) {
    DrawnBoard board = Parse(drawing);
    PositionAnalyzer analyzer;
    analyzer.Estimate(board.size, board.stones.data(), board.display.data(), board.markup.data());
    return Show(board);
}

TEST(EyeShapeTables, HoldEveryRotationAndReflectionOfTheBaseShapes) {
    EXPECT_EQ(ShapeTableOne().size(), 357u);
    EXPECT_EQ(ShapeTableTwo().size(), 196u);
    // A stone with an empty point to its right: cell 0 code 3, cell 1 code 2.
    EXPECT_EQ(ShapeMask("Xo"), (std::uint64_t{3} << 48) | (std::uint64_t{2} << 46));
    // Turned shapes are entries of their own; the ring around one stone is
    // in both tables.
    EXPECT_TRUE(
        std::binary_search(ShapeTableOne().begin(), ShapeTableOne().end(), ShapeMask("o/X")));
    EXPECT_TRUE(
        std::binary_search(ShapeTableTwo().begin(), ShapeTableTwo().end(), ShapeMask("o/X/X/X/o")));
    EXPECT_TRUE(std::binary_search(ShapeTableOne().begin(), ShapeTableOne().end(),
                                   ShapeMask("oo/oXo/.oo")));
    EXPECT_TRUE(std::binary_search(ShapeTableTwo().begin(), ShapeTableTwo().end(),
                                   ShapeMask("oo/oXo/.oo")));
}

struct EstimateCase {
    const char* name;
    const char* position;
    const char* verdict;
};

const EstimateCase kEstimateCases[] = {
    {"EmptyBoardHasNoOwner", ".....\n.....\n.....\n.....\n.....",
     ".....\n.....\n.....\n.....\n....."},
    // Three points in a row are two eyes: the corner group lives.
    {"ThreePointEyeIsTwoEyes", "...XO..\nXXXXO..\nOOOOO..\n.......\n.......\n.......\n.......",
     "+++XO--\nXXXXO--\nOOOOO--\n-------\n-------\n-------\n-------"},
    // A 2 x 2 square is one eye: the group dies against the live wall.
    {"SquareEyeIsOneEye", "..XO...\n..XO...\nXXXO...\nOOOO...\n.......\n.......\n.......",
     "--xO---\n--xO---\nxxxO---\nOOOO---\n-------\n-------\n-------"},
    // One white stone in a two-point space (Xo) is one eye; with the point
    // eye beside it the black group lives and the stone is dead.
    {"EnclosedStoneInTwoPointSpaceIsAnEye",
     "O.X.XO.\nXXXXXO.\nOOOOOOO\n.......\n.......\n.......\n.......",
     "o+X+XO-\nXXXXXO-\nOOOOOOO\n-------\n-------\n-------\n-------"},
    // The same with only two white areas: the white stone borders no single
    // area, so the shape is never looked at and black has one eye.
    {"EnclosedShapeNeedsMoreThanTwoAreas",
     "O.X.XO.\nXXXXXO.\nOOOOOO.\n.......\n.......\n.......\n.......",
     "O-x-xO-\nxxxxxO-\nOOOOOO-\n-------\n-------\n-------\n-------"},
    // oXXXo: one eye for black, the stones are not killed by it and its
    // points stay neutral.
    {"ThreeStonesInFivePointSpaceStayNeutral",
     ".OOO.X.XO\nXXXXXXXXO\nOOOOOOOOO\n.........\nOOOOOOOOO\n.........\n.........\n.........\n....."
     "....",
     ".OOO.X+XO\nXXXXXXXXO\nOOOOOOOOO\n---------\nOOOOOOOOO\n---------\n---------\n---------\n-----"
     "----"},
    // An enclosed shape six rows high is two eyes without a table search.
    {"SixRowShapeIsTwoEyes",
     "OXOOOOOOO\n.XOOOOOOO\n.XOOO.OOO\n.XOOOOOOO\n.XOOOOOOO\n.XOOOOOOO\nXXOOO."
     "OOO\nXXOOOOOOO\nXXOOOOOOO",
     "oXOOOOOOO\n+XOOOOOOO\n+XOOO-OOO\n+XOOOOOOO\n+XOOOOOOO\n+XOOOOOOO\nXXOOO-"
     "OOO\nXXOOOOOOO\nXXOOOOOOO"},
    // The corner point between two white stones, with a black stone on its
    // diagonal, is a false eye: no eye for white, whose stones die and leave
    // the point to black.
    {"FalseEyeBetweenTwoGroupsGivesNoEye", ".X.\nOXX\n.O.", "+X+\noXX\n+o+"},
    // The same false eye once the two stones are linked through it: a point
    // that is no eye still goes to the colour around it when its groups
    // touch no contested region, and the stones are left undecided (drawn
    // as live).
    {"FalseEyeOfAGroupWithNoOtherRegionStaysItsOwn", ".....\n.....\nXXX..\nOXX..\n.OX..",
     "+++++\n+++++\nXXX++\nOXX++\n-OX++"},
    // A point bordered by one group alone is never a false eye, even with an
    // enemy stone on its diagonal at the edge (the shape that is false
    // between two groups): it is the white group's second eye beside the Xo
    // space, and the group lives.
    {"PointOfOneGroupIsNoFalseEye", "OO.OX..\n.XOOX..\nOOOXX..\nXXXX...\nXXXXXXX\n.......\n.......",
     "OO-OX++\n-xOOX++\nOOOXX++\nXXXX+++\nXXXXXXX\n+++++++\n+++++++"},
    // One white and one black group alike in all: equal eye counts decide
    // nothing.
    {"EqualGroupsLeaveTheirRegionNeutral", "X.O\nX.O\nX.O", "X.O\nX.O\nX.O"},
    // Outside what the analysis judges: a group without a liberty touches no
    // region and stays a live stone; full boards come out as they stand.
    {"GroupWithoutLibertyStaysLive", "XO..\nO...\n....\n....", "XO--\nO---\n----\n----"},
    {"FullBoard", "XO\nOX", "XO\nOX"},
    {"OneLineBoardStone", "X", "X"},
    {"OneLineBoardEmpty", ".", "."},
    {"TwoLineBoard", "X.\n..", "X+\n++"},
};

class EstimateTest : public ::testing::TestWithParam<EstimateCase> {};

TEST_P(EstimateTest, WritesTheVerdict) {
    EXPECT_EQ(Estimate(GetParam().position), GetParam().verdict);
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const EstimateCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Positions, EstimateTest, ::testing::ValuesIn(kEstimateCases),
                         [](const ::testing::TestParamInfo<EstimateCase>& param) {
                             return param.param.name;
                         });

TEST(PositionAnalyzer, NumbersHolesInRasterOrder) {
    DrawnBoard board = Parse("X.XXX\nXXXX.\n.XXXX\nXX.XX\nXXXXX");
    board.markup.assign(board.markup.size(), 77);
    PositionAnalyzer analyzer;
    analyzer.LoadMarks(board.size, board.stones.data(), board.display.data(), board.markup.data());
    ASSERT_EQ(analyzer.Regions().size(), 4u);
    EXPECT_EQ(analyzer.IdAt(1), -1);
    EXPECT_EQ(analyzer.IdAt(9), -2);
    EXPECT_EQ(analyzer.IdAt(10), -3);
    EXPECT_EQ(analyzer.IdAt(17), -4);
    EXPECT_EQ(analyzer.IdAt(0), 1);
    EXPECT_EQ(board.markup, std::vector<std::int32_t>(board.markup.size(), 0));
}

TEST(PositionAnalyzer, MergesGroupsSharingTwoLibertiesInAContestedRegion) {
    DrawnBoard board = Parse("X.X..\nX.X..\n.....\nOOOOO\n.....");
    board.markup.assign(board.markup.size(), 5);
    PositionAnalyzer analyzer;
    analyzer.Estimate(board.size, board.stones.data(), board.display.data(), board.markup.data());
    EXPECT_EQ(analyzer.Groups().size(), 2u);
    EXPECT_EQ(analyzer.IdAt(0), analyzer.IdAt(2));
    EXPECT_EQ(board.markup, std::vector<std::int32_t>(board.markup.size(), 0));
}

TEST(PositionAnalyzer, LoneStoneInAtariConnectsThroughItsOwnPoint) {
    // (0,0) has one liberty, (0,1), which only black touches.
    DrawnBoard board = Parse("X.X..\nOXX..\nO....\n.....\n.....");
    PositionAnalyzer analyzer;
    analyzer.Estimate(board.size, board.stones.data(), board.display.data(), board.markup.data());
    EXPECT_EQ(analyzer.Groups().size(), 2u);
    EXPECT_EQ(analyzer.IdAt(0), analyzer.IdAt(2));
    const Region& point = *analyzer.Regions()[static_cast<std::size_t>(-analyzer.IdAt(1) - 1)];
    EXPECT_EQ(point.kind, RegionKind::Connection);
}

TEST(PositionAnalyzer, SurvivesEverySmallPosition) {
    // Every position of the 1- and 2-line boards and random ones up to 7
    // lines: only valid codes come out, stones stay where they are.
    std::mt19937 random(7);
    for (int size = 1; size <= 7; ++size) {
        const int cells = size * size;
        const int runs = size <= 2 ? 81 : 300;
        for (int run = 0; run < runs; ++run) {
            DrawnBoard board;
            board.size = size;
            board.stones.resize(static_cast<std::size_t>(cells));
            int code = run;
            for (auto& stone : board.stones) {
                stone = size <= 2 ? code % 3 : static_cast<std::int32_t>(random() % 3);
                code /= 3;
            }
            board.display = board.stones;
            board.markup.assign(static_cast<std::size_t>(cells), 0);
            PositionAnalyzer analyzer;
            analyzer.Estimate(size, board.stones.data(), board.display.data(), board.markup.data());
            for (int p = 0; p < cells; ++p) {
                const std::int32_t shown = board.display[static_cast<std::size_t>(p)];
                const std::int32_t stone = board.stones[static_cast<std::size_t>(p)];
                if (stone == 0) {
                    EXPECT_TRUE(shown == 0 || shown == 3 || shown == 4);
                } else if (stone == 1) {
                    EXPECT_TRUE(shown == 1 || shown == 6);
                } else {
                    EXPECT_TRUE(shown == 2 || shown == 5);
                }
            }
            analyzer.LoadMarks(size, board.stones.data(), board.display.data(),
                               board.markup.data());
            for (int p = 0; p < cells; ++p)
                analyzer.ToggleAt(p / size, p % size, size, board.stones.data(),
                                  board.display.data(), board.markup.data());
        }
    }
}

}  // namespace
}  // namespace kalvano
