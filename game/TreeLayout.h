#pragma once

// The game-tree strip's picture in cells: a column per node depth (the
// root is column 0), a row per line of play, the main line on row 0 and
// variations on the rows below, each on the highest free row at or below
// its parent's, as long as rows are left. Only the window the strip shows
// is laid out: the main line through it, the variations that start at
// nodes inside it, and the current path (given its row before the others
// where they would leave it none). A variation that starts left of the
// window and is not on the current path is not shown until its start is
// scrolled into view.

#include <cstdint>
#include <vector>

#include "image/Geometry.h"

namespace kalvano {

class GameNode;

enum class TreeNodeKind : std::uint8_t { Black, White, Setup };

struct TreeCell {
    const GameNode* node = nullptr;
    int column = 0;  // the node's depth
    int row = 0;
    // Row of the parent in the column before, or -1 when that column is
    // left of the window (the line comes in from the edge).
    int parentRow = -1;
    TreeNodeKind kind = TreeNodeKind::Setup;
    bool onPath = false;     // from the root down to the current node
    bool current = false;    // the current node itself
    bool annotated = false;  // it holds a comment or marks
    bool operator==(const TreeCell&) const = default;
};

struct TreeWindow {
    int firstColumn = 0;
    int columns = 1;
    int rows = 1;
};

struct TreePicture {
    TreeWindow window;
    int currentColumn = 0;  // the current node's depth
    std::vector<TreeCell> cells;
};

// Lays out the cells of the window for the tree below root; current is the
// game's current node (on the path of selected children). The work is in
// proportion to the cells shown and the lengths of the two paths, not to
// the tree.
TreePicture LayOutTree(const GameNode& root, const GameNode* current, const TreeWindow& window);

// The current node's depth (0 for the root).
int NodeDepth(const GameNode* node);

// The first column that shows column `column` with `margin` columns of
// room on either side when the window starts at firstColumn now; the same
// first column when it already does.
int FollowColumn(int firstColumn, int columns, int column, int margin);

// Pixel geometry of the strip inside its rectangle: a ruler row for the
// move numbers along the top, then the rows of nodes. The sizes are in
// layout pixel units: unit times as many pixels on a dense screen (a unit
// below 1 is taken as 1).
struct TreeGeometry {
    static constexpr int kColumnWidth = 10;
    static constexpr int kRowHeight = 8;
    static constexpr int kRulerHeight = 8;
    static constexpr int kNodeSize = 7;
    static constexpr int kMaxRows = 6;  // the main line and five variation rows
    static constexpr int Unit(int unit) { return unit < 1 ? 1 : unit; }
    // The strip's height for this many rows.
    static constexpr int HeightFor(int rows, int unit = 1) {
        return (kRulerHeight + rows * kRowHeight + 2) * Unit(unit);
    }
    static constexpr int ColumnWidth(int unit = 1) { return kColumnWidth * Unit(unit); }
    static constexpr int RowHeight(int unit = 1) { return kRowHeight * Unit(unit); }
    static constexpr int NodeSize(int unit = 1) { return kNodeSize * Unit(unit); }
    static int Columns(const Rect& strip, int unit = 1) {
        return strip.Width() / ColumnWidth(unit);
    }
    static int Rows(const Rect& strip, int unit = 1) {
        const int rows = (strip.Height() - (kRulerHeight + 2) * Unit(unit)) / RowHeight(unit);
        return rows < 1 ? 1 : (rows > kMaxRows ? kMaxRows : rows);
    }
    // The top-left corner of a cell's node picture, NodeSize on a side.
    static int CellX(const Rect& strip, int columnInWindow, int unit = 1) {
        return strip.left + Unit(unit) + columnInWindow * ColumnWidth(unit);
    }
    static int CellY(const Rect& strip, int row, int unit = 1) {
        return strip.top + (kRulerHeight + 1) * Unit(unit) + row * RowHeight(unit);
    }
};

// The cell of the picture under a pixel of the strip, or null.
const TreeCell* TreeCellAt(const TreePicture& picture, const Rect& strip, int x, int y,
                           int unit = 1);

}  // namespace kalvano
