#include "model/NodePool.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "model/GameNode.h"
#include "model/NodeProperty.h"

namespace kalvano {

namespace {

// The size class of a free block of size n: blocks of class c hold at least
// 2^c records, so a request for n is served from class ceil(log2 n).
int ClassHolding(std::uint64_t n) {
    return static_cast<int>(std::bit_width(n) - 1);
}
int ClassServing(std::uint64_t n) {
    return static_cast<int>(std::bit_width(n - 1));
}

}  // namespace

template <typename T>
T* BlockArena<T>::Allocate(std::uint32_t capacity) {
    const int c = ClassServing(capacity);
    if (T* block = free_[c]) {
        std::memcpy(&free_[c], static_cast<void*>(block), sizeof(T*));
        return block;
    }
    if (static_cast<std::size_t>(end_ - pos_) < capacity) {
        AddChunk(capacity);
    }
    T* block = pos_;
    pos_ += capacity;
    return block;
}

template <typename T>
void BlockArena<T>::Free(T* block, std::uint32_t capacity) {
    if (capacity == 0) {
        return;
    }
    const int c = ClassHolding(capacity);
    std::memcpy(static_cast<void*>(block), &free_[c], sizeof(T*));
    free_[c] = block;
}

template <typename T>
void BlockArena<T>::Recycle(T* from, std::size_t size) {
    // The unused end of a chunk is split into power-of-two blocks for the
    // free lists rather than lost.
    while (size > 0) {
        const std::size_t piece = std::bit_floor(size);
        Free(from, static_cast<std::uint32_t>(piece));
        from += piece;
        size -= piece;
    }
}

template <typename T>
void BlockArena<T>::AddChunk(std::size_t atLeast) {
    Recycle(pos_, static_cast<std::size_t>(end_ - pos_));
    const std::size_t size = std::max(nextChunk_, atLeast);
    chunks_.push_back(std::make_unique_for_overwrite<T[]>(size));
    pos_ = chunks_.back().get();
    end_ = pos_ + size;
    nextChunk_ = std::min(nextChunk_ * 2, kLargestChunk);
}

template class BlockArena<PropertyRecord>;
template class BlockArena<ValueRecord>;

ValueRecord TextArena::Store(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    if (text.size() > 0xFFFF'FFFFu) {
        throw std::bad_alloc();
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    const int c = ClassServing(length);
    std::uint32_t offset;
    if (free_[c] != 0) {
        offset = free_[c] - 1;
        std::memcpy(&free_[c], At(offset), sizeof(std::uint32_t));
    } else {
        if (end_ - pos_ < length) {
            AddChunk(length);
        }
        offset = static_cast<std::uint32_t>(pos_);
        pos_ += length;
    }
    std::memcpy(At(offset), text.data(), text.size() * sizeof(char16_t));
    return {offset, length};
}

void TextArena::Free(ValueRecord value) {
    // A run of one character cannot hold the link of the free list.
    if (value.length < 2) {
        return;
    }
    const int c = ClassHolding(value.length);
    std::memcpy(At(value.offset), &free_[c], sizeof(std::uint32_t));
    free_[c] = value.offset + 1;
}

void TextArena::Recycle(std::uint64_t from, std::uint64_t size) {
    while (size >= 2) {
        const std::uint64_t piece = std::bit_floor(size);
        Free({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(piece)});
        from += piece;
        size -= piece;
    }
}

void TextArena::AddChunk(std::size_t atLeast) {
    Recycle(pos_, end_ - pos_);
    std::size_t size = std::max(nextChunk_, atLeast);
    if (size < kSlotSize) {
        nextChunk_ = std::min<std::size_t>(nextChunk_ * 2, kSlotSize);
    } else {
        size = (size + kSlotMask) & ~static_cast<std::size_t>(kSlotMask);
    }
    const std::size_t slots = (size + kSlotMask) >> kSlotBits;
    if (slots_.size() + slots > (std::size_t(1) << (32 - kSlotBits))) {
        throw std::bad_alloc();
    }
    chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
    char16_t* base = chunks_.back().get();
    pos_ = static_cast<std::uint64_t>(slots_.size()) << kSlotBits;
    end_ = pos_ + size;
    for (std::size_t i = 0; i < slots; ++i) {
        slots_.push_back(base + (i << kSlotBits));
    }
}

NodePool::~NodePool() {
    for (GameNode* chunk : nodeChunks_) {
        ::operator delete(static_cast<void*>(chunk));
    }
}

GameNode* NodePool::NewNode() {
    GameNode* node;
    if (freeNodes_ != 0) {
        node = NodeAt(freeNodes_);
        freeNodes_ = node->nextSibling_;
    } else {
        if (nodePos_ == nodeEnd_) {
            // Chunks fill in number order, so a chunk begins where the last
            // one ended and NodeAt finds it by arithmetic alone.
            const std::size_t chunk = nodeChunks_.size();
            if (chunk >= (std::size_t(1) << (32 - kLargestNodeBits)) - 1) {
                throw std::bad_alloc();
            }
            const std::size_t size =
                std::size_t(1) << (kFirstNodeBits + std::min<std::size_t>(chunk, kGrowingChunks));
            nodeChunks_.push_back(static_cast<GameNode*>(::operator new(size * sizeof(GameNode))));
            nodePos_ = nodeChunks_.back();
            nodeEnd_ = nodePos_ + size;
        }
        node = nodePos_++;
        const auto chunk = static_cast<std::uint32_t>(nodeChunks_.size() - 1);
        node->self_ =
            ((chunk << kLargestNodeBits) | static_cast<std::uint32_t>(node - nodeChunks_.back())) +
            1;
    }
    const std::uint32_t number = node->self_;
    new (node) GameNode();
    node->pool_ = this;
    node->self_ = number;
    return node;
}

void NodePool::FreeValues(const PropertyRecord& property) {
    const ValueRecord* records = property.Values();
    for (std::uint32_t i = 0; i < property.count; ++i) {
        text.Free(records[i]);
    }
    if (property.count >= 2) {
        values.Free(property.many, std::bit_ceil(property.count));
    }
}

void NodePool::FreeSubtree(GameNode* top) {
    std::vector<GameNode*> pending{top};
    while (!pending.empty()) {
        GameNode* node = pending.back();
        pending.pop_back();
        for (GameNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            pending.push_back(child);
        }
        for (std::uint32_t i = 0; i < node->propertyCount_; ++i) {
            FreeValues(node->properties_[i]);
        }
        properties.Free(node->properties_,
                        node->propertyCount_ ? std::bit_ceil(node->propertyCount_) : 0);
        node->properties_ = nullptr;
        node->propertyCount_ = 0;
        node->nextSibling_ = freeNodes_;
        freeNodes_ = node->self_;
    }
}

std::uint32_t NodePool::InternName(std::u16string_view name) {
    // Few files hold more than a handful of such names; the key is built
    // only for a name not seen before in this pool.
    for (std::size_t i = 0; i < unknownNames_.size() && i < 8; ++i) {
        if (unknownNames_[i] == name) {
            return static_cast<std::uint32_t>(i);
        }
    }
    if (const auto it = unknownIndex_.find(std::u16string(name)); it != unknownIndex_.end()) {
        return it->second;
    }
    if (unknownNames_.size() >= PropertyRecord::kUnknownName) {
        throw std::bad_alloc();
    }
    const auto index = static_cast<std::uint32_t>(unknownNames_.size());
    unknownNames_.emplace_back(name);
    unknownIndex_.emplace(std::u16string(name), index);
    return index;
}

}  // namespace kalvano
