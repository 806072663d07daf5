// The board view's tools for studying a record: the tree strip's window,
// taps and drags on it, and the wheel.

#include <algorithm>
#include <cstdlib>

#include "resources/ui/CommandIds.h"
#include "view/BoardView.h"

namespace kalvano {

namespace {

constexpr int kTreeMargin = 3;          // columns kept free beside the current node
constexpr int kTreeColumnsPerStep = 3;  // the wheel's step along the strip

bool Inside(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

TreeWindow BoardView::CurrentTreeWindow() const {
    const Rect& strip = Layout().treeRect;
    const int unit = Layout().unit;
    return {treeFirstColumn_, TreeGeometry::Columns(strip, unit), TreeGeometry::Rows(strip, unit)};
}

void BoardView::FollowTreeAndComment() {
    const GameNode* current = controller_.document.collection.Current();
    if (current != shownNode_) {
        // A new node: its comment from the top, and the strip after it.
        shownNode_ = current;
        commentScroll_ = 0;
        treeFollows_ = true;
    }
    if (treeFollows_ && current)
        treeFirstColumn_ = FollowColumn(treeFirstColumn_, CurrentTreeWindow().columns,
                                        NodeDepth(current), kTreeMargin);
}

bool BoardView::TreeStripHit(int x, int y) const {
    return controller_.treeShown && Inside(Layout().treeRect, x, y);
}

void BoardView::TapInTree(int x, int y) {
    const GameNode* root = controller_.document.collection.Root();
    if (!root) return;
    const TreePicture picture =
        LayOutTree(*root, controller_.document.collection.Current(), CurrentTreeWindow());
    if (const TreeCell* cell = TreeCellAt(picture, Layout().treeRect, x, y, Layout().unit))
        controller_.GoToNode(cell->node);
}

void BoardView::OnWheel(int x, int y, int steps) {
    if (steps == 0 || controller_.EngineAgainstEngine()) return;
    const GameDocument& document = controller_.document;
    const BoardLayout& layout = Layout();
    if (TreeStripHit(x, y)) {
        treeFirstColumn_ = std::max(0, treeFirstColumn_ + steps * kTreeColumnsPerStep);
        treeFollows_ = false;
        Repaint();
        return;
    }
    if (InCommentArea(layout, x, y, controller_.treeShown)) {
        const int hidden = renderer_.CommentLinesHidden(MakeScene(), MakeViewState());
        const int scroll = std::clamp(commentScroll_ + steps, 0, hidden);
        if (scroll != commentScroll_) {
            commentScroll_ = scroll;
            DrawLowerArea();
            CopyLowerArea();
        }
        return;
    }
    if (!Inside(layout.boardAreaRect, x, y) || document.IsEngineBusy()) return;
    // Step by step, quietly at either end of the line.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0 ? document.IsAtEnd() : document.IsAtRoot()) break;
        controller_.OnCommand(steps > 0 ? CmdForward : CmdBack);
    }
}

}  // namespace kalvano
