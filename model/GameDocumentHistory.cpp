#include "model/GameDocument.h"

namespace kalvano {

GameDocument::ChangeGroup::ChangeGroup(GameDocument& document)
    : document_(document), game_(document.collection.CurrentGame()) {
    if (game_) {
        game_->history.Begin(*game_);
    }
}

GameDocument::ChangeGroup::~ChangeGroup() {
    // A message box shown during the change runs the event loop, in which
    // another file may have been opened: then the game is gone, and the
    // new ones have nothing open.
    for (GameTree& game : document_.collection.games) {
        if (&game == game_) {
            game_->history.End(*game_);
            return;
        }
    }
}

void GameDocument::NoteChange(const GameNode& node) {
    if (GameTree* game = collection.CurrentGame()) {
        game->history.NoteProperties(node);
    }
}

bool GameDocument::CanUndo() const {
    const GameTree* game = collection.CurrentGame();
    return game && game->history.CanUndo();
}

bool GameDocument::CanRedo() const {
    const GameTree* game = collection.CurrentGame();
    return game && game->history.CanRedo();
}

bool GameDocument::Undo() {
    GameTree* game = collection.CurrentGame();
    if (!game || !game->history.CanUndo()) {
        return false;
    }
    ShowRestoredNode(game->history.Undo(*game));
    return true;
}

bool GameDocument::Redo() {
    GameTree* game = collection.CurrentGame();
    if (!game || !game->history.CanRedo()) {
        return false;
    }
    ShowRestoredNode(game->history.Redo(*game));
    return true;
}

void GameDocument::ShowRestoredNode(GameNode* node) {
    GameTree* game = collection.CurrentGame();
    // The node the change was made at; the root should the change have named
    // none.
    if (!game->GoToNode(node)) {
        game->GoToRoot();
    }
    // Game information, the result and the side to move may have changed
    // with the tree.
    const GameNode& root = *collection.Root();
    TakeRootFacts(root);
    board.komi = ReadKomi(root.GetValue(PropertyId::KM));
    ReplayToCurrent();
}

}  // namespace kalvano
