// The board view's tools for studying a record: the tree strip's window,
// taps and drags on it, the wheel, and undo and redo.

#include <algorithm>
#include <cstdlib>

#include "view/BoardView.h"

namespace kalvano {

namespace {

constexpr int kCmdBack = 32788, kCmdForward = 32789;
constexpr int kTreeMargin = 3;          // columns kept free beside the current node
constexpr int kTreeColumnsPerStep = 3;  // the wheel's step along the strip

bool Inside(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

TreeWindow BoardView::CurrentTreeWindow() const {
    const Rect& strip = Layout().treeRect;
    return {treeFirstColumn_, TreeGeometry::Columns(strip), TreeGeometry::Rows(strip)};
}

void BoardView::FollowTreeAndComment() {
    const GameNode* current = document.collection.Current();
    if (current != commentNode_) {
        // A new node: its comment from the top, and the strip after it.
        commentNode_ = current;
        commentScroll_ = 0;
        treeFollows_ = true;
    }
    if (treeFollows_ && current)
        treeFirstColumn_ = FollowColumn(treeFirstColumn_, CurrentTreeWindow().columns,
                                        NodeDepth(current), kTreeMargin);
}

bool BoardView::TreeStripHit(int x, int y) const {
    return treeShown && Inside(Layout().treeRect, x, y);
}

void BoardView::TapInTree(int x, int y) {
    const GameNode* root = document.collection.Root();
    if (!root) return;
    const TreePicture picture =
        LayOutTree(*root, document.collection.Current(), CurrentTreeWindow());
    const TreeCell* cell = TreeCellAt(picture, Layout().treeRect, x, y);
    if (!cell) return;
    // As the navigation commands: not while the engine is thinking.
    if (document.IsEngineBusy()) {
        platform_.Beep();
        return;
    }
    LeaveCounting();
    statusShowsGame = true;
    if (!document.GoToNode(cell->node)) {
        platform_.Beep();
        return;
    }
    AfterPositionChange();
}

void BoardView::Undo() {
    UndoOrRedo(false);
}

void BoardView::Redo() {
    UndoOrRedo(true);
}

void BoardView::UndoOrRedo(bool redo) {
    // Taking back moves while the engine plays would leave it out of step
    // with the board; the clock is not taken back either.
    const bool possible = redo ? document.CanRedo() : document.CanUndo();
    if (playMode || document.IsEngineBusy() || !possible) {
        platform_.Beep();
        return;
    }
    // A count in progress ends without writing the result: the change
    // being taken back may be that very count.
    counting = false;
    scoreShown = false;
    if (redo)
        document.Redo();
    else
        document.Undo();
    showVariants = document.ShowVariationMarks();
    statusShowsGame = !document.IsAtRoot();
    Repaint();
}

void BoardView::OnWheel(int x, int y, int steps) {
    if (steps == 0 || EngineAgainstEngine()) return;
    const BoardLayout& layout = Layout();
    if (TreeStripHit(x, y)) {
        treeFirstColumn_ = std::max(0, treeFirstColumn_ + steps * kTreeColumnsPerStep);
        treeFollows_ = false;
        Repaint();
        return;
    }
    if (InCommentArea(layout, x, y, treeShown)) {
        const int hidden = renderer_.CommentLinesHidden(MakeScene(), MakeViewState());
        const int scroll = std::clamp(commentScroll_ + steps, 0, hidden);
        if (scroll != commentScroll_) {
            commentScroll_ = scroll;
            RepaintLowerArea();
        }
        return;
    }
    if (!Inside(layout.boardAreaRect, x, y) || document.IsEngineBusy()) return;
    // Step by step, quietly at either end of the line.
    for (int i = 0; i < std::abs(steps); ++i) {
        if (steps > 0 ? document.IsAtEnd() : document.IsAtRoot()) break;
        OnCommand(steps > 0 ? kCmdForward : kCmdBack);
    }
}

}  // namespace kalvano
