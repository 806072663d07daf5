#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/EditHistory.h"
#include "model/GameNode.h"
#include "model/StoneColor.h"

namespace kalvano {

// One game: its node tree and the navigation cursor. `current` always lies
// on the current path, the chain from `root` along the selectedChild links;
// every operation here keeps that true. `moveNumber` counts the nodes with a
// move on the path from the root down to `current`.
class GameTree {
  public:
    std::u16string leadingText;  // file text before this game's "(", kept verbatim
    std::int32_t moveNumber = 0;
    bool modified = false;  // changes made through the game-level operations
    NodeHandle root;        // owns the tree and its storage
    GameNode* current = nullptr;
    // What was done to this game's tree, for undo and redo. Cleared with
    // the game; a save marks where the file stands.
    EditHistory history;

    // A game whose root is a new empty node, with the cursor on it.
    GameTree();
    // A game around a root built elsewhere (the reader), cursor on the root.
    explicit GameTree(NodeHandle rootNode);
    ~GameTree();
    GameTree(GameTree&&) noexcept;
    GameTree& operator=(GameTree&&) noexcept;
    GameTree(const GameTree&) = delete;
    GameTree& operator=(const GameTree&) = delete;

    // A deep copy: the same tree, texts, flags and cursor (by position).
    GameTree Clone() const;

    // The cursor goes to the root, move number 0; the selected-child links
    // stay, so forward navigation follows the last chosen path.
    void GoToRoot();

    // One step up; false at the root.
    bool Back();

    // One step down the selected child; false when there is none.
    bool Forward();

    // Up to n single steps, stopping early at the root or the end; true.
    bool Back(std::int32_t n);
    bool Forward(std::int32_t n);

    // Follows the selected children to the last node; false (nothing
    // changes) when the current node has no selected child.
    bool GoToEnd();

    // From the root forward while the move number is below n; true.
    bool GoToMove(std::int32_t n);

    // Makes node current wherever it lies in this tree: the path from the
    // root to it becomes the current path. False (nothing changes) for a
    // node of another tree or null.
    bool GoToNode(GameNode* node);

    // Makes node current when it lies on the current path; false when not.
    bool GoToNodeOnPath(const GameNode* node);

    // The first node on the current path, from the root, whose first W
    // (colour White) or first B property names (row, col); null if none.
    GameNode* FindMoveOnPath(std::int32_t row, std::int32_t col, StoneColor colour) const;

    // The next alternative to the current node, wrapping to the first; true
    // also for an only child (which stays); false at the root.
    bool NextVariation();

    // To the node right after the branch point of the innermost variation
    // holding the current node, or to the first alternative of the current
    // node when it starts a variation or the path selects first children
    // only. Always true.
    bool StartOfVariation();

    // Makes the current path the main line from the root to its end: each of
    // its nodes becomes its parent's first child; each parent whose order
    // changes is marked modified. Cursor, move number and selections stay.
    // True.
    bool PromoteToMainLine();

    // Removes the current node with everything below it; its parent becomes
    // current and selects its (new) first child. Sets modified. False at the
    // root. While a change of the history is open, the branch goes to the
    // history instead of being freed.
    bool DeleteCurrent();

    // True when every ancestor of the current node selects its first child.
    bool IsOnMainLine() const;

    // True when the game or any of its nodes is modified.
    bool IsModified() const;

    // Sets the game's flag; false also clears every node's flag and tells
    // the history that the tree is now the one on disk.
    void SetModified(bool flag);
};

}  // namespace kalvano
