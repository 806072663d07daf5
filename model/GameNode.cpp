#include "model/GameNode.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <utility>

#include "model/SgfPoint.h"

namespace kalvano {

namespace {

std::u16string DecimalText(std::int32_t n) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::u16string(buffer, result.ptr);
}

bool StartsWithPoint(std::u16string_view value, const std::u16string& point) {
    return value.size() >= 2 && value[0] == point[0] && value[1] == point[1];
}

PropertyId IdOf(const PropertyRecord& record) {
    return record.name & PropertyRecord::kUnknownName ? PropertyId::Unknown
                                                      : static_cast<PropertyId>(record.name);
}

std::u16string_view NameOf(const NodePool& pool, const PropertyRecord& record) {
    if (record.name & PropertyRecord::kUnknownName) {
        return pool.UnknownName(record.name & ~PropertyRecord::kUnknownName);
    }
    return PropertyCatalogue::NameOf(static_cast<PropertyId>(record.name));
}

std::u16string_view FirstValue(const NodePool& pool, const PropertyRecord& record) {
    return record.count == 0 ? std::u16string_view() : pool.text.Text(record.Values()[0]);
}

}  // namespace

// ---- handles and storage

NodeHandle& NodeHandle::operator=(NodeHandle&& other) noexcept {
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
    NodePool* pool = node_->pool_;
    // With no other handle on the pool, everything in it goes at once.
    if (pool->Shared()) {
        pool->FreeSubtree(node_);
    }
    node_ = nullptr;
    pool->Release();
}

GameNode* NodeHandle::Release() {
    GameNode* node = node_;
    node_ = nullptr;
    if (node) {
        node->pool_->Release();
    }
    return node;
}

NodeStorage::NodeStorage() : pool_(NodePool::Create()) {}

NodeStorage::~NodeStorage() {
    pool_->Release();
}

NodeHandle NodeStorage::NewNode() {
    GameNode* node = pool_->NewNode();
    pool_->Retain();
    return NodeHandle(node);
}

NodeHandle NewGameNode() {
    NodeStorage storage;
    return storage.NewNode();
}

// Copies from (and everything below it) into the pool into, with an explicit
// stack; the identifiers the catalogue lacks are entered in that pool's
// table.
NodeHandle CopySubtree(const GameNode& from, NodePool& into) {
    const NodePool& source = *from.pool_;
    auto copyNode = [&](const GameNode& original) {
        GameNode* copy = into.NewNode();
        for (std::uint32_t i = 0; i < original.propertyCount_; ++i) {
            const PropertyRecord& record = original.properties_[i];
            const std::uint32_t name =
                record.name & PropertyRecord::kUnknownName
                    ? PropertyRecord::kUnknownName | into.InternName(NameOf(source, record))
                    : record.name;
            PropertyRecord& added = copy->AppendRecord(name);
            const ValueRecord* values = record.Values();
            for (std::uint32_t v = 0; v < record.count; ++v) {
                copy->PushValue(added, source.text.Text(values[v]));
            }
        }
        copy->hasMove_ = original.hasMove_;
        copy->modified_ = original.modified_;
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
            copy->LinkChild(childCopy);
            if (child->self_ == original->selected_) {
                copy->selected_ = childCopy->self_;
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
    if (!child || child->pool_ != pool_ || child->parent_ != self_) {
        return false;
    }
    selected_ = child->self_;
    return true;
}

void GameNode::LinkChild(GameNode* child) {
    child->parent_ = self_;
    child->nextSibling_ = 0;
    child->firstInList_ = firstChild_ == 0;
    if (firstChild_) {
        GameNode* first = Link(firstChild_);
        GameNode* last = Link(first->prevSibling_);
        last->nextSibling_ = child->self_;
        child->prevSibling_ = last->self_;
        first->prevSibling_ = child->self_;
    } else {
        firstChild_ = child->self_;
        child->prevSibling_ = child->self_;
        selected_ = child->self_;
    }
}

GameNode* GameNode::AttachChild(NodeHandle child) {
    if (!child) {
        return nullptr;
    }
    if (child->pool_ != pool_) {
        child = CopySubtree(*child, *pool_);
    }
    GameNode* attached = child.Release();
    LinkChild(attached);
    return attached;
}

GameNode* GameNode::AttachNewChild() {
    GameNode* child = pool_->NewNode();
    LinkChild(child);
    return child;
}

NodeHandle GameNode::DetachChild(GameNode* child) {
    if (!child || child->pool_ != pool_ || child->parent_ != self_) {
        return nullptr;
    }
    GameNode* first = Link(firstChild_);
    GameNode* last = Link(first->prevSibling_);
    if (child == first) {
        firstChild_ = child->nextSibling_;
        if (firstChild_) {
            Link(firstChild_)->prevSibling_ = last->self_;
            Link(firstChild_)->firstInList_ = true;
        }
    } else {
        GameNode* before = Link(child->prevSibling_);
        before->nextSibling_ = child->nextSibling_;
        if (child == last) {
            first->prevSibling_ = before->self_;
        } else {
            Link(child->nextSibling_)->prevSibling_ = before->self_;
        }
    }
    if (selected_ == child->self_) {
        selected_ = firstChild_;
    }
    child->parent_ = 0;
    child->prevSibling_ = 0;
    child->nextSibling_ = 0;
    child->firstInList_ = false;
    pool_->Retain();
    return NodeHandle(child);
}

bool GameNode::MoveToFront() {
    if (!parent_) {
        return false;
    }
    GameNode* owner = Link(parent_);
    if (owner->firstChild_ == self_) {
        return true;
    }
    const std::uint32_t selected = owner->selected_;
    GameNode* first = owner->Link(owner->firstChild_);
    GameNode* last = Link(first->prevSibling_);
    // Unlink (this is not the first child), then put in front.
    GameNode* before = Link(prevSibling_);
    before->nextSibling_ = nextSibling_;
    if (this == last) {
        last = before;
    } else {
        Link(nextSibling_)->prevSibling_ = before->self_;
    }
    nextSibling_ = first->self_;
    first->prevSibling_ = self_;
    first->firstInList_ = false;
    firstInList_ = true;
    prevSibling_ = last->self_;
    owner->firstChild_ = self_;
    owner->selected_ = selected;
    return true;
}

GameNode* GameNode::InsertChild(NodeHandle child, std::int32_t index) {
    if (!child) {
        return nullptr;
    }
    if (child->pool_ != pool_) {
        child = CopySubtree(*child, *pool_);
    }
    GameNode* at = FirstChild();
    for (std::int32_t i = 0; at && i < index; ++i) {
        at = at->NextSibling();
    }
    GameNode* node = child.Release();
    if (!at) {
        LinkChild(node);
        return node;
    }
    node->parent_ = self_;
    node->nextSibling_ = at->self_;
    if (at->firstInList_) {
        // The last child stays reachable through the first one's link.
        node->prevSibling_ = at->prevSibling_;
        node->firstInList_ = true;
        at->firstInList_ = false;
        firstChild_ = node->self_;
    } else {
        GameNode* before = Link(at->prevSibling_);
        before->nextSibling_ = node->self_;
        node->prevSibling_ = before->self_;
        node->firstInList_ = false;
    }
    at->prevSibling_ = node->self_;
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
    for (std::uint32_t i = 0; i < propertyCount_; ++i) {
        pool_->FreeValues(properties_[i]);
    }
    if (properties_) {
        pool_->properties.Free(properties_, std::bit_ceil(propertyCount_));
    }
    properties_ = nullptr;
    propertyCount_ = 0;
}

NodeHandle GameNode::CloneSubtree() const {
    NodePool* into = NodePool::Create();
    NodeHandle top = CopySubtree(*this, *into);
    into->Release();
    return top;
}

// ---- properties

PropertyRecord& GameNode::AppendRecord(std::uint32_t name) {
    // Records sit in one block of power-of-two room; a full block moves to a
    // block twice its size.
    if (propertyCount_ == 0 || std::has_single_bit(propertyCount_)) {
        const std::uint32_t room = propertyCount_ == 0 ? 1 : propertyCount_ * 2;
        PropertyRecord* block = pool_->properties.Allocate(room);
        if (propertyCount_ != 0) {
            std::memcpy(static_cast<void*>(block), properties_,
                        propertyCount_ * sizeof(PropertyRecord));
            pool_->properties.Free(properties_, propertyCount_);
        }
        properties_ = block;
    }
    PropertyRecord& record = properties_[propertyCount_];
    ++propertyCount_;
    record.name = name;
    record.count = 0;
    record.one = ValueRecord{0, 0};
    return record;
}

void GameNode::PushValue(PropertyRecord& property, std::u16string_view value) {
    const ValueRecord stored = pool_->text.Store(value);
    if (property.count == 0) {
        property.one = stored;
    } else if (property.count == 1) {
        ValueRecord* block = pool_->values.Allocate(2);
        block[0] = property.one;
        block[1] = stored;
        property.many = block;
    } else {
        if (std::has_single_bit(property.count)) {
            ValueRecord* block = pool_->values.Allocate(property.count * 2);
            std::memcpy(static_cast<void*>(block), property.many,
                        property.count * sizeof(ValueRecord));
            pool_->values.Free(property.many, property.count);
            property.many = block;
        }
        property.many[property.count] = stored;
    }
    ++property.count;
}

void GameNode::ReplaceValues(PropertyRecord& property, std::u16string_view value) {
    pool_->FreeValues(property);
    property.count = 0;
    property.one = ValueRecord{0, 0};
    PushValue(property, value);
}

void GameNode::EraseRecord(std::uint32_t index) {
    pool_->FreeValues(properties_[index]);
    std::memmove(static_cast<void*>(properties_ + index), properties_ + index + 1,
                 (propertyCount_ - index - 1) * sizeof(PropertyRecord));
    --propertyCount_;
    if (propertyCount_ == 0) {
        // The block had room for at least one record; its true size may be
        // more, and a smaller class only wastes the rest.
        pool_->properties.Free(properties_, 1);
        properties_ = nullptr;
    }
}

void GameNode::EraseValue(std::uint32_t index, std::uint32_t valueIndex) {
    PropertyRecord& property = properties_[index];
    if (property.count == 1) {
        EraseRecord(index);
        return;
    }
    pool_->text.Free(property.many[valueIndex]);
    ValueRecord* block = property.many;
    std::memmove(static_cast<void*>(block + valueIndex), block + valueIndex + 1,
                 (property.count - valueIndex - 1) * sizeof(ValueRecord));
    --property.count;
    if (property.count == 1) {
        property.one = block[0];
        pool_->values.Free(block, 2);
    }
}

std::uint32_t GameNode::NameCode(const PropertyDescriptor& descriptor) {
    if (descriptor.id != PropertyId::Unknown || descriptor.name.empty()) {
        return static_cast<std::uint32_t>(descriptor.id) & ~PropertyRecord::kUnknownName;
    }
    if (const CatalogueEntry* entry = PropertyCatalogue::Find(descriptor.name)) {
        return static_cast<std::uint32_t>(entry->id);
    }
    return PropertyRecord::kUnknownName | pool_->InternName(descriptor.name);
}

PropertyRecord* GameNode::FindRecord(PropertyId id) {
    const std::int32_t index = FindProperty(id);
    return index < 0 ? nullptr : &properties_[index];
}

PropertyRecord* GameNode::FindRecordByName(std::u16string_view name) {
    const std::int32_t index = FindPropertyByName(name);
    return index < 0 ? nullptr : &properties_[index];
}

PropertyRecord& GameNode::RecordFor(PropertyId id) {
    if (PropertyRecord* found = FindRecord(id)) {
        return *found;
    }
    const PropertyDescriptor descriptor = PropertyCatalogue::Describe(id);
    hasMove_ = hasMove_ || descriptor.category == PropertyCategory::Move;
    return AppendRecord(NameCode(descriptor));
}

PropertyRecord& GameNode::RecordForName(std::u16string_view name) {
    if (PropertyRecord* found = FindRecordByName(name)) {
        return *found;
    }
    const PropertyDescriptor descriptor = PropertyCatalogue::Describe(name);
    hasMove_ = hasMove_ || descriptor.category == PropertyCategory::Move;
    return AppendRecord(NameCode(descriptor));
}

std::int32_t GameNode::FindProperty(PropertyId id) const {
    for (std::uint32_t i = 0; i < propertyCount_; ++i) {
        if (IdOf(properties_[i]) == id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t GameNode::FindPropertyByName(std::u16string_view name) const {
    for (std::uint32_t i = 0; i < propertyCount_; ++i) {
        if (NameOf(*pool_, properties_[i]) == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::u16string GameNode::GetValue(PropertyId id) const {
    const std::int32_t index = FindProperty(id);
    return index < 0 ? std::u16string() : std::u16string(FirstValue(*pool_, properties_[index]));
}

std::u16string_view GameNode::GetValueView(PropertyId id) const {
    const std::int32_t index = FindProperty(id);
    return index < 0 ? std::u16string_view() : FirstValue(*pool_, properties_[index]);
}

std::u16string GameNode::GetValueByName(std::u16string_view name) const {
    const std::int32_t index = FindPropertyByName(name);
    return index < 0 ? std::u16string() : std::u16string(FirstValue(*pool_, properties_[index]));
}

void GameNode::AddValue(PropertyId id, std::u16string value) {
    PushValue(RecordFor(id), value);
    modified_ = true;
}

void GameNode::AddValueByName(std::u16string_view name, std::u16string value) {
    PushValue(RecordForName(name), value);
    modified_ = true;
}

void GameNode::SetValue(PropertyId id, std::u16string value) {
    ReplaceValues(RecordFor(id), value);
    modified_ = true;
}

void GameNode::SetValueByName(std::u16string_view name, std::u16string value) {
    ReplaceValues(RecordForName(name), value);
    modified_ = true;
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
    modified_ = true;
    return true;
}

bool GameNode::RemovePropertyByName(std::u16string_view name) {
    const std::int32_t index = FindPropertyByName(name);
    if (index < 0) {
        return false;
    }
    EraseRecord(static_cast<std::uint32_t>(index));
    modified_ = true;
    return true;
}

bool GameNode::RemoveValue(std::int32_t index, std::u16string_view value) {
    if (index < 0 || index >= PropertyCount()) {
        return false;
    }
    const PropertyRecord& property = properties_[index];
    const ValueRecord* values = property.Values();
    for (std::uint32_t v = 0; v < property.count; ++v) {
        if (pool_->text.Text(values[v]) == value) {
            EraseValue(static_cast<std::uint32_t>(index), v);
            modified_ = true;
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
    if (point.size() != 2) {
        return false;
    }
    const PropertyRecord& property = properties_[index];
    const ValueRecord* values = property.Values();
    for (std::uint32_t v = 0; v < property.count; ++v) {
        if (StartsWithPoint(pool_->text.Text(values[v]), point)) {
            EraseValue(static_cast<std::uint32_t>(index), v);
            modified_ = true;
            return true;
        }
    }
    return false;
}

GameNode* GameNode::AddChild() {
    GameNode* child = AttachNewChild();
    selected_ = child->self_;
    modified_ = true;
    return child;
}

GameNode* GameNode::FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour) const {
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    const std::u16string point = SgfPointText(row, col);
    for (GameNode* child = FirstChild(); child; child = child->NextSibling()) {
        const std::int32_t index = child->FindProperty(id);
        if (index >= 0 && FirstValue(*pool_, child->properties_[index]) == point) {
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
        const auto played = ParseSgfMove(FirstValue(*pool_, child->properties_[index]), boardSize);
        if (played && *played == move) {
            return child;
        }
    }
    return nullptr;
}

void GameNode::AppendProperty(const PropertyDescriptor& descriptor) {
    AppendRecord(NameCode(descriptor));
    if (descriptor.category == PropertyCategory::Move) {
        hasMove_ = true;
    }
}

void GameNode::AppendValue(std::u16string_view value) {
    if (propertyCount_ != 0) {
        PushValue(properties_[propertyCount_ - 1], value);
    }
}

}  // namespace kalvano

namespace kalvano {
// A move node costs this plus one 16-byte property record and its text.
static_assert(sizeof(GameNode) <= 48);
}  // namespace kalvano
