/*
 * Directs calls made on a whole file to the one game that currentGame picks out. Navigation and
 * tree edits fetch that game through CurrentGame, let the GameTree do the work and hand its answer
 * back, so the cursor and move number live in the tree and survive a switch to another game. The
 * modified flag is asked for and set across all games. Replacing the list destroys the trees still
 * in it, so pointers to games or nodes must be fetched again after NewGame or ReplaceGames.
 */
#include "model/GameCollection.h"

#include <utility>

namespace kalvano {

GameCollection::GameCollection() = default;
GameCollection::~GameCollection() = default;
// The source keeps its currentGame number although its games have moved away; the range check in
// CurrentGame then makes it answer as a collection without a game.
GameCollection::GameCollection(GameCollection&&) noexcept = default;
GameCollection& GameCollection::operator=(GameCollection&&) noexcept = default;

GameTree* GameCollection::CurrentGame() {
    // currentGame is a public field and can be out of step with games, so both ends are checked:
    // with two games, 0 and 1 give a game, -1 and 2 give null.
    if (currentGame < 0 || currentGame >= GameCount()) {
        return nullptr;
    }
    return &games[currentGame];
}

const GameTree* GameCollection::CurrentGame() const {
    if (currentGame < 0 || currentGame >= GameCount()) {
        return nullptr;
    }
    return &games[currentGame];
}

GameNode* GameCollection::Root() const {
    const GameTree* game = CurrentGame();
    return game ? game->root.get() : nullptr;
}

GameNode* GameCollection::Current() const {
    const GameTree* game = CurrentGame();
    return game ? game->current : nullptr;
}

std::int32_t GameCollection::MoveNumber() const {
    const GameTree* game = CurrentGame();
    return game ? game->moveNumber : 0;
}

bool GameCollection::SelectGame(std::int32_t index) {
    if (index < 0 || index >= GameCount()) {
        return false;
    }
    currentGame = index;
    return true;
}

bool GameCollection::GoToRoot() {
    GameTree* game = CurrentGame();
    if (!game) {
        return false;
    }
    // The tree's own answer is not passed on, so the result says only that a game exists: being at
    // the root already still counts as success, unlike the calls below.
    game->GoToRoot();
    return true;
}

bool GameCollection::Back() {
    GameTree* game = CurrentGame();
    return game && game->Back();
}

bool GameCollection::Forward() {
    GameTree* game = CurrentGame();
    return game && game->Forward();
}

bool GameCollection::Back(std::int32_t n) {
    GameTree* game = CurrentGame();
    return game && game->Back(n);
}

bool GameCollection::Forward(std::int32_t n) {
    GameTree* game = CurrentGame();
    return game && game->Forward(n);
}

bool GameCollection::GoToEnd() {
    GameTree* game = CurrentGame();
    return game && game->GoToEnd();
}

bool GameCollection::GoToMove(std::int32_t n) {
    GameTree* game = CurrentGame();
    return game && game->GoToMove(n);
}

bool GameCollection::GoToNodeOnPath(const GameNode* node) {
    GameTree* game = CurrentGame();
    return game && game->GoToNodeOnPath(node);
}

GameNode* GameCollection::FindMoveOnPath(std::int32_t row, std::int32_t col,
                                         StoneColor colour) const {
    const GameTree* game = CurrentGame();
    return game ? game->FindMoveOnPath(row, col, colour) : nullptr;
}

bool GameCollection::NextVariation() {
    GameTree* game = CurrentGame();
    return game && game->NextVariation();
}

bool GameCollection::StartOfVariation() {
    GameTree* game = CurrentGame();
    return game && game->StartOfVariation();
}

bool GameCollection::PromoteToMainLine() {
    GameTree* game = CurrentGame();
    return game && game->PromoteToMainLine();
}

bool GameCollection::DeleteCurrent() {
    GameTree* game = CurrentGame();
    return game && game->DeleteCurrent();
}

bool GameCollection::IsOnMainLine() const {
    const GameTree* game = CurrentGame();
    return game && game->IsOnMainLine();
}

bool GameCollection::IsModified() const {
    for (const GameTree& game : games) {
        if (game.IsModified()) {
            return true;
        }
    }
    return false;
}

std::uint64_t GameCollection::ChangeStamp() const {
    return TreeChangesOnThisThread();
}

void GameCollection::SetModified(bool flag) {
    // Noted before the loop, so the change stamp moves even when games is empty or the flags
    // already had this value.
    NoteTreeChange();
    for (GameTree& game : games) {
        game.SetModified(flag);
    }
}

bool GameCollection::SetCurrentValue(PropertyId id, std::u16string value) {
    GameTree* game = CurrentGame();
    if (!game) {
        return false;
    }
    game->current->SetValue(id, std::move(value));
    // Raised even when the new value equals the old one. The line above relies on a game having a
    // current node.
    game->modified = true;
    return true;
}

bool GameCollection::SetCurrentNumber(PropertyId id, std::int32_t n) {
    GameTree* game = CurrentGame();
    if (!game) {
        return false;
    }
    game->current->SetNumber(id, n);
    game->modified = true;
    return true;
}

std::u16string GameCollection::GetCurrentValue(PropertyId id) const {
    const GameNode* node = Current();
    return node ? node->GetValue(id) : std::u16string();
}

void GameCollection::NewGame() {
    NoteTreeChange();
    games.clear();
    trailingText.clear();
    fileName.clear();
    encoding = "UTF-8";
    // Keeps the index in step with the list: it names no game until the new one has been added.
    currentGame = -1;
    games.emplace_back();
    currentGame = 0;
}

void GameCollection::ReplaceGames(std::vector<GameTree> newGames, std::u16string newTrailingText) {
    NoteTreeChange();
    games = std::move(newGames);
    trailingText = std::move(newTrailingText);
    // Tests games, not newGames, which has been moved from by now.
    currentGame = games.empty() ? -1 : 0;
}

}  // namespace kalvano
