#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "model/NodeProperty.h"
#include "model/PropertyCatalogue.h"
#include "model/StoneColor.h"

namespace kalvano {

class GameNode;

// The properties of nodes whose only property is a move of two letters or a
// pass (see NodePool): B, then W, each with every pair of letters, the empty
// value and no value yet.
inline constexpr std::uint32_t kFixedMoveRecordCount = 2 * (52 * 52 + 2);
extern const std::array<PropertyRecord, kFixedMoveRecordCount> kFixedMoveRecords;

// Owns a detached subtree (a game's root, a node cut from its tree, a copy)
// as unique_ptr would, and keeps the subtree's storage alive. Attaching the
// subtree below another node hands the ownership over to that tree.
class NodeHandle {
  public:
    NodeHandle() = default;
    NodeHandle(std::nullptr_t) {}
    ~NodeHandle() { reset(); }
    NodeHandle(NodeHandle&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    NodeHandle& operator=(NodeHandle&& other) noexcept;
    NodeHandle(const NodeHandle&) = delete;
    NodeHandle& operator=(const NodeHandle&) = delete;

    GameNode* get() const { return node_; }
    GameNode& operator*() const { return *node_; }
    GameNode* operator->() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }
    friend bool operator==(const NodeHandle& handle, std::nullptr_t) {
        return handle.node_ == nullptr;
    }

    // Frees the subtree (its storage goes with the last handle on it).
    void reset();

  private:
    friend class GameNode;
    friend class NodeStorage;
    friend NodeHandle CopySubtree(const GameNode& from, class NodePool& into);
    // Takes over a detached node of a pool and one reference on that pool.
    explicit NodeHandle(GameNode* node) : node_(node) {}
    // Gives the node up without freeing it, and the pool reference with it.
    GameNode* Release();

    GameNode* node_ = nullptr;
};

// Storage shared by the trees built in it, such as the games of one file:
// one pool, so that small games waste no room each. The storage lives as
// long as any handle on a node of it.
class NodeStorage {
  public:
    // sizeHint, nodeHint: the bytes of the file the trees come from and
    // about how many nodes it holds, if known (see NodePool::Create).
    explicit NodeStorage(std::size_t sizeHint = 0, std::size_t nodeHint = 0);
    ~NodeStorage();
    NodeStorage(const NodeStorage&) = delete;
    NodeStorage& operator=(const NodeStorage&) = delete;

    // A new empty detached node in this storage.
    NodeHandle NewNode();

  private:
    NodePool* pool_;
};

// A new empty node in storage of its own.
NodeHandle NewGameNode();

// One SGF node: its properties and its place in the game tree. Nodes live
// in a pool (see NodePool) as 20-byte records; a tree is owned by the
// NodeHandle of its root, and the nodes below are reached through the links.
// Pointers to nodes stay valid until their subtree is freed. Freeing,
// copying and every walk use loops with an explicit stack, never recursion,
// so long lines and deep nests of variations are safe.
//
// Changes through the named operations set `modified`; the reader's building
// operations (AppendProperty, AppendValue, AttachChild, AttachNewChild) do
// not.
class GameNode {
  public:
    GameNode(const GameNode&) = delete;
    GameNode& operator=(const GameNode&) = delete;

    // Tree links. The first child is the main line below this node; the
    // selected child is the one forward navigation follows (null when the
    // node has no children).
    GameNode* Parent() const { return Link(parent_); }
    GameNode* FirstChild() const { return Link(firstChild_); }
    GameNode* SelectedChild() const { return Link(SelectedNumber()); }
    GameNode* PrevSibling() const {
        return parent_ && !Flag(kFirstInList) ? Link(prevSibling_) : nullptr;
    }
    GameNode* NextSibling() const { return Link(nextSibling_); }
    GameNode* LastChild() const {
        return firstChild_ ? Link(Link(firstChild_)->prevSibling_) : nullptr;
    }
    bool HasChildren() const { return firstChild_ != 0; }
    bool HasSiblings() const { return nextSibling_ != 0 || (parent_ != 0 && !Flag(kFirstInList)); }
    std::int32_t ChildCount() const;

    // Makes one of this node's children the selected child. False, and
    // nothing changes, when child is not a child of this node.
    bool SetSelectedChild(GameNode* child);

    // The properties in the order read or added (a view, valid until the
    // next change of this node's properties). The same identifier may occur
    // twice in a node read from a file; look-ups find the first.
    PropertyList Properties() const {
        const NodePool* pool = Pool();
        if (props_ & kFixedRecord) {
            return PropertyList(pool, kFixedMoveRecords.data() + (props_ & ~kFixedRecord), 1);
        }
        if (props_ == 0) {
            return PropertyList(pool, nullptr, 0);
        }
        const PropertyRecord* head = pool->properties.At(props_);
        return PropertyList(pool, head + 1, head->count);
    }
    std::int32_t PropertyCount() const { return static_cast<std::int32_t>(RecordCount()); }

    // Set when a move property (category Move) is added; never cleared.
    bool HasMove() const { return Flag(kHasMove); }

    // Set by every change of the node's properties or children; cleared when
    // the node is written to a file.
    bool IsModified() const { return Flag(kModified); }
    void SetModified(bool flag) {
        SetFlag(kModified, flag);
        NoteTreeChange();
    }

    // False when no node in this node's storage is modified, so that a
    // question about a whole tree needs no walk.
    bool StorageHasModifiedNodes() const { return Pool()->modifiedNodes != 0; }

    // Index of the first property with this id or identifier, or -1.
    std::int32_t FindProperty(PropertyId id) const;
    std::int32_t FindPropertyByName(std::u16string_view name) const;

    // The first value of the first such property, or an empty text.
    std::u16string GetValue(PropertyId id) const;
    std::u16string GetValueByName(std::u16string_view name) const;

    // The same without a copy: valid until the next change of this node's
    // properties.
    std::u16string_view GetValueView(PropertyId id) const;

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
    // least one with AppendValue); a move property sets HasMove.
    void AppendProperty(const PropertyDescriptor& descriptor);

    // Building without the modified flag: appends value to the last
    // property.
    void AppendValue(std::u16string_view value);

    // Building without the modified flag, on a node without properties:
    // the move B (W when white) with one value, the two letters given or
    // the empty value (first 0), as AppendProperty and AppendValue store it.
    void AppendLoneMove(bool white, char16_t first, char16_t second);

    // Building without the modified flag: appends child (a detached subtree)
    // at the end of the child list; the first child of a node becomes its
    // selected child. A subtree from other storage is copied into this
    // node's storage (and the handed-over one freed). Returns the attached
    // node.
    GameNode* AttachChild(NodeHandle child);

    // Building without the modified flag: a new empty child at the end of
    // the child list (selected when it is the first). Returns it.
    GameNode* AttachNewChild();

    // Unlinks child (with its subtree, not its siblings) from this node's
    // children and hands it over; when it was selected, the first remaining
    // child (or null) becomes selected. Does not set modified. Null when
    // child is not a child of this node.
    NodeHandle DetachChild(GameNode* child);

    // Moves this node to the front of its parent's child list (the others
    // keep their order behind it); selection is unchanged. Does not set
    // modified. False at the root.
    bool MoveToFront();

    // Links child (a detached subtree) in at position index of the child
    // list, or at its end when index is past it; the only child becomes
    // selected, otherwise the selection stays. Does not set modified.
    // Returns the linked node (null for a null handle).
    GameNode* InsertChild(NodeHandle child, std::int32_t index);

    // The position of this node in its parent's child list; 0 at the root.
    std::int32_t IndexInParent() const;

    // Removes every property, keeping the move flag and modified as they
    // are (for putting a node back as it was, with AppendProperty).
    void ClearProperties();
    // Puts back the move flag a node had (only for restoring a node).
    void RestoreMoveFlag(bool hasMove) { SetFlag(kHasMove, hasMove); }

    // A deep copy of this node and everything below it (not its siblings),
    // with the same selected children, properties and flags, in storage of
    // its own.
    NodeHandle CloneSubtree() const;

  private:
    friend class NodePool;
    friend class NodeHandle;
    friend NodeHandle CopySubtree(const GameNode& from, NodePool& into);

    GameNode() = default;

    // The flags kept in the page's head, one bit per node.
    static constexpr int kFirstInList = 0;  // the first of its parent's children
    static constexpr int kHasMove = 1;
    static constexpr int kModified = 2;
    static constexpr int kSelectsOther = 3;  // its selected child is not its first
    // props_ with this bit names one of the fixed move records.
    static constexpr std::uint32_t kFixedRecord = 0x8000'0000u;

    NodePool::Page* PageOf() const {
        return reinterpret_cast<NodePool::Page*>(reinterpret_cast<std::uintptr_t>(this) &
                                                 ~std::uintptr_t(NodePool::kPageBytes - 1));
    }
    std::uint32_t Slot() const {
        const auto inPage = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this) &
                                                       (NodePool::kPageBytes - 1));
        return (inPage - static_cast<std::uint32_t>(sizeof(NodePool::Page))) /
               static_cast<std::uint32_t>(sizeof(GameNode));
    }
    NodePool* Pool() const { return PageOf()->pool; }
    std::uint32_t Number() const { return PageOf()->base + Slot() + 1; }
    bool Flag(int which) const {
        const std::uint32_t slot = Slot();
        return (PageOf()->flags[which][slot >> 6] >> (slot & 63)) & 1;
    }
    // Clears every flag (a new node).
    void ClearFlags() {
        SetFlag(kModified, false);
        const std::uint32_t slot = Slot();
        const std::uint64_t keep = ~(std::uint64_t(1) << (slot & 63));
        for (auto& flag : PageOf()->flags) flag[slot >> 6] &= keep;
    }
    void SetFlag(int which, bool on) {
        const std::uint32_t slot = Slot();
        NodePool::Page* page = PageOf();
        std::uint64_t& word = page->flags[which][slot >> 6];
        const std::uint64_t bit = std::uint64_t(1) << (slot & 63);
        if (which == kModified && ((word & bit) != 0) != on) {
            page->pool->modifiedNodes += on ? 1 : -1;
        }
        word = on ? word | bit : word & ~bit;
    }
    GameNode* Link(std::uint32_t number) const { return number ? Pool()->NodeAt(number) : nullptr; }

    const PropertyRecord* Records() const;
    std::uint32_t RecordCount() const;
    PropertyRecord* MutableRecords();
    void Materialize();
    void FreeProperties();
    std::uint32_t AppendRecord(std::uint32_t name);
    std::uint32_t RecordFor(PropertyId id);
    std::uint32_t RecordForName(std::u16string_view name);
    void PushValue(std::uint32_t index, std::u16string_view value);
    void ReplaceValues(std::uint32_t index, std::u16string_view value);
    void EraseRecord(std::uint32_t index);
    void EraseValue(std::uint32_t index, std::uint32_t valueIndex);
    std::uint32_t NameCode(const PropertyDescriptor& descriptor);
    void LinkChild(GameNode* child);
    // The number of the selected child (0 for none).
    std::uint32_t SelectedNumber() const;
    // Makes child (a child's number, or 0 when there are none) selected.
    void Select(std::uint32_t child);

    // 0: no properties; kFixedRecord | n: the fixed move record n; otherwise
    // the block in the pool's property arena.
    std::uint32_t props_ = 0;
    std::uint32_t parent_ = 0;
    std::uint32_t firstChild_ = 0;
    std::uint32_t nextSibling_ = 0;
    std::uint32_t prevSibling_ =
        0;  // the first child's is the last child, so appending needs no walk
};

inline GameNode* NodePool::NewNode() {
    // A place never used before: its flags are still clear from when its
    // page was set up.
    if (freeNodes_ == 0 && nodePos_ != nodeEnd_) {
        return new (nodePos_++) GameNode();
    }
    return NewNodeSlow();
}

inline GameNode* NodePool::NodeAt(std::uint32_t number) const {
    const std::uint32_t i = number - 1;
    return reinterpret_cast<GameNode*>(pages_[i >> kPageBits] + sizeof(Page)) +
           (i & ((1u << kPageBits) - 1));
}

}  // namespace kalvano
