/*
 * Checks the board view's geometry as pure arithmetic, with no window or platform. A client
 * rectangle, a line count and an optional unit go into ComputeBoardLayout, and the resulting
 * layout is compared with exact pixel rectangles. The hit tests then take such a layout and are
 * probed on both sides of their borders, so a shift of one pixel fails. Each test builds its own
 * layout, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "view/BoardLayout.h"

namespace kalvano {
namespace {

// Only the cell size and board rectangle are listed per case; the loop derives the other
// rectangles from these and the client size.
struct LayoutCase {
    const char* name;
    int width, height, lines;
    int cellSize;
    Rect boardRect;
};

// In each row the board's sides equal lines times cellSize, with right and bottom exclusive: 19
// lines of 10 pixels span 190, from 10 to 200 and from 23 to 213. A changed cell size therefore
// means changing the rectangle too.
const LayoutCase kLayoutCases[] = {
    {"Portrait19", 240, 268, 19, 10, {10, 23, 200, 213}},
    {"Portrait9", 240, 268, 9, 21, {10, 23, 199, 212}},
    {"Portrait13NoShift", 240, 268, 13, 15, {7, 23, 202, 218}},
    {"Taller19", 240, 294, 19, 11, {13, 23, 222, 232}},
    {"WideHeightLimits", 320, 240, 19, 8, {15, 23, 167, 175}},
    {"MainWindow19", 478, 618, 19, 24, {14, 23, 470, 479}},
    // Larger windows: the same rules, larger cells.
    {"Window1000x1300", 1000, 1300, 19, 52, {9, 23, 997, 1011}},
    {"Window1600x2000", 1600, 2000, 19, 83, {15, 23, 1592, 1600}},
    {"Window1600x2000Nine", 1600, 2000, 9, 177, {7, 23, 1600, 1616}},
    {"Landscape1900x1000", 1900, 1000, 19, 48, {15, 23, 927, 935}},
};

TEST(ComputeBoardLayout, ExactRectanglesForEachClientSize) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        const BoardLayout layout = ComputeBoardLayout({0, 0, c.width, c.height}, c.lines);
        EXPECT_EQ(layout.cellSize, c.cellSize);
        EXPECT_EQ(layout.boardRect, c.boardRect);
        const Rect& b = layout.boardRect;
        EXPECT_EQ(layout.statusRect, (Rect{0, 0, c.width, 16}));
        EXPECT_EQ(layout.boardAreaRect, (Rect{0, 16, c.width, b.bottom}));
        // The info line starts one pixel below the board and is 11 high: for Portrait19, rows 214
        // to 224.
        EXPECT_EQ(layout.infoLineRect, (Rect{b.left, b.bottom + 1, c.width, b.bottom + 12}));
        EXPECT_EQ(layout.lowerArea, (Rect{b.left, b.bottom + 1, c.width, c.height}));
        EXPECT_EQ(layout.treeRect, (Rect{0, c.height - 26, c.width, c.height}));
    }
}

// On a screen of twice the density the fixed sizes double and the cells
// take what is left.
TEST(ComputeBoardLayout, UnitTwoDoublesTheFixedSizes) {
    const BoardLayout layout = ComputeBoardLayout({0, 0, 956, 1236}, 19, 2);
    EXPECT_EQ(layout.unit, 2);
    // The client is 478 x 618 doubled, yet the cell is 49, not twice 24: cells are fitted to the
    // pixels again, not scaled.
    EXPECT_EQ(layout.cellSize, 49);
    EXPECT_EQ(layout.boardRect, (Rect{19, 46, 950, 977}));
    EXPECT_EQ(layout.statusRect, (Rect{0, 0, 956, 32}));
    EXPECT_EQ(layout.boardAreaRect, (Rect{0, 32, 956, 977}));
    // The gap under the board stays one pixel at unit 2 (977 to 978); only the height doubles,
    // from 11 to 22.
    EXPECT_EQ(layout.infoLineRect, (Rect{19, 978, 956, 1000}));
    EXPECT_EQ(layout.treeRect, (Rect{0, 1184, 956, 1236}));
    EXPECT_TRUE(InCloseButton(layout, 956 - 28, 31));
    EXPECT_FALSE(InCloseButton(layout, 956 - 29, 10));
    EXPECT_TRUE(InMinimizeButton(layout, 956 - 29, 10));
    EXPECT_TRUE(InMinimizeButton(layout, 956 - 54, 10));
    EXPECT_FALSE(InMinimizeButton(layout, 956 - 55, 10));
    EXPECT_TRUE(InMoveNumberCorner(layout, 56, 5, true));
    EXPECT_FALSE(InMoveNumberCorner(layout, 57, 5, true));
    EXPECT_TRUE(InSideToMoveSquare(layout, 13, 45));
    EXPECT_FALSE(InSideToMoveSquare(layout, 14, 45));
    EXPECT_EQ(ComputeBoardLayout({0, 0, 478, 618}, 19, 0).unit, 1);  // below 1 is 1
}

TEST(ComputeBoardLayout, TooSmallClientStillHasCells) {
    const BoardLayout layout = ComputeBoardLayout({0, 0, 40, 60}, 52);
    // 52 lines do not fit into 40 pixels, so whole-pixel division would give 0; the cell size
    // stays at least 1 and the board overruns the client.
    EXPECT_EQ(layout.cellSize, 1);
    EXPECT_EQ(PointAt(layout, layout.boardRect.left, layout.boardRect.top), (Point{0, 0}));
}

TEST(PointAt, EdgesOfTheBoard) {
    const BoardLayout layout =
        ComputeBoardLayout({0, 0, 240, 268}, 19);  // board (10, 23, 200, 213)
    EXPECT_EQ(PointAt(layout, 10, 23), (Point{0, 0}));
    EXPECT_EQ(PointAt(layout, 19, 23), (Point{0, 0}));  // left + cellSize - 1 is still column 0
    // Points are row first, then column: x gives (20 - 10) / 10 = 1, y gives (32 - 23) / 10 = 0.
    EXPECT_EQ(PointAt(layout, 20, 32), (Point{0, 1}));
    EXPECT_EQ(PointAt(layout, 199, 212), (Point{18, 18}));
    EXPECT_FALSE(PointAt(layout, 200, 100));  // right edge
    EXPECT_FALSE(PointAt(layout, 100, 213));  // bottom edge
    EXPECT_FALSE(PointAt(layout, 9, 100));
}

TEST(HitRegions, StatusStripButtonsAndCorners) {
    const BoardLayout layout = ComputeBoardLayout({0, 0, 240, 268}, 19);
    EXPECT_TRUE(InMinimizeButton(layout, 240 - 15, 5));
    EXPECT_FALSE(InCloseButton(layout, 240 - 15, 5));
    EXPECT_TRUE(InCloseButton(layout, 240 - 14, 5));
    // At width 240 the minimize button covers x 213 to 225, and the close button begins at 226.
    EXPECT_TRUE(InMinimizeButton(layout, 240 - 27, 0));
    EXPECT_FALSE(InMinimizeButton(layout, 240 - 28, 0));
    EXPECT_FALSE(InCloseButton(layout, 239, 16));  // below the strip's rows
    // The last argument decides who owns the strip's left end: x = 20 is status text only when it
    // is false, and the move number corner exists only when it is true.
    EXPECT_TRUE(InStatusText(layout, 20, 5, false));
    EXPECT_FALSE(InStatusText(layout, 20, 5, true));
    EXPECT_TRUE(InMoveNumberCorner(layout, 28, 5, true));
    EXPECT_FALSE(InMoveNumberCorner(layout, 28, 5, false));
    EXPECT_TRUE(InSideToMoveSquare(layout, 6, 22));
    EXPECT_FALSE(InSideToMoveSquare(layout, 7, 22));
    // The tree strip starts at 268 - 26 = 242, so y = 250 is comment area only while the tree is
    // hidden.
    EXPECT_TRUE(InCommentArea(layout, 50, 250, false));
    EXPECT_FALSE(InCommentArea(layout, 50, 250, true));  // under the tree strip
}

}  // namespace
}  // namespace kalvano
