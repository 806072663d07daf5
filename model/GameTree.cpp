/*
 * Moves a cursor through a tree of game nodes, switches and reorders variations and deletes
 * branches, keeping the cursor, the move number and the selected-child links in step. A step down
 * follows the selected child and a step up the parent; the number changes only when the node
 * entered or left holds a move. Switching to a sibling also rewrites the parent's selection,
 * because later steps and path searches follow those links. Whether the game has changed is kept
 * in two places, a flag of the game and one in each node, so the query and the reset consider
 * both.
 */
#include "model/GameTree.h"

#include <utility>
#include <vector>

#include "model/SgfPoint.h"

namespace kalvano {

namespace {

// Visits every node of the tree below root (root included) with an explicit
// stack: deep nests of variations must not deepen the call stack.
template <typename Visit>
void ForEachNode(GameNode* root, Visit visit) {
    if (!root) {
        return;
    }
    // Taking nodes from the back visits the last child before its earlier siblings, so a visitor
    // must not count on file order. A visitor that returns false ends the whole walk, not just its
    // branch.
    std::vector<GameNode*> pending{root};
    while (!pending.empty()) {
        GameNode* node = pending.back();
        pending.pop_back();
        if (!visit(*node)) {
            return;
        }
        for (GameNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            pending.push_back(child);
        }
    }
}

bool MoveValueIs(const GameNode& node, PropertyId id, const std::u16string& point) {
    // An empty value is refused first, so it cannot match a point whose text is empty too.
    const std::u16string_view value = node.GetValueView(id);
    return !value.empty() && value == point;
}

}  // namespace

GameTree::GameTree() : root(NewGameNode()), current(root.get()) {}

GameTree::GameTree(NodeHandle rootNode) : root(std::move(rootNode)), current(root.get()) {
    // The initialiser list took the cursor from a null handle, so it has to be set again along
    // with the new root.
    if (!root) {
        root = NewGameNode();
        current = root.get();
    }
}

GameTree::~GameTree() = default;

GameTree::GameTree(GameTree&& other) noexcept
    : leadingText(std::move(other.leadingText)),
      moveNumber(other.moveNumber),
      modified(other.modified),
      root(std::move(other.root)),
      current(other.current) {
    // The nodes now belong to this game; a cursor left behind would point into a tree the other no
    // longer owns.
    other.current = nullptr;
    other.moveNumber = 0;
}

GameTree& GameTree::operator=(GameTree&& other) noexcept {
    if (this != &other) {
        leadingText = std::move(other.leadingText);
        moveNumber = other.moveNumber;
        modified = other.modified;
        root = std::move(other.root);
        current = other.current;
        other.current = nullptr;
        other.moveNumber = 0;
    }
    return *this;
}

GameTree GameTree::Clone() const {
    GameTree copy(root ? root->CloneSubtree() : NodeHandle());
    copy.leadingText = leadingText;
    copy.moveNumber = moveNumber;
    copy.modified = modified;
    // The cursor is found again by its place among the siblings on the way
    // down from the root.
    std::vector<std::int32_t> places;
    for (const GameNode* n = current; n && n->Parent(); n = n->Parent()) {
        std::int32_t place = 0;
        for (const GameNode* s = n->PrevSibling(); s; s = s->PrevSibling()) {
            ++place;
        }
        places.push_back(place);
    }
    GameNode* target = copy.root.get();
    // The places were gathered from the cursor upwards, so they are read backwards. For the second
    // child of the root's first child they are {1, 0}: the walk takes the first child, then its
    // first child, then one sibling on.
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
        target = target->FirstChild();
        for (std::int32_t i = 0; i < *it; ++i) {
            target = target->NextSibling();
        }
    }
    copy.current = target;
    return copy;
}

void GameTree::GoToRoot() {
    current = root.get();
    moveNumber = 0;
}

bool GameTree::Back() {
    if (!current || !current->Parent()) {
        return false;
    }
    // The number includes the current node's move, so it is taken off before the cursor leaves.
    if (current->HasMove()) {
        --moveNumber;
    }
    current = current->Parent();
    return true;
}

bool GameTree::Forward() {
    if (!current || !current->SelectedChild()) {
        return false;
    }
    current = current->SelectedChild();
    if (current->HasMove()) {
        ++moveNumber;
    }
    return true;
}

bool GameTree::Back(std::int32_t n) {
    for (std::int32_t i = 0; i < n && Back(); ++i) {
    }
    return true;
}

bool GameTree::Forward(std::int32_t n) {
    for (std::int32_t i = 0; i < n && Forward(); ++i) {
    }
    return true;
}

bool GameTree::GoToEnd() {
    if (!current || !current->SelectedChild()) {
        return false;
    }
    while (Forward()) {
    }
    return true;
}

bool GameTree::GoToMove(std::int32_t n) {
    GoToRoot();
    // Nodes without a move are passed without counting. With root, B, a comment node and W, n = 2
    // runs through 0, 1, 1, 2 and stops on W itself.
    while (moveNumber < n && Forward()) {
    }
    return true;
}

bool GameTree::GoToNodeOnPath(const GameNode* node) {
    std::int32_t count = 0;
    for (GameNode* n = root.get(); n; n = n->SelectedChild()) {
        if (n->HasMove()) {
            ++count;
        }
        if (n == node) {
            current = n;
            // Cursor and number are set only on a match, so a failed search leaves both as they
            // were.
            moveNumber = count;
            return true;
        }
    }
    return false;
}

GameNode* GameTree::FindMoveOnPath(std::int32_t row, std::int32_t col, StoneColor colour) const {
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    const std::u16string point = SgfPointText(row, col);
    for (GameNode* n = root.get(); n; n = n->SelectedChild()) {
        if (MoveValueIs(*n, id, point)) {
            return n;
        }
    }
    return nullptr;
}

bool GameTree::NextVariation() {
    if (!current || !current->Parent()) {
        return false;
    }
    GameNode* next =
        current->NextSibling() ? current->NextSibling() : current->Parent()->FirstChild();
    // For an only child, next is the current node itself, and the two adjustments cancel out.
    if (current->HasMove()) {
        --moveNumber;
    }
    if (next->HasMove()) {
        ++moveNumber;
    }
    current = next;
    current->Parent()->SetSelectedChild(current);
    return true;
}

bool GameTree::StartOfVariation() {
    if (!current) {
        return false;
    }
    // The climb lowers the number as it goes; the old value is needed again if no branch point
    // stops it.
    const std::int32_t saved = moveNumber;
    GameNode* n = current;
    while (GameNode* p = n->Parent()) {
        // The branch point right above the current node does not stop the
        // climb: from the first node of a variation the command goes to the
        // first alternative instead.
        if (p->SelectedChild() != p->FirstChild() && n != current) {
            // This node already lies on the current path, so no selection changes. Three moves
            // deep in a variation that starts at the root, the number has gone from 3 to 1 here.
            current = n;
            return true;
        }
        if (n->HasMove()) {
            --moveNumber;
        }
        n = p;
    }
    // Here no parent above the current node's own selects anything but its first child, so only
    // the current node's siblings are left to choose from.
    moveNumber = saved;
    if (current == root.get()) {
        return true;
    }
    GameNode* first = current->Parent()->FirstChild();
    if (current->HasMove()) {
        --moveNumber;
    }
    if (first->HasMove()) {
        ++moveNumber;
    }
    current = first;
    current->Parent()->SetSelectedChild(current);
    return true;
}

bool GameTree::PromoteToMainLine() {
    if (!current) {
        return false;
    }
    GameNode* n = current;
    // Starting from the end of the path promotes the nodes below the cursor as well as those above
    // it.
    while (n->SelectedChild()) {
        n = n->SelectedChild();
    }
    for (; n; n = n->Parent()) {
        // The new order is what a save writes, so a parent whose children
        // move counts as changed, as for any other change of its children;
        // a path that is the main line already changes nothing.
        if (n->PrevSibling()) {
            n->Parent()->SetModified(true);
        }
        n->MoveToFront();
    }
    return true;
}

bool GameTree::DeleteCurrent() {
    if (!current || !current->Parent()) {
        return false;
    }
    GameNode* doomed = current;
    GameNode* parent = doomed->Parent();
    // The cursor leaves the branch before it is detached, so it never points at a node being given
    // up.
    current = parent;
    if (doomed->HasMove()) {
        --moveNumber;
    }
    NodeHandle owned = parent->DetachChild(doomed);
    // With no sibling left there is nothing to select, and the parent becomes the end of the path.
    if (GameNode* first = parent->FirstChild()) {
        parent->SetSelectedChild(first);
    }
    owned.reset();
    modified = true;
    return true;
}

bool GameTree::IsOnMainLine() const {
    for (const GameNode* n = current; n && n->Parent(); n = n->Parent()) {
        // Only choices above the cursor count; a side branch selected further down does not change
        // the answer.
        if (n->Parent()->SelectedChild() != n->Parent()->FirstChild()) {
            return false;
        }
    }
    return true;
}

bool GameTree::IsModified() const {
    if (modified) {
        return true;
    }
    // A yes from the storage does not settle it, as one pool can hold several trees; the walk
    // looks for a modified node in this one and stops at the first.
    if (!root || !root->StorageHasModifiedNodes()) {
        return false;
    }
    bool found = false;
    ForEachNode(root.get(), [&](GameNode& node) {
        found = node.IsModified();
        return !found;
    });
    return found;
}

void GameTree::SetModified(bool flag) {
    // Counted even when the flag keeps its value, so comparing change counts may report a change
    // where there was none, but does not miss one.
    NoteTreeChange();
    modified = flag;
    if (!flag) {
        ForEachNode(root.get(), [](GameNode& node) {
            node.SetModified(false);
            return true;
        });
    }
}

}  // namespace kalvano
