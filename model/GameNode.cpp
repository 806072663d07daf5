#include "model/GameNode.h"

#include <charconv>
#include <utility>

#include "model/SgfPoint.h"

namespace kalvano {

namespace {

std::u16string DecimalText(std::int32_t n)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    return std::u16string(buffer, result.ptr);
}

bool StartsWithPoint(const std::u16string& value, const std::u16string& point)
{
    return value.size() >= 2 && value[0] == point[0] && value[1] == point[1];
}

}  // namespace

GameNode::GameNode() = default;

// Freeing a subtree recursively would nest one call per node of a long line
// (files hold lines of thousands of moves) or per level of nested variations,
// so the owned links are taken over onto a stack and freed one node at a
// time; each node dies with no children left to free.
GameNode::~GameNode()
{
    std::vector<std::unique_ptr<GameNode>> pending;
    if (firstChild) {
        pending.push_back(std::move(firstChild));
    }
    if (nextSibling) {
        pending.push_back(std::move(nextSibling));
    }
    while (!pending.empty()) {
        std::unique_ptr<GameNode> node = std::move(pending.back());
        pending.pop_back();
        if (node->firstChild) {
            pending.push_back(std::move(node->firstChild));
        }
        if (node->nextSibling) {
            pending.push_back(std::move(node->nextSibling));
        }
    }
}

std::int32_t GameNode::ChildCount() const
{
    std::int32_t count = 0;
    for (const GameNode* child = firstChild.get(); child; child = child->nextSibling.get()) {
        ++count;
    }
    return count;
}

bool GameNode::SetSelectedChild(GameNode* child)
{
    if (!child || child->parent != this) {
        return false;
    }
    selectedChild = child;
    return true;
}

std::int32_t GameNode::FindProperty(PropertyId id) const
{
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].id == id) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::int32_t GameNode::FindPropertyByName(std::u16string_view name) const
{
    for (std::size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

std::u16string GameNode::GetValue(PropertyId id) const
{
    const std::int32_t index = FindProperty(id);
    if (index < 0 || properties[index].values.empty()) {
        return std::u16string();
    }
    return properties[index].values.front();
}

std::u16string GameNode::GetValueByName(std::u16string_view name) const
{
    const std::int32_t index = FindPropertyByName(name);
    if (index < 0 || properties[index].values.empty()) {
        return std::u16string();
    }
    return properties[index].values.front();
}

void GameNode::AddValue(PropertyId id, std::u16string value)
{
    const std::int32_t existing = FindProperty(id);
    NodeProperty& property =
        existing >= 0 ? properties[existing] : AppendProperty(PropertyCatalogue::Describe(id));
    property.values.push_back(std::move(value));
    modified = true;
}

void GameNode::AddValueByName(std::u16string_view name, std::u16string value)
{
    const std::int32_t existing = FindPropertyByName(name);
    NodeProperty& property =
        existing >= 0 ? properties[existing] : AppendProperty(PropertyCatalogue::Describe(name));
    property.values.push_back(std::move(value));
    modified = true;
}

void GameNode::SetValue(PropertyId id, std::u16string value)
{
    const std::int32_t existing = FindProperty(id);
    NodeProperty& property =
        existing >= 0 ? properties[existing] : AppendProperty(PropertyCatalogue::Describe(id));
    property.values.clear();
    property.values.push_back(std::move(value));
    modified = true;
}

void GameNode::SetValueByName(std::u16string_view name, std::u16string value)
{
    const std::int32_t existing = FindPropertyByName(name);
    NodeProperty& property =
        existing >= 0 ? properties[existing] : AppendProperty(PropertyCatalogue::Describe(name));
    property.values.clear();
    property.values.push_back(std::move(value));
    modified = true;
}

void GameNode::SetNumber(PropertyId id, std::int32_t n)
{
    SetValue(id, DecimalText(n));
}

void GameNode::SetNumberByName(std::u16string_view name, std::int32_t n)
{
    SetValueByName(name, DecimalText(n));
}

bool GameNode::RemoveProperty(PropertyId id)
{
    const std::int32_t index = FindProperty(id);
    if (index < 0) {
        return false;
    }
    properties.erase(properties.begin() + index);
    modified = true;
    return true;
}

bool GameNode::RemovePropertyByName(std::u16string_view name)
{
    const std::int32_t index = FindPropertyByName(name);
    if (index < 0) {
        return false;
    }
    properties.erase(properties.begin() + index);
    modified = true;
    return true;
}

bool GameNode::RemoveValue(std::int32_t index, std::u16string_view value)
{
    if (index < 0 || index >= PropertyCount()) {
        return false;
    }
    auto& values = properties[index].values;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (*it == value) {
            values.erase(it);
            if (values.empty()) {
                properties.erase(properties.begin() + index);
            }
            modified = true;
            return true;
        }
    }
    return false;
}

bool GameNode::RemovePointValue(std::int32_t index, std::int32_t row, std::int32_t col)
{
    if (index < 0 || index >= PropertyCount()) {
        return false;
    }
    const std::u16string point = SgfPointText(row, col);
    if (point.size() != 2) {
        return false;
    }
    auto& values = properties[index].values;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (StartsWithPoint(*it, point)) {
            values.erase(it);
            if (values.empty()) {
                properties.erase(properties.begin() + index);
            }
            modified = true;
            return true;
        }
    }
    return false;
}

GameNode* GameNode::AddChild()
{
    GameNode* child = AttachChild(std::make_unique<GameNode>());
    selectedChild = child;
    modified = true;
    return child;
}

GameNode* GameNode::FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour) const
{
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    const std::u16string point = SgfPointText(row, col);
    for (GameNode* child = firstChild.get(); child; child = child->nextSibling.get()) {
        const std::int32_t index = child->FindProperty(id);
        if (index < 0) {
            continue;
        }
        const auto& values = child->properties[index].values;
        const std::u16string& first = values.empty() ? std::u16string() : values.front();
        if (first == point) {
            return child;
        }
    }
    return nullptr;
}

GameNode* GameNode::FindChildWithMove(std::int32_t row, std::int32_t col, StoneColor colour,
                                      std::int32_t boardSize) const
{
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    const Point move{row, col};
    for (GameNode* child = firstChild.get(); child; child = child->nextSibling.get()) {
        const std::int32_t index = child->FindProperty(id);
        if (index < 0) {
            continue;
        }
        const auto& values = child->properties[index].values;
        const auto played = ParseSgfMove(values.empty() ? std::u16string_view() : values.front(), boardSize);
        if (played && *played == move) {
            return child;
        }
    }
    return nullptr;
}

NodeProperty& GameNode::AppendProperty(PropertyDescriptor descriptor)
{
    if (descriptor.category == PropertyCategory::Move) {
        hasMove = true;
    }
    return properties.emplace_back(std::move(descriptor));
}

GameNode* GameNode::AttachChild(std::unique_ptr<GameNode> child)
{
    if (!child) {
        return nullptr;
    }
    GameNode* attached = child.get();
    // The handed-over chain of siblings all get this node as parent.
    GameNode* tail = attached;
    for (GameNode* n = attached; n; n = n->nextSibling.get()) {
        n->parent = this;
        tail = n;
    }
    GameNode* last = lastChild;
    lastChild = tail;
    if (last) {
        attached->prevSibling = last;
        last->nextSibling = std::move(child);
    } else {
        attached->prevSibling = nullptr;
        firstChild = std::move(child);
        selectedChild = attached;
    }
    return attached;
}

std::unique_ptr<GameNode> GameNode::DetachChild(GameNode* child)
{
    if (!child || child->parent != this) {
        return nullptr;
    }
    std::unique_ptr<GameNode> owned;
    if (lastChild == child) {
        lastChild = child->prevSibling;
    }
    std::unique_ptr<GameNode> after = std::move(child->nextSibling);
    if (child->prevSibling) {
        owned = std::move(child->prevSibling->nextSibling);
        if (after) {
            after->prevSibling = child->prevSibling;
        }
        child->prevSibling->nextSibling = std::move(after);
    } else {
        owned = std::move(firstChild);
        if (after) {
            after->prevSibling = nullptr;
        }
        firstChild = std::move(after);
    }
    if (selectedChild == child) {
        selectedChild = firstChild.get();
    }
    owned->parent = nullptr;
    owned->prevSibling = nullptr;
    return owned;
}

bool GameNode::MoveToFront()
{
    if (!parent) {
        return false;
    }
    if (!prevSibling) {
        return true;
    }
    GameNode* owner = parent;
    GameNode* selected = owner->selectedChild;
    std::unique_ptr<GameNode> self = owner->DetachChild(this);
    self->parent = owner;
    self->nextSibling = std::move(owner->firstChild);
    self->nextSibling->prevSibling = self.get();
    owner->firstChild = std::move(self);
    owner->selectedChild = selected;
    return true;
}

std::unique_ptr<GameNode> GameNode::CloneSubtree() const
{
    auto copyNode = [](const GameNode& from) {
        auto to = std::make_unique<GameNode>();
        to->properties = from.properties;
        to->hasMove = from.hasMove;
        to->modified = from.modified;
        return to;
    };
    std::unique_ptr<GameNode> top = copyNode(*this);
    // Each entry pairs an original whose children are still to be copied
    // with its copy.
    std::vector<std::pair<const GameNode*, GameNode*>> pending{{this, top.get()}};
    while (!pending.empty()) {
        auto [from, to] = pending.back();
        pending.pop_back();
        for (const GameNode* child = from->firstChild.get(); child; child = child->nextSibling.get()) {
            GameNode* copy = to->AttachChild(copyNode(*child));
            if (child == from->selectedChild) {
                to->selectedChild = copy;
            }
            if (child->firstChild) {
                pending.emplace_back(child, copy);
            }
        }
    }
    return top;
}

}  // namespace kalvano
