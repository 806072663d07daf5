/*
 * Keeps undo and redo on two levels: the edit history of each game, and two stacks of whole game
 * lists that were put aside when others took their place. Undo uses up the current game's history
 * before it swaps lists, while Redo asks RedoesGames which of the two comes next. Both then replay
 * the restored game, so that the board matches its tree. Edits reach a history through a
 * ChangeGroup, and NoteChange belongs before the change to the node.
 */
#include "model/GameDocument.h"
#include "text/Text.h"

namespace kalvano {

GameDocument::ChangeGroup::ChangeGroup(GameDocument& document)
    : document_(document), game_(document.collection.CurrentGame()) {
    if (game_) {
        undoBefore_ = game_->history.UndoCount();
        game_->history.Begin(*game_);
    }
}

GameDocument::ChangeGroup::~ChangeGroup() {
    // A message box shown during the change runs the event loop, in which
    // another file may have been opened: then the game is gone, and the
    // new ones have nothing open.
    for (GameTree& game : document_.collection.games) {
        // Only addresses are compared, so game_ is not followed until it is found to be still in
        // the list.
        if (&game == game_) {
            game_->history.End(*game_);
            // A new change kept drops what could have been redone, the
            // replaced games included.
            if (!game_->history.Open() && game_->history.UndoCount() > undoBefore_) {
                document_.gamesRedo_.clear();
            }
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
    return (game && game->history.CanUndo()) || !gamesUndo_.empty();
}

bool GameDocument::CanRedo() const {
    const GameTree* game = collection.CurrentGame();
    return (game && game->history.CanRedo()) || !gamesRedo_.empty();
}

bool GameDocument::Undo() {
    GameTree* game = collection.CurrentGame();
    if (game && game->history.CanUndo()) {
        ShowRestoredNode(game->history.Undo(*game));
        return true;
    }
    if (gamesUndo_.empty()) {
        return false;
    }
    SwapGames(gamesUndo_, gamesRedo_);
    return true;
}

bool GameDocument::Redo() {
    if (RedoesGames()) {
        SwapGames(gamesRedo_, gamesUndo_);
        return true;
    }
    GameTree* game = collection.CurrentGame();
    if (!game || !game->history.CanRedo()) {
        return false;
    }
    ShowRestoredNode(game->history.Redo(*game));
    return true;
}

// markRedo is the redo count the game had when its list was swapped in. With a mark of 0 and three
// edits undone since, the count is 3 and those edits are redone first; at 0 the lists are swapped.
bool GameDocument::RedoesGames() const {
    if (gamesRedo_.empty()) {
        return false;
    }
    const GamesStep& step = gamesRedo_.back();
    const GameTree* game = collection.CurrentGame();
    if (!game) {
        return true;
    }
    // Another game has been selected since, so the mark does not apply to it; its own edits are
    // redone first.
    if (collection.currentGame != step.markGame) {
        return !game->history.CanRedo();
    }
    return game->history.RedoCount() <= step.markRedo;
}

void GameDocument::ReplaceGames(std::vector<GameTree> games, std::u16string trailingText) {
    GamesStep step;
    step.games = std::move(collection.games);
    step.trailingText = std::move(collection.trailingText);
    step.currentGame = collection.currentGame;
    collection.ReplaceGames(std::move(games), std::move(trailingText));
    gamesUndo_.push_back(std::move(step));
    gamesRedo_.clear();
    AdoptCurrentGame(true);
}

void GameDocument::ForgetReplacedGames() {
    gamesUndo_.clear();
    gamesRedo_.clear();
}

void GameDocument::ConvertToCharset(const std::string& encoding) {
    collection.encoding = encoding;
    const std::u16string name = AsciiToUtf16(encoding);
    const auto edit = [&name](GameNode& node) { node.SetValue(PropertyId::CA, name); };
    const auto convert = [&edit](std::vector<GameTree>& games) {
        if (games.empty() || !games.front().root) {
            return;
        }
        GameTree& first = games.front();
        edit(*first.root);
        // The states kept in the history get the new CA too, or an undo would bring back the old
        // one.
        first.history.ApplyToEveryState(*first.root, edit);
    };
    convert(collection.games);
    for (std::vector<GamesStep>* steps : {&gamesUndo_, &gamesRedo_}) {
        for (GamesStep& step : *steps) {
            convert(step.games);
        }
    }
}

// The saved file holds the present games, so a list put aside may differ from it and has to count
// as modified when it comes back.
void GameDocument::NoteSaved() {
    for (std::vector<GamesStep>* steps : {&gamesUndo_, &gamesRedo_}) {
        for (GamesStep& step : *steps) {
            for (GameTree& game : step.games) {
                game.modified = true;
                game.history.ForgetSaved();
            }
        }
    }
}

// The caller makes sure that from is not empty.
void GameDocument::SwapGames(std::vector<GamesStep>& from, std::vector<GamesStep>& to) {
    GamesStep restored = std::move(from.back());
    from.pop_back();
    GamesStep replaced;
    replaced.games = std::move(collection.games);
    replaced.trailingText = std::move(collection.trailingText);
    replaced.currentGame = collection.currentGame;
    collection.ReplaceGames(std::move(restored.games), std::move(restored.trailingText));
    collection.SelectGame(restored.currentGame);
    if (const GameTree* game = collection.CurrentGame()) {
        // Measured on the restored game after it is selected; RedoesGames compares against these
        // two values.
        replaced.markGame = collection.currentGame;
        replaced.markRedo = game->history.RedoCount();
    }
    to.push_back(std::move(replaced));
    AdoptRestoredGame();
}

void GameDocument::AdoptRestoredGame() {
    GameTree* game = collection.CurrentGame();
    if (!game) {
        return;
    }
    // Read before AdoptCurrentGame, so that the game can be put back at this node whatever the
    // adoption does to the position.
    GameNode* node = game->current;
    AdoptCurrentGame(false);
    if (!game->GoToNode(node)) {
        game->GoToRoot();
    }
    ReplayToCurrent();
}

// Needs a current game; Undo and Redo have checked that before they call.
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
