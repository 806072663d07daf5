/*
 * Computes where the parts of the board window lie and tells which part a mouse position falls in.
 * The rectangles are worked out once from the client area, the board size and a scale unit, and
 * the hit tests read only that stored result. Right and bottom edges are exclusive where a test
 * covers a whole rectangle.
 */
#include "view/BoardLayout.h"

#include <algorithm>

#include "game/TreeLayout.h"

namespace kalvano {

BoardLayout ComputeBoardLayout(const Rect& client, int n, int unit) {
    // Both values are raised to at least 1, so the division by n is defined and no fixed measure
    // collapses to 0.
    n = std::max(n, 1);
    const int u = std::max(unit, 1);
    BoardLayout layout;
    layout.unit = u;
    layout.client = client;
    layout.boardSize = n;
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    layout.statusRect = {L, T, R, T + 16 * u};
    const int bx = L + 7 * u;
    const int by = T + 23 * u;
    const int width = R - bx;
    const int height = (B - 49 * u) - by;
    const int extent = width >= height ? height : width;
    // Never below 1, even when the window leaves no room, because PointAt divides by it. For a 478
    // × 618 client, 19 lines and unit 1 the extent is 471, the cell 24 and the span 456.
    layout.cellSize = std::max(extent / n, 1);
    const int span = n * layout.cellSize;
    layout.boardRect = {bx, by, bx + span, by + span};
    // Centres the board in the leftover width only; its top stays put. In the example the shift is
    // 15 / 2 = 7, so the board covers x = 14 to 470.
    if (span < extent - 1) {
        const int shift = (extent - span) / 2;
        layout.boardRect.left += shift;
        layout.boardRect.right += shift;
    }
    // Needs the board's bottom edge, so it comes after boardRect is set.
    layout.treeRect = TreeStripRect(client, layout.boardRect, u);
    layout.boardAreaRect = {L, T + 16 * u, R, layout.boardRect.bottom};
    layout.lowerArea = {layout.boardRect.left, layout.boardRect.bottom + 1, R, B};
    layout.infoLineRect = {layout.boardRect.left, layout.boardRect.bottom + 1, R,
                           layout.boardRect.bottom + 1 + 11 * u};
    return layout;
}

// The strip is anchored to the client's bottom and gets the room left under the board and its
// text, within limits. With the board's bottom at 479 and unit 1 the room is 618 - (479 + 34) =
// 105.
Rect TreeStripRect(const Rect& client, const Rect& boardRect, int unit) {
    const int u = std::max(unit, 1);
    const int leastHeight = 26 * u;
    const int textBelowBoard = 1 + (11 + 2 * 11) * u;
    const int room = client.bottom - (boardRect.bottom + textBelowBoard);
    // A negative room gives the least height. std::clamp requires the upper limit to be no smaller
    // than the lower one.
    const int height =
        std::clamp(room, leastHeight, TreeGeometry::HeightFor(TreeGeometry::kMaxRows, u));
    return {client.left, client.bottom - height, client.right, client.bottom};
}

std::optional<Point> PointAt(const BoardLayout& layout, int x, int y) {
    const Rect& board = layout.boardRect;
    // Must precede the division: a small negative offset would be truncated to 0 and taken for the
    // first row or column.
    if (x < board.left || x >= board.right || y < board.top || y >= board.bottom)
        return std::nullopt;
    // Row first, then column. With the board at (14, 23) and cells of 24, the position x = 130, y
    // = 100 gives row 3, column 4.
    return Point{(y - board.top) / layout.cellSize, (x - board.left) / layout.cellSize};
}

bool InStatusRows(const BoardLayout& layout, int y) {
    return y >= layout.statusRect.top && y < layout.statusRect.bottom;
}

bool InCloseButton(const BoardLayout& layout, int x, int y) {
    const int u = layout.unit;
    // The column at right - 14 units belongs to this button; the minimize test stops just before
    // it.
    return InStatusRows(layout, y) && x >= layout.statusRect.right - 14 * u &&
           x < layout.statusRect.right;
}

bool InMinimizeButton(const BoardLayout& layout, int x, int y) {
    const int u = layout.unit;
    return InStatusRows(layout, y) && x >= layout.statusRect.right - 27 * u &&
           x < layout.statusRect.right - 14 * u;
}

bool InStatusText(const BoardLayout& layout, int x, int y, bool statusShowsGame) {
    const int u = layout.unit;
    // While a game is shown the text starts just past 28 units, the column up to which
    // InMoveNumberCorner answers. Otherwise that corner counts as text.
    return InStatusRows(layout, y) && x > layout.statusRect.left + (statusShowsGame ? 28 * u : 0) &&
           x < layout.statusRect.right - 26 * u;
}

bool InMoveNumberCorner(const BoardLayout& layout, int x, int y, bool statusShowsGame) {
    return statusShowsGame && InStatusRows(layout, y) && x > layout.statusRect.left &&
           x <= layout.statusRect.left + 28 * layout.unit;
}

bool InSideToMoveSquare(const BoardLayout& layout, int x, int y) {
    const Rect& area = layout.boardAreaRect;
    const int u = layout.unit;
    // This square lies in the 7-unit margin left of the board, directly under the status row.
    return x >= area.left && x < area.left + 7 * u && y >= area.top && y < area.top + 7 * u;
}

bool InCommentArea(const BoardLayout& layout, int x, int y, bool treeShown) {
    const Rect& lower = layout.lowerArea;
    if (x < lower.left || x >= lower.right || y < lower.top || y >= lower.bottom) return false;
    // With the tree shown, the comment area ends where the strip begins.
    return !treeShown || y < layout.treeRect.top;
}

}  // namespace kalvano
