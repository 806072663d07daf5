#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/NodeProperty.h"
#include "model/PropertyCatalogue.h"
#include "model/StoneColor.h"

namespace kalvano {

// One SGF node: its properties and its place in the game tree. A node owns
// its first child and its next sibling, so a node owns its whole subtree and
// the siblings after it; freeing, copying and every walk use loops with an
// explicit stack, never recursion, so long lines and deep nests of
// variations are safe.
//
// Changes through the named operations set `modified`; the reader's building
// operations (AppendProperty, AttachChild) do not.
class GameNode {
public:
    GameNode();
    ~GameNode();
    GameNode(const GameNode&) = delete;
    GameNode& operator=(const GameNode&) = delete;

    // Tree links. The first child is the main line below this node; the
    // selected child is the one forward navigation follows (null when the
    // node has no children).
    GameNode* Parent() const { return parent; }
    GameNode* FirstChild() const { return firstChild.get(); }
    GameNode* SelectedChild() const { return selectedChild; }
    GameNode* PrevSibling() const { return prevSibling; }
    GameNode* NextSibling() const { return nextSibling.get(); }
    GameNode* LastChild() const { return lastChild; }
    bool HasChildren() const { return firstChild != nullptr; }
    bool HasSiblings() const { return prevSibling != nullptr || nextSibling != nullptr; }
    std::int32_t ChildCount() const;

    // Makes one of this node's children the selected child. False, and
    // nothing changes, when child is not a child of this node.
    bool SetSelectedChild(GameNode* child);

    // The properties in the order read or added. The same identifier may
    // occur twice in a node read from a file; look-ups find the first.
    const std::vector<NodeProperty>& Properties() const { return properties; }
    std::int32_t PropertyCount() const { return static_cast<std::int32_t>(properties.size()); }

    // Set when a move property (category Move) is added; never cleared.
    bool HasMove() const { return hasMove; }

    // Set by every change of the node's properties or children; cleared when
    // the node is written to a file.
    bool IsModified() const { return modified; }
    void SetModified(bool flag) { modified = flag; }

    // Index of the first property with this id or identifier, or -1.
    std::int32_t FindProperty(PropertyId id) const;
    std::int32_t FindPropertyByName(std::u16string_view name) const;

    // The first value of the first such property, or an empty text.
    std::u16string GetValue(PropertyId id) const;
    std::u16string GetValueByName(std::u16string_view name) const;

    // Appends value to the first such property, or appends a new property
    // built from the catalogue (a move property sets HasMove). Sets modified.
    void AddValue(PropertyId id, std::u16string value);
    void AddValueByName(std::u16string_view name, std::u16string value);

    // As AddValue, but an existing property first loses all its values, so it
    // ends with the single value. Sets modified.
    void SetValue(PropertyId id, std::u16string value);
    void SetValueByName(std::u16string_view name, std::u16string value);

    // SetValue with n printed in decimal ("%i").
    void SetNumber(PropertyId id, std::int32_t n);
    void SetNumberByName(std::u16string_view name, std::int32_t n);

    // Deletes the first such property; true (and modified) if one went.
    bool RemoveProperty(PropertyId id);
    bool RemovePropertyByName(std::u16string_view name);

    // In the property at index, deletes the first value equal to value; the
    // property goes when no value is left. False (nothing changes) when the
    // index is out of range or no value matched.
    bool RemoveValue(std::int32_t index, std::u16string_view value);

    // In the property at index, deletes the first value whose first two
    // characters are the SGF point of (row, col), whatever follows ("dc:A"
    // matches row 2, column 3); the property goes when empty. False when the
    // index is out of range or none matched.
    bool RemovePointValue(std::int32_t index, std::int32_t row, std::int32_t col);

    // Creates an empty child at the end of the child list and selects it.
    // Sets this node's modified flag. Returns the new child.
    GameNode* AddChild();

    // The first child whose first W (colour White) or first B (any other
    // colour) property has the first value naming (row, col), or the empty
    // value for the pass (-1, -1). Null when none does.
    GameNode* FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour) const;

    // The same, but each child's first value is read as the move a replay on
    // a board of boardSize lines makes of it: the empty value and, up to 19
    // lines, "tt" are the pass, so a record that writes its passes as tt is
    // followed by a played pass instead of growing a second pass beside it.
    GameNode* FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour,
                                std::int32_t boardSize) const;

    // Building without the modified flag (the reader, copies): appends a
    // property with this descriptor and no values yet (the caller appends at
    // least one); a move property sets HasMove. The reference lives until the
    // next change of this node's properties.
    NodeProperty& AppendProperty(PropertyDescriptor descriptor);

    // Building without the modified flag: appends child (and the siblings
    // after it, if any) at the end of the child list; the first child of a
    // node becomes its selected child. Returns the attached node.
    GameNode* AttachChild(std::unique_ptr<GameNode> child);

    // Unlinks child (with its subtree, not its siblings) from this node's
    // children and hands it over; when it was selected, the first remaining
    // child (or null) becomes selected. Does not set modified. Null when
    // child is not a child of this node.
    std::unique_ptr<GameNode> DetachChild(GameNode* child);

    // Moves this node to the front of its parent's child list (the others
    // keep their order behind it); selection is unchanged. Does not set
    // modified. False at the root.
    bool MoveToFront();

    // A deep copy of this node and everything below it (not its siblings),
    // with the same selected children, properties and flags.
    std::unique_ptr<GameNode> CloneSubtree() const;

private:
    GameNode* parent = nullptr;
    std::unique_ptr<GameNode> firstChild;
    GameNode* lastChild = nullptr;  // kept so that appending a child costs no walk along the list
    GameNode* selectedChild = nullptr;
    GameNode* prevSibling = nullptr;
    std::unique_ptr<GameNode> nextSibling;
    std::vector<NodeProperty> properties;
    bool hasMove = false;
    bool modified = false;
};

}  // namespace kalvano
