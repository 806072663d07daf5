#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/GameNode.h"
#include "model/GameTree.h"
#include "model/PropertyCatalogue.h"
#include "model/StoneColor.h"

namespace kalvano {

// The games of one file with the text around them. The game operations act
// on the game at `currentGame`; with no game (-1) the queries give null or 0
// and the operations return false. Reading and writing SGF live in sgf/.
class GameCollection {
  public:
    std::vector<GameTree> games;  // in file order
    std::u16string trailingText;  // text after the last game, kept verbatim
    std::int32_t currentGame = -1;
    std::u16string fileName;  // path of the file last read or written
    // The character set the file was read in and is written in, by the name
    // written into CA ("Windows-1251", "UTF-8", "GB18030"; see text/Charset.h).
    std::string encoding = "UTF-8";

    GameCollection();
    ~GameCollection();
    GameCollection(GameCollection&&) noexcept;
    GameCollection& operator=(GameCollection&&) noexcept;
    GameCollection(const GameCollection&) = delete;
    GameCollection& operator=(const GameCollection&) = delete;

    // The game at currentGame, or null when there is none.
    GameTree* CurrentGame();
    const GameTree* CurrentGame() const;

    GameNode* Root() const;
    GameNode* Current() const;
    std::int32_t MoveNumber() const;
    std::int32_t GameCount() const { return static_cast<std::int32_t>(games.size()); }
    std::int32_t CurrentGameIndex() const { return currentGame; }

    // Makes the game at index current; false (nothing changes) for an index
    // outside the games.
    bool SelectGame(std::int32_t index);

    // Navigation and editing of the current game (see GameTree).
    bool GoToRoot();
    bool Back();
    bool Forward();
    bool Back(std::int32_t n);
    bool Forward(std::int32_t n);
    bool GoToEnd();
    bool GoToMove(std::int32_t n);
    bool GoToNodeOnPath(const GameNode* node);
    GameNode* FindMoveOnPath(std::int32_t row, std::int32_t col, StoneColor colour) const;
    bool NextVariation();
    bool StartOfVariation();
    bool PromoteToMainLine();
    bool DeleteCurrent();
    bool IsOnMainLine() const;

    // True when any game or any node of any game is modified.
    bool IsModified() const;

    // Sets every game's flag; false also clears every node's flag.
    void SetModified(bool flag);

    // A number that changes whenever a game, a node or a flag of the
    // collection changes through the operations of the collection, its games
    // and nodes (on the thread that asks, the one that changes the
    // collection), found without a look at the games: equal stamps mean
    // nothing changed in between. Changes to other trees may change it too.
    std::uint64_t ChangeStamp() const;

    // The node operation on the current node, then the game's modified flag.
    // False when there is no game.
    bool SetCurrentValue(PropertyId id, std::u16string value);
    bool SetCurrentNumber(PropertyId id, std::int32_t n);

    // GetValue on the current node; empty when there is no game.
    std::u16string GetCurrentValue(PropertyId id) const;

    // Replaces everything by one empty game (root only, cursor on it,
    // nothing modified): trailing text and file name emptied, currentGame 0,
    // the encoding UTF-8 (what new records are written in).
    void NewGame();

    // Replaces the games by these (the reader's result), trailing text
    // included; currentGame becomes 0, or -1 when games is empty. The file
    // name and the encoding stay.
    void ReplaceGames(std::vector<GameTree> newGames, std::u16string newTrailingText);
};

}  // namespace kalvano
