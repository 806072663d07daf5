#include "view/BoardLayout.h"

#include <algorithm>

#include "game/TreeLayout.h"

namespace kalvano {

BoardLayout ComputeBoardLayout(const Rect& client, int n) {
    n = std::max(n, 1);
    BoardLayout layout;
    layout.client = client;
    layout.boardSize = n;
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    layout.statusRect = {L, T, R, T + 16};
    layout.treeRect = {L, B - 26, R, B};
    const int bx = L + 7;
    const int by = T + 23;
    const int width = R - bx;
    const int height = (B - 49) - by;
    const int extent = width >= height ? height : width;
    layout.cellSize = std::max(extent / n, 1);
    const int span = n * layout.cellSize;
    layout.boardRect = {bx, by, bx + span, by + span};
    if (span < extent - 1) {
        const int shift = (extent - span) / 2;
        layout.boardRect.left += shift;
        layout.boardRect.right += shift;
    }
    layout.treeRect = TreeStripRect(client, layout.boardRect);
    layout.boardAreaRect = {L, T + 16, R, layout.boardRect.bottom};
    layout.lowerArea = {layout.boardRect.left, layout.boardRect.bottom + 1, R, B};
    layout.infoLineRect = {layout.boardRect.left, layout.boardRect.bottom + 1, R,
                           layout.boardRect.bottom + 12};
    return layout;
}

Rect TreeStripRect(const Rect& client, const Rect& boardRect) {
    constexpr int kLeastHeight = 26;
    constexpr int kTextBelowBoard = 1 + 11 + 2 * 11;
    const int room = client.bottom - (boardRect.bottom + kTextBelowBoard);
    const int height =
        std::clamp(room, kLeastHeight, TreeGeometry::HeightFor(TreeGeometry::kMaxRows));
    return {client.left, client.bottom - height, client.right, client.bottom};
}

std::optional<Point> PointAt(const BoardLayout& layout, int x, int y) {
    const Rect& board = layout.boardRect;
    if (x < board.left || x >= board.right || y < board.top || y >= board.bottom)
        return std::nullopt;
    return Point{(y - board.top) / layout.cellSize, (x - board.left) / layout.cellSize};
}

bool InStatusRows(const BoardLayout& layout, int y) {
    return y >= layout.statusRect.top && y < layout.statusRect.bottom;
}

bool InCloseButton(const BoardLayout& layout, int x, int y) {
    return InStatusRows(layout, y) && x >= layout.statusRect.right - 14 &&
           x < layout.statusRect.right;
}

bool InMinimizeButton(const BoardLayout& layout, int x, int y) {
    return InStatusRows(layout, y) && x >= layout.statusRect.right - 27 &&
           x <= layout.statusRect.right - 15;
}

bool InStatusText(const BoardLayout& layout, int x, int y, bool statusShowsGame) {
    return InStatusRows(layout, y) && x > layout.statusRect.left + (statusShowsGame ? 28 : 0) &&
           x < layout.statusRect.right - 26;
}

bool InMoveNumberCorner(const BoardLayout& layout, int x, int y, bool statusShowsGame) {
    return statusShowsGame && InStatusRows(layout, y) && x > layout.statusRect.left &&
           x <= layout.statusRect.left + 28;
}

bool InSideToMoveSquare(const BoardLayout& layout, int x, int y) {
    const Rect& area = layout.boardAreaRect;
    return x >= area.left && x <= area.left + 6 && y >= area.top && y <= area.top + 6;
}

bool InCommentArea(const BoardLayout& layout, int x, int y, bool treeShown) {
    const Rect& lower = layout.lowerArea;
    if (x < lower.left || x >= lower.right || y < lower.top || y >= lower.bottom) return false;
    return !treeShown || y < layout.treeRect.top;
}

}  // namespace kalvano
