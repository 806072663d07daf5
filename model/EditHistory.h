#pragma once

// The undo and redo history of one game. A change is what one edit does to
// the tree: properties of some nodes rewritten, children added, a branch
// cut off, siblings reordered. Each is kept as the little it takes to go
// both ways (the node's properties before and after, the cut branch
// itself), so the history costs memory in proportion to what changed, not
// to the tree. The nodes a change names stay alive while the change can
// still be undone or redone: a cut branch, or one added and then undone,
// is held by the history and comes back as the same nodes.
//
// Changes open and close around an edit (Begin/End, nestable: only the
// outermost counts); the editing code notes each step before or after it
// makes it. A change in which nothing really changed is not kept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/GameNode.h"
#include "model/PropertyCatalogue.h"

namespace kalvano {

class GameTree;

// The properties of one node as plain values.
struct NodeSnapshot {
    struct Property {
        PropertyDescriptor descriptor;
        std::vector<std::u16string> values;
        bool operator==(const Property&) const = default;
    };
    std::vector<Property> properties;
    bool hasMove = false;

    static NodeSnapshot Of(const GameNode& node);
    // Puts these properties (and the move flag) back into node.
    void RestoreInto(GameNode& node) const;
    std::size_t Bytes() const;
    bool operator==(const NodeSnapshot&) const = default;
};

class EditHistory {
  public:
    EditHistory() = default;
    EditHistory(EditHistory&&) noexcept = default;
    EditHistory& operator=(EditHistory&&) noexcept = default;
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    // Opens a change; the outermost one remembers where the cursor is.
    void Begin(const GameTree& game);
    // Closes it; the outermost keeps the change when something changed
    // (and drops whatever could have been redone).
    void End(const GameTree& game);
    bool Open() const { return depth_ > 0; }

    // Before the properties of node change (once per node and change is
    // enough; later notes of the same node are ignored).
    void NoteProperties(const GameNode& node);
    // After child has been linked in below its parent.
    void NoteChildAdded(GameNode& child);
    // A branch cut from parent at position index, handed over to be kept.
    void NoteCut(GameNode& parent, std::int32_t index, bool wasSelected, NodeHandle branch);
    // Before node moves to the front of its siblings.
    void NoteMoveToFront(GameNode& node);

    bool CanUndo() const { return done_ != 0; }
    bool CanRedo() const { return done_ < changes_.size(); }
    std::size_t UndoCount() const { return done_; }
    std::size_t RedoCount() const { return changes_.size() - done_; }

    // Takes back the last change (or makes the last undone one again) and
    // returns the node the cursor was on before it (after it); null, and
    // nothing changes, when there is none. The game's modified flags say
    // whether the tree is now what was last saved or opened.
    GameNode* Undo(GameTree& game);
    GameNode* Redo(GameTree& game);

    // Forgets everything (the nodes held go with it).
    void Clear();
    // The tree as it is now is the one on disk.
    void MarkSaved();
    // The file holds none of the trees this history can bring back (another
    // record was saved in its place): no undo or redo makes it unmodified.
    void ForgetSaved() { saved_ = -1; }

    // Makes a change of node's properties that was made outside the history
    // part of every state the history can bring node back to, as if it had
    // been made before all that is kept: undo and redo then keep it. edit
    // makes the change on a node of the given properties.
    void ApplyToEveryState(const GameNode& node, const std::function<void(GameNode&)>& edit);

    // Bytes held by the history (snapshots and texts; held branches count
    // by their nodes' properties), for measuring.
    std::size_t Bytes() const;

  private:
    struct Step {
        enum class Kind { Properties, ChildAdded, Cut, MoveToFront } kind;
        GameNode* node = nullptr;            // the rewritten, added, cut or moved node
        GameNode* parent = nullptr;          // its parent (ChildAdded, Cut, MoveToFront)
        std::int32_t index = 0;              // its position among the parent's children
        bool selected = false;               // it was the parent's selected child
        GameNode* parentSelected = nullptr;  // MoveToFront: the parent's choice
        NodeHandle held;                     // a branch out of the tree
        NodeSnapshot before;
        NodeSnapshot after;
    };
    struct Change {
        std::vector<Step> steps;
        GameNode* cursorBefore = nullptr;
        GameNode* cursorAfter = nullptr;
    };

    void UndoStep(Step& step);
    void RedoStep(Step& step);
    void SettleModified(GameTree& game) const;

    std::vector<Change> changes_;
    std::size_t done_ = 0;  // changes_[0, done_) can be undone, the rest redone
    // The number of done changes at which the tree equals the file; -1 when
    // that state can no longer be reached.
    std::ptrdiff_t saved_ = 0;
    int depth_ = 0;
    Change open_;
};

}  // namespace kalvano
