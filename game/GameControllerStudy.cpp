// The controller's part in studying a record: undo and redo, and going to
// a node picked in the tree strip.

#include "game/GameController.h"

namespace kalvano {

void GameController::Undo() {
    UndoOrRedo(false);
}

void GameController::Redo() {
    UndoOrRedo(true);
}

void GameController::UndoOrRedo(bool redo) {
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
    const int size = document.board.size;
    if (redo)
        document.Redo();
    else
        document.Undo();
    // Taking back an edit of the whole record can bring back another board.
    if (document.board.size != size) host_.BoardSizeChanged();
    showVariants = document.ShowVariationMarks();
    statusShowsGame = !document.IsAtRoot();
    Repaint();
}

void GameController::GoToNode(const GameNode* node) {
    if (document.IsEngineBusy()) {
        platform_.Beep();
        return;
    }
    LeaveCounting();
    statusShowsGame = true;
    if (!document.GoToNode(node)) {
        platform_.Beep();
        return;
    }
    AfterPositionChange();
}

}  // namespace kalvano
