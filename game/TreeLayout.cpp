#include "game/TreeLayout.h"

#include <algorithm>

#include "model/GameNode.h"

namespace kalvano {

namespace {

constexpr PropertyId kAnnotations[] = {PropertyId::C,  PropertyId::MA, PropertyId::SQ,
                                       PropertyId::TR, PropertyId::CR, PropertyId::LB};

TreeNodeKind KindOf(const GameNode& node) {
    if (node.FindProperty(PropertyId::B) >= 0) return TreeNodeKind::Black;
    if (node.FindProperty(PropertyId::W) >= 0) return TreeNodeKind::White;
    return TreeNodeKind::Setup;
}

bool IsAnnotated(const GameNode& node) {
    for (PropertyId id : kAnnotations)
        if (node.FindProperty(id) >= 0) return true;
    return false;
}

// The window's grid while it is filled: the node in each cell, or the
// parent whose connector runs down through it.
class Grid {
  public:
    Grid(const TreeWindow& window, const std::vector<const GameNode*>& path)
        : window_(window),
          cells_(static_cast<std::size_t>(window.columns * window.rows)),
          path_(path) {}

    struct Placed {
        const GameNode* node;
        int depth;
        int row;
        const GameNode* nextChild;  // the next of its children to place
    };

    // Places node (at depth) on the first row it fits at or below its
    // parent's (parentRow -1: the parent is left of the window); the row,
    // or -1 when it does not fit.
    int Place(const GameNode& node, int depth, int parentRow, std::vector<TreeCell>& out) {
        const int column = depth - window_.firstColumn;
        if (column < 0 || column >= window_.columns) return -1;
        const GameNode* parent = node.Parent();
        for (int row = std::max(parentRow, 0); row < window_.rows; ++row) {
            const Slot& slot = At(column, row);
            if (slot.node || slot.line) continue;
            if (parentRow >= 0 && row > parentRow &&
                !DropIsFree(column - 1, parentRow, row, parent))
                continue;
            At(column, row).node = &node;
            if (parentRow >= 0)
                for (int k = parentRow + 1; k <= row; ++k) At(column - 1, k).line = parent;
            TreeCell cell;
            cell.node = &node;
            cell.column = depth;
            cell.row = row;
            cell.parentRow = parentRow;
            cell.kind = KindOf(node);
            cell.onPath = depth < static_cast<int>(path_.size()) && path_[depth] == &node;
            cell.current = cell.onPath && depth + 1 == static_cast<int>(path_.size());
            cell.annotated = IsAnnotated(node);
            out.push_back(cell);
            return row;
        }
        return -1;
    }

    // Places node and the line after it (next gives each following node)
    // as far as it fits; every placed node is queued for its variations.
    template <typename Next>
    void PlaceLine(const GameNode* node, int depth, int parentRow, Next next,
                   std::vector<TreeCell>& out, std::vector<Placed>& queue) {
        while (node) {
            const int row = Place(*node, depth, parentRow, out);
            if (row < 0) return;
            queue.push_back({node, depth, row, node->FirstChild()});
            node = next(*node, depth);
            parentRow = row;
            ++depth;
        }
    }

    bool Holds(const GameNode* node, int depth) const {
        const int column = depth - window_.firstColumn;
        if (column < 0 || column >= window_.columns) return false;
        for (int row = 0; row < window_.rows; ++row)
            if (At(column, row).node == node) return true;
        return false;
    }

    const std::vector<const GameNode*>& Path() const { return path_; }

  private:
    struct Slot {
        const GameNode* node = nullptr;
        const GameNode* line = nullptr;
    };
    Slot& At(int column, int row) {
        return cells_[static_cast<std::size_t>(column * window_.rows + row)];
    }
    const Slot& At(int column, int row) const {
        return cells_[static_cast<std::size_t>(column * window_.rows + row)];
    }
    // The connector from the parent's row down to row in the parent's
    // column crosses no node and no other parent's connector.
    bool DropIsFree(int column, int fromRow, int toRow, const GameNode* parent) const {
        if (column < 0) return true;
        for (int k = fromRow + 1; k <= toRow; ++k) {
            const Slot& slot = At(column, k);
            if (slot.node || (slot.line && slot.line != parent)) return false;
        }
        return true;
    }

    TreeWindow window_;
    std::vector<Slot> cells_;
    const std::vector<const GameNode*>& path_;  // the root down to the current node
};

}  // namespace

int NodeDepth(const GameNode* node) {
    int depth = -1;
    for (; node; node = node->Parent()) ++depth;
    return std::max(depth, 0);
}

TreePicture LayOutTree(const GameNode& root, const GameNode* current, const TreeWindow& window) {
    TreePicture picture;
    picture.window = window;
    picture.window.columns = std::max(window.columns, 1);
    picture.window.rows = std::max(window.rows, 1);
    picture.window.firstColumn = std::max(window.firstColumn, 0);
    const TreeWindow& w = picture.window;

    std::vector<const GameNode*> path;
    for (const GameNode* n = current ? current : &root; n; n = n->Parent()) path.push_back(n);
    std::reverse(path.begin(), path.end());
    if (path.front() != &root) path = {&root};
    picture.currentColumn = static_cast<int>(path.size()) - 1;
    const int pathLength = static_cast<int>(path.size());

    const int last = w.firstColumn + w.columns;
    const GameNode* mainEntry = &root;
    for (int depth = 0; mainEntry && depth < w.firstColumn; ++depth)
        mainEntry = mainEntry->FirstChild();
    auto firstChild = [](const GameNode& n, int) { return n.FirstChild(); };
    // The current path where it leaves the main line: to the current node,
    // then on along the selected children.
    int leave = 1;
    while (leave < pathLength && path[leave] == path[leave - 1]->FirstChild()) ++leave;
    auto pathChild = [&path, pathLength](const GameNode& n, int depth) -> const GameNode* {
        return depth + 1 < pathLength ? path[depth + 1] : n.SelectedChild();
    };
    const int entryDepth = std::max(leave, w.firstColumn);
    const bool pathEnters = leave < pathLength && entryDepth < last && entryDepth < pathLength;

    // pathFirst: the current path gets its rows before the other
    // variations, for when they would leave it none.
    auto fill = [&](bool pathFirst) {
        picture.cells.clear();
        Grid grid(w, path);
        std::vector<Grid::Placed> queue;
        auto placePath = [&] {
            if (!pathEnters || grid.Holds(path[entryDepth], entryDepth)) return;
            // Its parent is on the main line there, or left of the window.
            const int parentRow = entryDepth > w.firstColumn ? 0 : -1;
            grid.PlaceLine(path[entryDepth], entryDepth, parentRow, pathChild, picture.cells,
                           queue);
        };
        // The variations that start inside the window, depth first from the
        // far end of each placed line: a later branch takes the row under
        // its line before an earlier one, whose line can then still bend
        // down past it, so nothing blocks another's way down.
        auto placeVariations = [&] {
            while (!queue.empty()) {
                Grid::Placed& top = queue.back();
                const GameNode* child = top.nextChild;
                if (!child || top.depth + 1 >= last) {
                    queue.pop_back();
                    continue;
                }
                top.nextChild = child->NextSibling();
                if (grid.Holds(child, top.depth + 1)) continue;
                const Grid::Placed parent = top;
                const std::size_t before = picture.cells.size();
                grid.PlaceLine(child, parent.depth + 1, parent.row, firstChild, picture.cells,
                               queue);
                // A sibling that found no row leaves none for the ones after it.
                if (picture.cells.size() == before) queue.back().nextChild = nullptr;
            }
        };
        if (mainEntry)
            grid.PlaceLine(mainEntry, w.firstColumn, -1, firstChild, picture.cells, queue);
        if (pathFirst) placePath();
        placeVariations();
        // A path that leaves the main line left of the window comes in from
        // its edge: no variation of the window leads to it.
        placePath();
        placeVariations();
    };
    fill(false);
    const int currentDepth = pathLength - 1;
    if (currentDepth >= w.firstColumn && currentDepth < last &&
        std::none_of(picture.cells.begin(), picture.cells.end(),
                     [](const TreeCell& cell) { return cell.current; }))
        fill(true);
    return picture;
}

int FollowColumn(int firstColumn, int columns, int column, int margin) {
    columns = std::max(columns, 1);
    margin = std::clamp(margin, 0, (columns - 1) / 2);
    if (column < firstColumn + margin) return std::max(0, column - (columns - 1 - margin));
    if (column > firstColumn + columns - 1 - margin) return std::max(0, column - margin);
    return firstColumn;
}

const TreeCell* TreeCellAt(const TreePicture& picture, const Rect& strip, int x, int y, int unit) {
    if (x < strip.left || x >= strip.right || y < strip.top || y >= strip.bottom) return nullptr;
    using G = TreeGeometry;
    const int dx = x - G::CellX(strip, 0, unit);
    // The row's pixel unit above the picture too.
    const int dy = y - G::CellY(strip, 0, unit) + G::Unit(unit);
    if (dx < 0 || dy < 0) return nullptr;
    const int column = picture.window.firstColumn + dx / G::ColumnWidth(unit);
    const int row = dy / G::RowHeight(unit);
    for (const TreeCell& cell : picture.cells)
        if (cell.column == column && cell.row == row) return &cell;
    return nullptr;
}

}  // namespace kalvano
