/*
 * Stores a game tree as small nodes in a NodePool, linked by pool numbers in which 0 stands for
 * none. A node's properties lie in a block of records in the pool, except that a lone simple move
 * just refers to a constant table shared by all pools. Setters find or append a record and then
 * pass the value to PushValue or ReplaceValues, which give the node its own block once the table
 * no longer fits. Handles and storages hold counted references to the pool, and a subtree that
 * goes to another pool is copied by CopySubtree.
 */
#include "model/GameNode.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "model/SgfPoint.h"

namespace kalvano {

namespace {

std::u16string DecimalText(std::int32_t n) {
    // The longest result, "-2147483648", has 11 characters, so to_chars cannot run out of room.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::u16string(buffer, result.ptr);
}

// Matches values that carry more after the point, so "dd:A" starts with "dd". The point must have
// two characters; RemovePointValue checks that first.
bool StartsWithPoint(std::u16string_view value, const std::u16string& point) {
    return value.size() >= 2 && value[0] == point[0] && value[1] == point[1];
}

// A record's name is either a PropertyId or, with the kUnknownName bit set, an index into the
// pool's table of names.
PropertyId IdOf(const PropertyRecord& record) {
    return record.name & PropertyRecord::kUnknownName ? PropertyId::Unknown
                                                      : static_cast<PropertyId>(record.name);
}

// An index of an unknown name means something only in the pool that gave it out, so the record's
// own pool has to be passed.
std::u16string_view NameOf(const NodePool& pool, const PropertyRecord& record) {
    if (record.name & PropertyRecord::kUnknownName) {
        return pool.UnknownName(record.name & ~PropertyRecord::kUnknownName);
    }
    return PropertyCatalogue::NameOf(static_cast<PropertyId>(record.name));
}

// A property with no value yet and one whose value is empty both read as empty text.
std::u16string_view FirstValue(const NodePool& pool, const PropertyRecord& record) {
    return record.count == 0 ? std::u16string_view() : pool.text.Text(record.Values()[0]);
}

// The fixed move records: for B, then W, every pair of letters (in the
// order of TextArena::FixedPair), the empty value, and the property before
// its first value.
constexpr std::uint32_t kPairs = 52 * 52;
// With 2704 pairs, the empty move is record 2704, the open one 2705, and White's records start at
// 2706.
constexpr std::uint32_t kEmptyMove = kPairs;
constexpr std::uint32_t kOpenMove = kPairs + 1;
constexpr std::uint32_t kPerColour = kPairs + 2;
static_assert(2 * kPerColour == kFixedMoveRecordCount);

constexpr std::array<PropertyRecord, kFixedMoveRecordCount> MakeFixedRecords() {
    std::array<PropertyRecord, kFixedMoveRecordCount> table{};
    const PropertyId ids[] = {PropertyId::B, PropertyId::W};
    for (std::uint32_t colour = 0; colour < 2; ++colour) {
        for (std::uint32_t k = 0; k < kPerColour; ++k) {
            PropertyRecord& record = table[colour * kPerColour + k];
            record.name = static_cast<std::uint32_t>(ids[colour]);
            record.count = k == kOpenMove ? 0 : 1;
            // Pair k is the two characters at text offset 2k, which is why PushValue gets back to
            // the record with offset / 2.
            record.one = k < kPairs ? ValueRecord{k * 2, 2} : ValueRecord{0, 0};
        }
    }
    return table;
}

const PropertyRecord* FixedRecords() {
    return kFixedMoveRecords.data();
}

// The colour of the fixed records a property of this name may use: 0 for
// B, 1 for W, -1 for any other.
int FixedColour(std::uint32_t name) {
    if (name == static_cast<std::uint32_t>(PropertyId::B)) return 0;
    if (name == static_cast<std::uint32_t>(PropertyId::W)) return 1;
    return -1;
}

// Units of a block with room for n records and its head.
std::uint32_t BlockUnits(std::uint32_t n) {
    // One unit goes to the head and the rest is rounded up to a power of two: 1 record takes 2
    // units, 2 or 3 take 4, and 4 to 7 take 8.
    return std::max<std::uint32_t>(2, std::bit_ceil(n + 1));
}

}  // namespace

// Made when the program is built, so that looking at them costs no check of
// whether they are made yet.
constinit const std::array<PropertyRecord, kFixedMoveRecordCount> kFixedMoveRecords =
    MakeFixedRecords();

// ---- handles and storage

NodeHandle& NodeHandle::operator=(NodeHandle&& other) noexcept {
    // Without this test a self-move would free the subtree and then go on pointing at it.
    if (this != &other) {
        reset();
        node_ = other.node_;
        other.node_ = nullptr;
    }
    return *this;
}

void NodeHandle::reset() {
    if (!node_) {
        return;
    }
    // Read from the node now, because the node may be gone after FreeSubtree. The pool's own
    // Release comes last, since it may end the pool.
    NodePool* pool = node_->Pool();
    // With no other handle on the pool, everything in it goes at once.
    if (pool->Shared()) {
        pool->FreeSubtree(node_);
    }
    node_ = nullptr;
    pool->Release();
}

// Gives up the handle's reference without freeing the node. Something else has to hold the pool,
// as the tree that receives the node does in AttachChild; otherwise the returned pointer may be
// dead.
GameNode* NodeHandle::Release() {
    GameNode* node = node_;
    node_ = nullptr;
    if (node) {
        node->Pool()->Release();
    }
    return node;
}

NodeStorage::NodeStorage(std::size_t sizeHint, std::size_t nodeHint)
    : pool_(NodePool::Create(sizeHint, nodeHint)) {}

// Drops the storage's own reference. Nodes given out through handles live on, as each handle holds
// one too.
NodeStorage::~NodeStorage() {
    pool_->Release();
}

NodeHandle NodeStorage::NewNode() {
    GameNode* node = pool_->NewNode();
    // The handle takes over this reference and gives it back in reset() or Release().
    pool_->Retain();
    return NodeHandle(node);
}

NodeHandle NewGameNode() {
    // The storage goes at the end of the function, which leaves the returned handle as the pool's
    // only holder.
    NodeStorage storage;
    return storage.NewNode();
}

// Copies from (and everything below it) into the pool into, with an explicit
// stack; the identifiers the catalogue lacks are entered in that pool's
// table.
NodeHandle CopySubtree(const GameNode& from, NodePool& into) {
    const NodePool& source = *from.Pool();
    auto copyNode = [&](const GameNode& original) {
        GameNode* copy = into.NewNode();
        if (original.props_ & GameNode::kFixedRecord) {
            // The fixed records belong to no pool.
            copy->props_ = original.props_;
        } else {
            const PropertyRecord* records = original.Records();
            const std::uint32_t count = original.RecordCount();
            for (std::uint32_t i = 0; i < count; ++i) {
                const PropertyRecord& record = records[i];
                // An unknown name is looked up as text and entered anew, because its index in the
                // source pool would name something else here.
                const std::uint32_t name =
                    record.name & PropertyRecord::kUnknownName
                        ? PropertyRecord::kUnknownName | into.InternName(NameOf(source, record))
                        : record.name;
                // Going through AppendRecord and PushValue lets a lone move return to the fixed
                // table, even if the original had a block of its own.
                const std::uint32_t added = copy->AppendRecord(name);
                const ValueRecord* values = record.Values();
                for (std::uint32_t v = 0; v < record.count; ++v) {
                    copy->PushValue(added, source.text.Text(values[v]));
                }
            }
        }
        // AppendRecord does not touch these flags, so they are carried over by hand.
        copy->SetFlag(GameNode::kHasMove, original.Flag(GameNode::kHasMove));
        copy->SetFlag(GameNode::kModified, original.Flag(GameNode::kModified));
        return copy;
    };
    GameNode* topCopy = copyNode(from);
    into.Retain();
    NodeHandle top(topCopy);
    // Each entry pairs an original whose children are still to be copied
    // with its copy.
    std::vector<std::pair<const GameNode*, GameNode*>> pending{{&from, top.get()}};
    while (!pending.empty()) {
        auto [original, copy] = pending.back();
        pending.pop_back();
        for (const GameNode* child = original->FirstChild(); child; child = child->NextSibling()) {
            GameNode* childCopy = copyNode(*child);
            // Children are appended in their old order. The link has to come before Select, which
            // compares the number with firstChild_.
            copy->LinkChild(childCopy);
            if (child == original->SelectedChild()) {
                copy->Select(childCopy->Number());
            }
            if (child->firstChild_) {
                pending.emplace_back(child, childCopy);
            }
        }
    }
    return top;
}

// ---- links

std::int32_t GameNode::ChildCount() const {
    std::int32_t count = 0;
    for (const GameNode* child = FirstChild(); child; child = child->NextSibling()) {
        ++count;
    }
    return count;
}

bool GameNode::SetSelectedChild(GameNode* child) {
    // Numbers are unique only within a pool, so the pools are compared before the parent's number.
    if (!child || child->Pool() != Pool() || child->parent_ != Number()) {
        return false;
    }
    Select(child->Number());
    return true;
}

std::uint32_t GameNode::SelectedNumber() const {
    // The flag and the entry in selections_ are set and cleared together in Select, so find()
    // succeeds when the flag is set. Without children the result is 0.
    return Flag(kSelectsOther) ? Pool()->selections_.find(Number())->second : firstChild_;
}

// The number has to belong to a child of this node, or be 0; that is not checked here. As no entry
// means the first child, code that changes firstChild_ must read the selection before and call
// Select after, as DetachChild and MoveToFront do.
void GameNode::Select(std::uint32_t child) {
    NoteTreeChange();
    // Only a choice other than the first child takes room.
    NodePool& pool = *Pool();
    if (child == firstChild_ || child == 0) {
        if (Flag(kSelectsOther)) {
            pool.selections_.erase(Number());
            SetFlag(kSelectsOther, false);
        }
        return;
    }
    pool.selections_[Number()] = child;
    SetFlag(kSelectsOther, true);
}

// Appends without a walk, because the first child's prevSibling_ holds the last child and
// kFirstInList marks that special link. Adding 9 to children 4 and 7 sets 7's next to 9, 9's
// previous to 7 and 4's previous to 9. An only child points back at itself. The child must be
// unlinked and in this pool.
void GameNode::LinkChild(GameNode* child) {
    NoteTreeChange();
    const std::uint32_t number = child->Number();
    child->parent_ = Number();
    child->nextSibling_ = 0;
    child->SetFlag(kFirstInList, firstChild_ == 0);
    if (firstChild_) {
        GameNode* first = Link(firstChild_);
        GameNode* last = Link(first->prevSibling_);
        last->nextSibling_ = number;
        child->prevSibling_ = first->prevSibling_;
        first->prevSibling_ = number;
    } else {
        firstChild_ = number;
        child->prevSibling_ = number;
    }
}

// Takes ownership of the child. One from another pool is copied and the original freed, so
// pointers into the old subtree die and callers must go on with the returned one.
GameNode* GameNode::AttachChild(NodeHandle child) {
    if (!child) {
        return nullptr;
    }
    if (child->Pool() != Pool()) {
        child = CopySubtree(*child, *Pool());
    }
    GameNode* attached = child.Release();
    LinkChild(attached);
    return attached;
}

// Neither selects the child nor marks this node as modified; AddChild does both.
GameNode* GameNode::AttachNewChild() {
    GameNode* child = Pool()->NewNode();
    LinkChild(child);
    return child;
}

// Hands the child back with everything below it, still in the same pool, under a handle with its
// own reference. A child that is not this node's gives an empty handle and leaves the links alone.
NodeHandle GameNode::DetachChild(GameNode* child) {
    NoteTreeChange();
    if (!child || child->Pool() != Pool() || child->parent_ != Number()) {
        return nullptr;
    }
    const std::uint32_t number = child->Number();
    // Read before the links change, because without an entry the selection follows firstChild_.
    const std::uint32_t selected = SelectedNumber();
    GameNode* first = Link(firstChild_);
    const std::uint32_t last = first->prevSibling_;
    if (child == first) {
        firstChild_ = child->nextSibling_;
        if (firstChild_) {
            // The new first child inherits the link to the last one. Taking 4 from 4, 7, 9 makes 7
            // point back at 9; taking it from 4, 7 makes 7 point back at itself.
            Link(firstChild_)->prevSibling_ = last;
            Link(firstChild_)->SetFlag(kFirstInList, true);
        }
    } else {
        GameNode* before = Link(child->prevSibling_);
        before->nextSibling_ = child->nextSibling_;
        if (number == last) {
            // With the last child gone, the first one's link moves to the child before it.
            first->prevSibling_ = child->prevSibling_;
        } else {
            Link(child->nextSibling_)->prevSibling_ = child->prevSibling_;
        }
    }
    // If the chosen child leaves, the choice falls to the first one left, or to none. Otherwise it
    // stays, and its entry is dropped if that child has just become first.
    Select(selected == number ? firstChild_ : selected);
    child->parent_ = 0;
    child->prevSibling_ = 0;
    child->nextSibling_ = 0;
    child->SetFlag(kFirstInList, false);
    Pool()->Retain();
    return NodeHandle(child);
}

// Makes this node the first variation without changing which one is selected. Returns false only
// for a node without a parent; one already in front counts as success.
bool GameNode::MoveToFront() {
    NoteTreeChange();
    if (!parent_) {
        return false;
    }
    const std::uint32_t number = Number();
    GameNode* owner = Link(parent_);
    if (owner->firstChild_ == number) {
        return true;
    }
    const std::uint32_t selected = owner->SelectedNumber();
    GameNode* first = owner->Link(owner->firstChild_);
    std::uint32_t last = first->prevSibling_;
    // Unlink (this is not the first child), then put in front.
    GameNode* before = Link(prevSibling_);
    before->nextSibling_ = nextSibling_;
    if (number == last) {
        // Moving 9 to the front of 4, 7, 9 makes 7 the last child, and this is what 9 must point
        // back at once it is first.
        last = prevSibling_;
    } else {
        Link(nextSibling_)->prevSibling_ = prevSibling_;
    }
    nextSibling_ = owner->firstChild_;
    first->prevSibling_ = number;
    first->SetFlag(kFirstInList, false);
    SetFlag(kFirstInList, true);
    prevSibling_ = last;
    owner->firstChild_ = number;
    // Stored again because the first child changed: a selection that used to need no entry may
    // need one now, or the other way round.
    owner->Select(selected);
    return true;
}

GameNode* GameNode::InsertChild(NodeHandle child, std::int32_t index) {
    if (!child) {
        return nullptr;
    }
    if (child->Pool() != Pool()) {
        child = CopySubtree(*child, *Pool());
    }
    GameNode* at = FirstChild();
    // An index of 0 or less inserts in front, and one past the end leaves at null, so that the
    // child is appended.
    for (std::int32_t i = 0; at && i < index; ++i) {
        at = at->NextSibling();
    }
    // Taken before linking. If the first child is selected without an entry, an insertion in front
    // would otherwise pass the selection to the new node.
    GameNode* const selected = SelectedChild();
    GameNode* node = child.Release();
    if (!at) {
        LinkChild(node);
    } else {
        NoteTreeChange();
        const std::uint32_t number = node->Number();
        node->parent_ = Number();
        node->nextSibling_ = at->Number();
        if (at->Flag(kFirstInList)) {
            // The last child stays reachable through the first one's link.
            node->prevSibling_ = at->prevSibling_;
            node->SetFlag(kFirstInList, true);
            at->SetFlag(kFirstInList, false);
            firstChild_ = number;
        } else {
            GameNode* before = Link(at->prevSibling_);
            before->nextSibling_ = number;
            node->prevSibling_ = before->Number();
            node->SetFlag(kFirstInList, false);
        }
        at->prevSibling_ = number;
    }
    // The choice of variation stays where it was; an only child is chosen.
    SetSelectedChild(selected ? selected : node);
    return node;
}

std::int32_t GameNode::IndexInParent() const {
    std::int32_t index = 0;
    for (const GameNode* n = PrevSibling(); n; n = n->PrevSibling()) {
        ++index;
    }
    return index;
}

void GameNode::ClearProperties() {
    FreeProperties();
}

NodeHandle GameNode::CloneSubtree() const {
    NodePool* into = NodePool::Create();
    NodeHandle top = CopySubtree(*this, *into);
    // Drops the reference from Create after CopySubtree has taken one for the handle. Releasing
    // earlier could end the pool before the copy is made.
    into->Release();
    return top;
}

// ---- properties

const PropertyRecord* GameNode::Records() const {
    // props_ has three forms: 0 for no property, kFixedRecord with an index into the fixed table,
    // or the number of a block in the pool. A block starts with a head that holds the count, so
    // its records begin one further on.
    if (props_ & kFixedRecord) {
        return FixedRecords() + (props_ & ~kFixedRecord);
    }
    return props_ ? Pool()->properties.At(props_) + 1 : nullptr;
}

std::uint32_t GameNode::RecordCount() const {
    if (props_ & kFixedRecord) {
        return 1;
    }
    return props_ ? Pool()->properties.At(props_)->count : 0;
}

// The fixed table is constant and shared, so a node gets a copy of its record in a block of its
// own before anything is changed in it.
void GameNode::Materialize() {
    if (!(props_ & kFixedRecord)) {
        return;
    }
    const PropertyRecord fixed = FixedRecords()[props_ & ~kFixedRecord];
    const std::uint32_t block = Pool()->properties.Allocate(BlockUnits(1));
    PropertyRecord* head = Pool()->properties.At(block);
    head->count = 1;
    head[1] = fixed;
    props_ = block;
}

// The pointer is good only until the block moves, which AppendRecord may cause.
PropertyRecord* GameNode::MutableRecords() {
    Materialize();
    return props_ ? Pool()->properties.At(props_) + 1 : nullptr;
}

void GameNode::FreeProperties() {
    // A node on the fixed table owns neither values nor a block, so only its reference is cleared.
    if (props_ != 0 && !(props_ & kFixedRecord)) {
        NodePool& pool = *Pool();
        const PropertyRecord* head = pool.properties.At(props_);
        const std::uint32_t count = head->count;
        for (std::uint32_t i = 0; i < count; ++i) {
            pool.FreeValues(head[1 + i]);
        }
        pool.properties.Free(props_, BlockUnits(count));
    }
    props_ = 0;
}

// Adds a record without looking for one of the same name, and returns its index. The lookup and
// the kHasMove flag are left to callers such as RecordFor.
std::uint32_t GameNode::AppendRecord(std::uint32_t name) {
    NoteTreeChange();
    if (props_ == 0) {
        // A move first in its node may fit a fixed record once its value
        // comes (see PushValue).
        if (const int colour = FixedColour(name); colour >= 0) {
            props_ = kFixedRecord | (static_cast<std::uint32_t>(colour) * kPerColour + kOpenMove);
            return 0;
        }
    }
    // A second property ends the use of the fixed table: the move is copied to a block first and
    // keeps index 0.
    Materialize();
    NodePool& pool = *Pool();
    // Records sit in one block after its head; a full block moves to one
    // twice its size.
    std::uint32_t count = 0;
    if (props_ == 0) {
        props_ = pool.properties.Allocate(BlockUnits(1));
    } else {
        count = pool.properties.At(props_)->count;
        // The block grows when the rounded size does, as from 3 records to 4, where 4 units become
        // 8. Extend is tried first, which saves the copy.
        if (BlockUnits(count + 1) > BlockUnits(count) &&
            !pool.properties.Extend(props_, BlockUnits(count), BlockUnits(count + 1))) {
            const std::uint32_t block = pool.properties.Allocate(BlockUnits(count + 1));
            std::memcpy(static_cast<void*>(pool.properties.At(block)), pool.properties.At(props_),
                        (count + 1) * sizeof(PropertyRecord));
            pool.properties.Free(props_, BlockUnits(count));
            props_ = block;
        }
    }
    // Fetched only now, because the block may have moved above.
    PropertyRecord* head = pool.properties.At(props_);
    PropertyRecord& record = head[1 + count];
    head->count = count + 1;
    record.name = name;
    record.count = 0;
    record.one = ValueRecord{0, 0};
    return count;
}

void GameNode::PushValue(std::uint32_t index, std::u16string_view value) {
    NoteTreeChange();
    if (props_ & kFixedRecord) {
        const std::uint32_t fixed = props_ & ~kFixedRecord;
        // Only a move still waiting for its first value can stay in the fixed table. A second
        // value, or text that FixedPair does not know, falls through to storage in the pool.
        if (fixed % kPerColour == kOpenMove) {
            const std::uint32_t colourBase = fixed - kOpenMove;
            if (value.empty()) {
                props_ = kFixedRecord | (colourBase + kEmptyMove);
                return;
            }
            if (const ValueRecord pair = TextArena::FixedPair(value); pair.length != 0) {
                // The base picks the colour and the offset the pair: White's pair at text offset
                // 10 is record 2706 + 5 = 2711.
                props_ = kFixedRecord | (colourBase + pair.offset / 2);
                return;
            }
        }
    }
    NodePool& pool = *Pool();
    const ValueRecord stored = pool.text.Store(value);
    PropertyRecord& property = MutableRecords()[index];
    if (property.count == 0) {
        property.one = stored;
    } else if (property.count == 1) {
        // One value sits in the record itself; from the second on they lie in a block. The first
        // is copied over before many is written.
        ValueRecord* block = pool.values.Allocate(2);
        block[0] = property.one;
        block[1] = stored;
        property.many = block;
    } else {
        // Blocks have power-of-two sizes, so a count of 2, 4 or 8 may mean a full one. The third
        // value then asks for room for 4, the fifth for 8.
        if (std::has_single_bit(property.count) &&
            !pool.values.Extend(property.many, property.count, property.count * 2)) {
            ValueRecord* block = pool.values.Allocate(property.count * 2);
            std::memcpy(static_cast<void*>(block), property.many,
                        property.count * sizeof(ValueRecord));
            pool.values.Free(property.many, property.count);
            property.many = block;
        }
        property.many[property.count] = stored;
    }
    ++property.count;
}

// The property keeps its index and ends up with this one value.
void GameNode::ReplaceValues(std::uint32_t index, std::u16string_view value) {
    if (props_ & kFixedRecord) {
        // A fixed record holds no storage; its property starts again open.
        const std::uint32_t fixed = props_ & ~kFixedRecord;
        // Goes back to the open record of the same colour: from White's 2711 this is 2711 - 5 +
        // 2705 = 5411. PushValue then picks the new pair or moves the node to a block.
        props_ = kFixedRecord | (fixed - fixed % kPerColour + kOpenMove);
        PushValue(index, value);
        return;
    }
    PropertyRecord& property = MutableRecords()[index];
    Pool()->FreeValues(property);
    // The count must be 0 before PushValue, or it would append to values already freed.
    property.count = 0;
    property.one = ValueRecord{0, 0};
    PushValue(index, value);
}

// Records after the erased one move down, so indices and pointers taken earlier no longer fit.
void GameNode::EraseRecord(std::uint32_t index) {
    NoteTreeChange();
    if (props_ & kFixedRecord) {
        props_ = 0;
        return;
    }
    NodePool& pool = *Pool();
    PropertyRecord* head = pool.properties.At(props_);
    const std::uint32_t count = head->count;
    pool.FreeValues(head[1 + index]);
    // Source and target overlap, hence memmove. Erasing index 1 of 3 moves a single record.
    std::memmove(static_cast<void*>(head + 1 + index), head + 2 + index,
                 (count - index - 1) * sizeof(PropertyRecord));
    head->count = count - 1;
    if (count == 1) {
        pool.properties.Free(props_, BlockUnits(1));
        props_ = 0;
    }
}

// Taking the only value away removes the whole property. The value index must be below the
// property's count, which the callers ensure by searching first.
void GameNode::EraseValue(std::uint32_t index, std::uint32_t valueIndex) {
    NoteTreeChange();
    PropertyRecord& property = MutableRecords()[index];
    if (property.count == 1) {
        EraseRecord(index);
        return;
    }
    NodePool& pool = *Pool();
    pool.text.Free(property.many[valueIndex]);
    ValueRecord* block = property.many;
    std::memmove(static_cast<void*>(block + valueIndex), block + valueIndex + 1,
                 (property.count - valueIndex - 1) * sizeof(ValueRecord));
    --property.count;
    if (property.count == 1) {
        // A single value belongs in the record again, where PushValue looks for it when the count
        // is 1.
        property.one = block[0];
        pool.values.Free(block, 2);
    }
}

std::uint32_t GameNode::NameCode(const PropertyDescriptor& descriptor) {
    if (descriptor.id != PropertyId::Unknown || descriptor.name.empty()) {
        // Clearing the bit keeps an id from being read as an index into the table of names.
        return static_cast<std::uint32_t>(descriptor.id) & ~PropertyRecord::kUnknownName;
    }
    // The name may still be in the catalogue although the descriptor came without an id; storing
    // that id lets FindProperty see the record.
    if (const CatalogueEntry* entry = PropertyCatalogue::Find(descriptor.name)) {
        return static_cast<std::uint32_t>(entry->id);
    }
    return PropertyRecord::kUnknownName | Pool()->InternName(descriptor.name);
}

// A new record has no value yet, so callers add one straight away. The move flag is set here
// because AppendRecord knows only the name's code.
std::uint32_t GameNode::RecordFor(PropertyId id) {
    if (const std::int32_t found = FindProperty(id); found >= 0) {
        return static_cast<std::uint32_t>(found);
    }
    const PropertyDescriptor descriptor = PropertyCatalogue::Describe(id);
    if (descriptor.category == PropertyCategory::Move) SetFlag(kHasMove, true);
    return AppendRecord(NameCode(descriptor));
}

std::uint32_t GameNode::RecordForName(std::u16string_view name) {
    if (const std::int32_t found = FindPropertyByName(name); found >= 0) {
        return static_cast<std::uint32_t>(found);
    }
    const PropertyDescriptor descriptor = PropertyCatalogue::Describe(name);
    if (descriptor.category == PropertyCategory::Move) SetFlag(kHasMove, true);
    return AppendRecord(NameCode(descriptor));
}

// Names outside the catalogue all share PropertyId::Unknown, so a search for that id stops at the
// first of them; FindPropertyByName tells them apart.
std::int32_t GameNode::FindProperty(PropertyId id) const {
    const PropertyRecord* records = Records();
    const std::uint32_t count = RecordCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (IdOf(records[i]) == id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t GameNode::FindPropertyByName(std::u16string_view name) const {
    const PropertyRecord* records = Records();
    const std::uint32_t count = RecordCount();
    const NodePool& pool = *Pool();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (NameOf(pool, records[i]) == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::u16string GameNode::GetValue(PropertyId id) const {
    const std::int32_t index = FindProperty(id);
    return index < 0 ? std::u16string() : std::u16string(FirstValue(*Pool(), Records()[index]));
}

// The view points into the pool's text, so use it before the property changes or the node goes.
// GetValue returns a copy instead. A missing property and an empty value look the same in both.
std::u16string_view GameNode::GetValueView(PropertyId id) const {
    const std::int32_t index = FindProperty(id);
    return index < 0 ? std::u16string_view() : FirstValue(*Pool(), Records()[index]);
}

std::u16string GameNode::GetValueByName(std::u16string_view name) const {
    const std::int32_t index = FindPropertyByName(name);
    return index < 0 ? std::u16string() : std::u16string(FirstValue(*Pool(), Records()[index]));
}

// Adds to the values already there, whereas SetValue replaces them all. Both create the property
// if it is missing.
void GameNode::AddValue(PropertyId id, std::u16string value) {
    PushValue(RecordFor(id), value);
    SetFlag(kModified, true);
}

void GameNode::AddValueByName(std::u16string_view name, std::u16string value) {
    PushValue(RecordForName(name), value);
    SetFlag(kModified, true);
}

void GameNode::SetValue(PropertyId id, std::u16string value) {
    ReplaceValues(RecordFor(id), value);
    SetFlag(kModified, true);
}

void GameNode::SetValueByName(std::u16string_view name, std::u16string value) {
    ReplaceValues(RecordForName(name), value);
    SetFlag(kModified, true);
}

void GameNode::SetNumber(PropertyId id, std::int32_t n) {
    SetValue(id, DecimalText(n));
}

void GameNode::SetNumberByName(std::u16string_view name, std::int32_t n) {
    SetValueByName(name, DecimalText(n));
}

bool GameNode::RemoveProperty(PropertyId id) {
    const std::int32_t index = FindProperty(id);
    if (index < 0) {
        return false;
    }
    EraseRecord(static_cast<std::uint32_t>(index));
    SetFlag(kModified, true);
    return true;
}

bool GameNode::RemovePropertyByName(std::u16string_view name) {
    const std::int32_t index = FindPropertyByName(name);
    if (index < 0) {
        return false;
    }
    EraseRecord(static_cast<std::uint32_t>(index));
    SetFlag(kModified, true);
    return true;
}

bool GameNode::RemoveValue(std::int32_t index, std::u16string_view value) {
    if (index < 0 || index >= PropertyCount()) {
        return false;
    }
    const PropertyRecord& property = Records()[index];
    const ValueRecord* values = property.Values();
    for (std::uint32_t v = 0; v < property.count; ++v) {
        if (Pool()->text.Text(values[v]) == value) {
            // Only the first match goes. The loop must end here, as erasing may have moved or
            // freed what property and values point at.
            EraseValue(static_cast<std::uint32_t>(index), v);
            SetFlag(kModified, true);
            return true;
        }
    }
    return false;
}

bool GameNode::RemovePointValue(std::int32_t index, std::int32_t row, std::int32_t col) {
    if (index < 0 || index >= PropertyCount()) {
        return false;
    }
    const std::u16string point = SgfPointText(row, col);
    // Without a two-character point there is nothing StartsWithPoint could compare.
    if (point.size() != 2) {
        return false;
    }
    const PropertyRecord& property = Records()[index];
    const ValueRecord* values = property.Values();
    for (std::uint32_t v = 0; v < property.count; ++v) {
        if (StartsWithPoint(Pool()->text.Text(values[v]), point)) {
            EraseValue(static_cast<std::uint32_t>(index), v);
            SetFlag(kModified, true);
            return true;
        }
    }
    return false;
}

GameNode* GameNode::AddChild() {
    GameNode* child = AttachNewChild();
    Select(child->Number());
    SetFlag(kModified, true);
    return child;
}

// Compares the text itself, so the move must be written just as SgfPointText writes it. A colour
// other than White is looked up as B.
GameNode* GameNode::FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour) const {
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    const std::u16string point = SgfPointText(row, col);
    for (GameNode* child = FirstChild(); child; child = child->NextSibling()) {
        const std::int32_t index = child->FindProperty(id);
        if (index >= 0 && FirstValue(*Pool(), child->Records()[index]) == point) {
            return child;
        }
    }
    return nullptr;
}

GameNode* GameNode::FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour,
                                      std::int32_t boardSize) const {
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    const Point move{row, col};
    for (GameNode* child = FirstChild(); child; child = child->NextSibling()) {
        const std::int32_t index = child->FindProperty(id);
        if (index < 0) {
            continue;
        }
        // Comparing parsed points also finds a move whose text is spelled differently. A value
        // that does not parse is skipped.
        const auto played = ParseSgfMove(FirstValue(*Pool(), child->Records()[index]), boardSize);
        if (played && *played == move) {
            return child;
        }
    }
    return nullptr;
}

// Adds a property even if one of that name exists, and leaves kModified alone, unlike AddValue.
// AppendValue then fills the record added last.
void GameNode::AppendProperty(const PropertyDescriptor& descriptor) {
    AppendRecord(NameCode(descriptor));
    if (descriptor.category == PropertyCategory::Move) {
        SetFlag(kHasMove, true);
    }
}

// Sets props_ outright and frees nothing, so the node must have no property yet. A first character
// of 0 stands for an empty move, whatever the second is.
void GameNode::AppendLoneMove(bool white, char16_t first, char16_t second) {
    NoteTreeChange();
    const std::uint32_t base = white ? kPerColour : 0;
    SetFlag(kHasMove, true);
    if (first == 0) {
        props_ = kFixedRecord | (base + kEmptyMove);
        return;
    }
    const char16_t pair[2] = {first, second};
    const std::u16string_view value(pair, 2);
    if (const ValueRecord fixed = TextArena::FixedPair(value); fixed.length != 0) {
        props_ = kFixedRecord | (base + fixed.offset / 2);
        return;
    }
    // A pair outside the fixed table starts as an open record, which PushValue then turns into a
    // block with stored text.
    props_ = kFixedRecord | (base + kOpenMove);
    PushValue(0, value);
}

// Goes to the property added last; in a node without properties the value is dropped.
void GameNode::AppendValue(std::u16string_view value) {
    if (const std::uint32_t count = RecordCount(); count != 0) {
        PushValue(count - 1, value);
    }
}

}  // namespace kalvano

namespace kalvano {
// A move node costs this and nothing more; 48 fit a page.
static_assert(sizeof(GameNode) == 20);
// The constant has to agree with what fits behind the page header, or nodes would run past the
// page or leave room unused.
static_assert(NodePool::kNodesPerPage ==
              (NodePool::kPageBytes - sizeof(NodePool::Page)) / sizeof(GameNode));
static_assert((NodePool::kPageBytes - sizeof(NodePool::Page)) / sizeof(GameNode) >= 48);
static_assert((NodePool::kPageBytes - sizeof(NodePool::Page)) / sizeof(GameNode) <=
              64 * std::size(NodePool::Page{}.flags[0]));
// A node's place within its page has to fit in kPageBits bits.
static_assert((NodePool::kPageBytes - sizeof(NodePool::Page)) / sizeof(GameNode) <=
              (1u << NodePool::kPageBits));
}  // namespace kalvano
