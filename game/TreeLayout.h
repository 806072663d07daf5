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
// move numbers along the top, then the rows of nodes.
struct TreeGeometry {
    static constexpr int kColumnWidth = 10;
    static constexpr int kRowHeight = 8;
    static constexpr int kRulerHeight = 8;
    static constexpr int kMaxRows = 6;  // the main line and five variation rows
    // The strip's height for this many rows.
    static constexpr int HeightFor(int rows) { return kRulerHeight + rows * kRowHeight + 2; }
    static int Columns(const Rect& strip) { return strip.Width() / kColumnWidth; }
    static int Rows(const Rect& strip) {
        const int rows = (strip.Height() - kRulerHeight - 2) / kRowHeight;
        return rows < 1 ? 1 : (rows > kMaxRows ? kMaxRows : rows);
    }
    // The top-left corner of a cell's 7 × 7 node picture.
    static int CellX(const Rect& strip, int columnInWindow) {
        return strip.left + 1 + columnInWindow * kColumnWidth;
    }
    static int CellY(const Rect& strip, int row) {
        return strip.top + kRulerHeight + 1 + row * kRowHeight;
    }
};

// The cell of the picture under a pixel of the strip, or null.
const TreeCell* TreeCellAt(const TreePicture& picture, const Rect& strip, int x, int y);

}  // namespace kalvano
