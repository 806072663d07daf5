/*
 * Records edits to a game tree as steps grouped into changes, and replays those changes backwards
 * or forwards. Begin opens a change, the Note functions append steps to it while it is open, and
 * the matching outermost End stores it. Changes before done_ are applied and those from done_ on
 * are undone, so undo and redo just move that count. Steps point at live nodes, and a branch that
 * is out of the tree is owned by its step, which keeps those pointers usable.
 */
#include "model/EditHistory.h"

#include <algorithm>
#include <utility>

#include "model/GameTree.h"

namespace kalvano {

namespace {

// Estimates the memory of a detached branch with fixed allowances: a node with one property
// holding one two-character value counts 48 + 16 + 8 + 4 = 76 bytes. The explicit stack keeps a
// very long line of moves from deepening the call stack.
std::size_t SubtreeBytes(const GameNode* top) {
    std::size_t bytes = 0;
    std::vector<const GameNode*> pending{top};
    while (!pending.empty()) {
        const GameNode* node = pending.back();
        pending.pop_back();
        bytes += 48;
        for (const NodeProperty& property : node->Properties()) {
            bytes += 16;
            for (std::u16string_view value : property.values) {
                bytes += 8 + value.size() * sizeof(char16_t);
            }
        }
        for (const GameNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            pending.push_back(child);
        }
    }
    return bytes;
}

}  // namespace

// Names and values are copied into strings the snapshot owns, so it survives later rewriting of
// the node.
NodeSnapshot NodeSnapshot::Of(const GameNode& node) {
    NodeSnapshot snapshot;
    snapshot.hasMove = node.HasMove();
    snapshot.properties.reserve(node.Properties().size());
    for (const NodeProperty& property : node.Properties()) {
        Property copy;
        copy.descriptor = {std::u16string(property.name), property.id, property.category,
                           property.valueKind};
        copy.values = property.values.ToStrings();
        snapshot.properties.push_back(std::move(copy));
    }
    return snapshot;
}

void NodeSnapshot::RestoreInto(GameNode& node) const {
    node.ClearProperties();
    for (const Property& property : properties) {
        node.AppendProperty(property.descriptor);
        for (const std::u16string& value : property.values) {
            node.AppendValue(value);
        }
    }
    // Written after the properties, so the recorded flag is the one that stands.
    node.RestoreMoveFlag(hasMove);
    node.SetModified(true);
}

std::size_t NodeSnapshot::Bytes() const {
    std::size_t bytes = sizeof(NodeSnapshot);
    for (const Property& property : properties) {
        bytes += sizeof(Property) + property.descriptor.name.size() * sizeof(char16_t);
        for (const std::u16string& value : property.values) {
            bytes += sizeof(std::u16string) + value.size() * sizeof(char16_t);
        }
    }
    return bytes;
}

// Calls may nest: only the outermost one starts a change and records the cursor, so inner
// operations join the change already open.
void EditHistory::Begin(const GameTree& game) {
    if (depth_++ == 0) {
        open_ = Change{};
        open_.cursorBefore = game.current;
    }
}

void EditHistory::End(const GameTree& game) {
    // An End without a Begin is ignored and leaves depth_ at 0; an inner End only lowers the
    // depth.
    if (depth_ == 0 || --depth_ != 0) {
        return;
    }
    // A rewrite that left the node as it was (a count that found the same
    // territory again) is no change.
    std::vector<Step> kept;
    kept.reserve(open_.steps.size());
    for (Step& step : open_.steps) {
        if (step.kind == Step::Kind::Properties) {
            // The after state is taken once, here, so several edits of a node within one change
            // collapse into a single step.
            step.after = NodeSnapshot::Of(*step.node);
            if (step.after == step.before) {
                continue;
            }
        }
        kept.push_back(std::move(step));
    }
    if (kept.empty()) {
        open_ = Change{};
        return;
    }
    open_.steps = std::move(kept);
    open_.cursorAfter = game.current;
    // Saved at 3, undone to 1, then a new change: state 3 can no longer be reached. A saved_ equal
    // to done_ stays valid, because the new change is added after it.
    if (saved_ > static_cast<std::ptrdiff_t>(done_)) {
        saved_ = -1;  // the saved state was among the undone changes
    }
    // Dropping the undone changes also releases the branches their steps hold.
    changes_.erase(changes_.begin() + static_cast<std::ptrdiff_t>(done_), changes_.end());
    changes_.push_back(std::move(open_));
    open_ = Change{};
    ++done_;
}

// Must run before the node is edited, since it captures the before state. Later calls for the same
// node in one change are ignored, so the earliest state is kept.
void EditHistory::NoteProperties(const GameNode& node) {
    if (depth_ == 0) {
        return;
    }
    for (const Step& step : open_.steps) {
        if (step.kind == Step::Kind::Properties && step.node == &node) {
            return;
        }
    }
    Step step;
    step.kind = Step::Kind::Properties;
    step.node = const_cast<GameNode*>(&node);
    step.before = NodeSnapshot::Of(node);
    open_.steps.push_back(std::move(step));
}

// Must run once the child is attached, because parent and index are read from the tree.
void EditHistory::NoteChildAdded(GameNode& child) {
    if (depth_ == 0 || !child.Parent()) {
        return;
    }
    Step step;
    step.kind = Step::Kind::ChildAdded;
    step.node = &child;
    step.parent = child.Parent();
    step.index = child.IndexInParent();
    open_.steps.push_back(std::move(step));
}

// Takes ownership of the detached branch, so an undo can put the same nodes back.
void EditHistory::NoteCut(GameNode& parent, std::int32_t index, bool wasSelected,
                          NodeHandle branch) {
    if (depth_ == 0 || !branch) {
        return;  // the branch goes now
    }
    Step step;
    step.kind = Step::Kind::Cut;
    step.node = branch.get();
    step.parent = &parent;
    step.index = index;
    step.selected = wasSelected;
    step.held = std::move(branch);
    open_.steps.push_back(std::move(step));
}

// Must run before the move: the old index and the parent's selected child are read here.
void EditHistory::NoteMoveToFront(GameNode& node) {
    if (depth_ == 0 || !node.Parent() || !node.PrevSibling()) {
        return;  // already in front: nothing moves
    }
    Step step;
    step.kind = Step::Kind::MoveToFront;
    step.node = &node;
    step.parent = node.Parent();
    step.index = node.IndexInParent();
    step.parentSelected = node.Parent()->SelectedChild();
    open_.steps.push_back(std::move(step));
}

void EditHistory::UndoStep(Step& step) {
    switch (step.kind) {
        case Step::Kind::Properties:
            step.before.RestoreInto(*step.node);
            break;
        case Step::Kind::ChildAdded:
            // Ownership passes from the tree to the step, and redo hands it back.
            step.held = step.parent->DetachChild(step.node);
            step.parent->SetModified(true);
            break;
        case Step::Kind::Cut:
            step.parent->InsertChild(std::move(step.held), step.index);
            if (step.selected) {
                step.parent->SetSelectedChild(step.node);
            }
            step.parent->SetModified(true);
            break;
        case Step::Kind::MoveToFront: {
            // The index counts siblings without the moved node: C, once third of A B C, leaves A B
            // when detached and goes back in at 2.
            NodeHandle moved = step.parent->DetachChild(step.node);
            step.parent->InsertChild(std::move(moved), step.index);
            if (step.parentSelected) {
                step.parent->SetSelectedChild(step.parentSelected);
            }
            step.parent->SetModified(true);
            break;
        }
    }
}

void EditHistory::RedoStep(Step& step) {
    switch (step.kind) {
        case Step::Kind::Properties:
            step.after.RestoreInto(*step.node);
            break;
        case Step::Kind::ChildAdded:
            step.parent->InsertChild(std::move(step.held), step.index);
            step.parent->SetSelectedChild(step.node);
            step.parent->SetModified(true);
            break;
        case Step::Kind::Cut:
            step.held = step.parent->DetachChild(step.node);
            // After the cut the first remaining child is selected, whichever was selected before.
            if (GameNode* first = step.parent->FirstChild()) {
                step.parent->SetSelectedChild(first);
            }
            step.parent->SetModified(true);
            break;
        case Step::Kind::MoveToFront:
            step.node->MoveToFront();
            step.parent->SetModified(true);
            break;
    }
}

// Returns the node the cursor was on before the change, or null when a change is open or nothing
// can be undone; game.current is not set here.
GameNode* EditHistory::Undo(GameTree& game) {
    if (depth_ != 0 || !CanUndo()) {
        return nullptr;
    }
    Change& change = changes_[--done_];
    // Steps are undone last to first, because each index is valid only for the tree as it was when
    // that step was noted.
    for (auto step = change.steps.rbegin(); step != change.steps.rend(); ++step) {
        UndoStep(*step);
    }
    SettleModified(game);
    return change.cursorBefore;
}

GameNode* EditHistory::Redo(GameTree& game) {
    if (depth_ != 0 || !CanRedo()) {
        return nullptr;
    }
    Change& change = changes_[done_++];
    for (Step& step : change.steps) {
        RedoStep(step);
    }
    SettleModified(game);
    return change.cursorAfter;
}

void EditHistory::SettleModified(GameTree& game) const {
    // Restoring steps marks nodes modified, so this runs after them. With saved_ at -1 no count
    // matches, and the game stays modified until MarkSaved or Clear.
    if (saved_ == static_cast<std::ptrdiff_t>(done_)) {
        game.SetModified(false);
    } else {
        game.modified = true;
    }
}

void EditHistory::Clear() {
    changes_.clear();
    done_ = 0;
    // The state at the moment of clearing counts as the saved one.
    saved_ = 0;
    depth_ = 0;
    open_ = Change{};
}

void EditHistory::MarkSaved() {
    saved_ = static_cast<std::ptrdiff_t>(done_);
}

// Applies an edit to both recorded states of the node, so that undo or redo does not bring back
// the unedited version. The node itself is not touched; the edit runs on a scratch node, which can
// be reused because RestoreInto clears it first.
void EditHistory::ApplyToEveryState(const GameNode& node,
                                    const std::function<void(GameNode&)>& edit) {
    NodeHandle scratch = NewGameNode();
    const auto apply = [&](NodeSnapshot& snapshot) {
        snapshot.RestoreInto(*scratch);
        edit(*scratch);
        snapshot = NodeSnapshot::Of(*scratch);
    };
    const auto applyToSteps = [&](Change& change) {
        for (Step& step : change.steps) {
            if (step.kind == Step::Kind::Properties && step.node == &node) {
                apply(step.before);
                apply(step.after);
            }
        }
    };
    for (Change& change : changes_) {
        applyToSteps(change);
    }
    // In the open change only the before state matters, as End takes the after state anew.
    applyToSteps(open_);
}

// Covers stored changes, including the branches they hold, but not the one still open.
std::size_t EditHistory::Bytes() const {
    std::size_t bytes = 0;
    for (const Change& change : changes_) {
        bytes += sizeof(Change);
        for (const Step& step : change.steps) {
            bytes += sizeof(Step) + step.before.Bytes() + step.after.Bytes();
            if (step.held) {
                bytes += SubtreeBytes(step.held.get());
            }
        }
    }
    return bytes;
}

}  // namespace kalvano
