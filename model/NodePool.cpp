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
bool BlockArena<T>::Extend(T* block, std::uint32_t capacity, std::uint32_t newCapacity) {
    if (block + capacity != pos_ ||
        static_cast<std::size_t>(end_ - pos_) < newCapacity - capacity) {
        return false;
    }
    pos_ += newCapacity - capacity;
    return true;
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

template class BlockArena<ValueRecord>;

template <typename T>
IndexedArena<T>::IndexedArena(const T* fixedSlot, std::size_t firstChunk)
    : slots_{const_cast<T*>(fixedSlot)}, nextChunk_(std::max<std::size_t>(firstChunk, 16)) {}

template <typename T>
std::uint32_t IndexedArena<T>::Allocate(std::uint32_t n) {
    const int c = ClassServing(n);
    if (free_[c] != 0) {
        const std::uint32_t offset = free_[c];
        std::memcpy(&free_[c], static_cast<void*>(At(offset)), sizeof(std::uint32_t));
        return offset;
    }
    if (end_ - pos_ < n) {
        AddChunk(n);
    }
    const auto offset = static_cast<std::uint32_t>(pos_);
    pos_ += n;
    return offset;
}

template <typename T>
void IndexedArena<T>::Free(std::uint32_t offset, std::uint32_t n) {
    if (n < kLinkUnits || offset < kSlotSize) {
        return;
    }
    const int c = ClassHolding(n);
    std::memcpy(static_cast<void*>(At(offset)), &free_[c], sizeof(std::uint32_t));
    free_[c] = offset;
}

template <typename T>
void IndexedArena<T>::Recycle(std::uint64_t from, std::uint64_t size) {
    // The unused end of a chunk is split into power-of-two runs for the
    // free lists rather than lost.
    while (size >= kLinkUnits) {
        const std::uint64_t piece = std::bit_floor(size);
        Free(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(piece));
        from += piece;
        size -= piece;
    }
}

template <typename T>
void IndexedArena<T>::AddChunk(std::size_t atLeast) {
    Recycle(pos_, end_ - pos_);
    std::size_t size = std::max(nextChunk_, atLeast);
    if (size < kSlotSize) {
        // Chunks grow to a slot or 256 KiB, whichever is less: the unused
        // end of the last one is memory the read holds for nothing.
        constexpr std::size_t kLargest = std::min<std::size_t>(kSlotSize, (256 << 10) / sizeof(T));
        nextChunk_ = std::min<std::size_t>(nextChunk_ * 2, kLargest);
    } else {
        size = (size + kSlotMask) & ~static_cast<std::size_t>(kSlotMask);
    }
    const std::size_t slots = (size + kSlotMask) >> kSlotBits;
    if (slots_.size() + slots > (std::size_t(1) << (32 - kSlotBits))) {
        throw std::bad_alloc();
    }
    chunks_.push_back(std::make_unique_for_overwrite<T[]>(size));
    T* base = chunks_.back().get();
    pos_ = static_cast<std::uint64_t>(slots_.size()) << kSlotBits;
    end_ = pos_ + size;
    for (std::size_t i = 0; i < slots; ++i) {
        slots_.push_back(base + (i << kSlotBits));
    }
}

template class IndexedArena<char16_t>;
template class IndexedArena<PropertyRecord>;

namespace {

// Letters a-z, then A-Z, as the point letters of SGF run.
int LetterIndex(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - u'a';
    if (c >= u'A' && c <= u'Z') return c - u'A' + 26;
    return -1;
}

constexpr int kLetters = 52;

// Every pair of letters, two characters each, in LetterIndex order.
const char16_t* PairTable() {
    static const auto table = [] {
        auto pairs = std::make_unique<char16_t[]>(kLetters * kLetters * 2);
        auto letter = [](int i) {
            return static_cast<char16_t>(i < 26 ? u'a' + i : u'A' + (i - 26));
        };
        for (int first = 0; first < kLetters; ++first) {
            for (int second = 0; second < kLetters; ++second) {
                pairs[(first * kLetters + second) * 2] = letter(first);
                pairs[(first * kLetters + second) * 2 + 1] = letter(second);
            }
        }
        return pairs;
    }();
    return table.get();
}

}  // namespace

TextArena::TextArena() : TextArena(256) {}

TextArena::TextArena(std::size_t firstChunk) : arena_(PairTable(), firstChunk) {}

ValueRecord TextArena::FixedPair(std::u16string_view text) {
    if (text.size() != 2) return {};
    const int first = LetterIndex(text[0]);
    const int second = LetterIndex(text[1]);
    if (first < 0 || second < 0) return {};
    return {static_cast<std::uint32_t>((first * kLetters + second) * 2), 2};
}

ValueRecord TextArena::Store(std::u16string_view text) {
    if (text.empty()) {
        return {};
    }
    if (text.size() > 0xFFFF'FFFFu) {
        throw std::bad_alloc();
    }
    if (const ValueRecord pair = FixedPair(text); pair.length != 0) {
        return pair;
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    const std::uint32_t offset = arena_.Allocate(length);
    std::memcpy(arena_.At(offset), text.data(), text.size() * sizeof(char16_t));
    return {offset, length};
}

void TextArena::Free(ValueRecord value) {
    if (value.length != 0) {
        arena_.Free(value.offset, value.length);
    }
}

namespace {

void FreePages(void* p) {
    ::operator delete(p, std::align_val_t(NodePool::kPageBytes));
}

// Huge pages (madvise) were tried for large files: fewer faults, but the
// kernel's work to find and clear 2 MiB pages made a read take anywhere
// from half to twice as long. Plain pages cost the same every time.
constexpr std::size_t kLargestSlabPages = 256;

}  // namespace

NodePool::NodePool(std::size_t sizeHint, std::size_t nodeHint)
    : properties(nullptr, std::clamp<std::size_t>(sizeHint / 128, 16, 4096)),
      values(std::clamp<std::size_t>(sizeHint / 128, 8, 64)),
      text(std::clamp<std::size_t>(sizeHint / 16, 64, 16384)),
      // Without a count of the nodes, moves take some seven bytes each.
      expectedPages_((nodeHint ? nodeHint : sizeHint / 7) / kNodesPerPage + 1),
      nextSlabPages_(std::clamp<std::size_t>(expectedPages_, 1, kLargestSlabPages)) {}

NodePool::~NodePool() = default;

void NodePool::AddSlab() {
    const std::size_t pages = nextSlabPages_;
    void* memory = ::operator new(pages* kPageBytes, std::align_val_t(kPageBytes));
    slabs_.emplace_back(static_cast<char*>(memory), FreePages);
    slabPos_ = static_cast<char*>(memory);
    slabEnd_ = slabPos_ + pages * kPageBytes;
    // The rest of what was expected, then a quarter of the pages so far: a
    // pool stays close to the size it needs.
    const std::size_t sofar = pages_.size() + pages;
    nextSlabPages_ = std::clamp<std::size_t>(
        sofar < expectedPages_ ? expectedPages_ - sofar : sofar / 4, 1, kLargestSlabPages);
}

GameNode* NodePool::NewNodeSlow() {
    if (freeNodes_ != 0) {
        GameNode* node = NodeAt(freeNodes_);
        freeNodes_ = node->nextSibling_;
        new (node) GameNode();
        node->ClearFlags();
        return node;
    }
    if (pages_.size() >= (std::size_t(1) << (32 - kPageBits)) - 1) {
        throw std::bad_alloc();
    }
    if (slabPos_ == slabEnd_) {
        AddSlab();
    }
    char* page = slabPos_;
    slabPos_ += kPageBytes;
    Page* head = new (page) Page{};
    head->pool = this;
    head->base = static_cast<std::uint32_t>(pages_.size()) << kPageBits;
    pages_.push_back(page);
    nodePos_ = reinterpret_cast<GameNode*>(page + sizeof(Page));
    nodeEnd_ = nodePos_ + kNodesPerPage;
    return new (nodePos_++) GameNode();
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
    NoteTreeChange();
    std::vector<GameNode*> pending{top};
    while (!pending.empty()) {
        GameNode* node = pending.back();
        pending.pop_back();
        for (GameNode* child = node->FirstChild(); child; child = child->NextSibling()) {
            pending.push_back(child);
        }
        node->FreeProperties();
        node->SetFlag(GameNode::kModified, false);
        if (node->Flag(GameNode::kSelectsOther)) {
            selections_.erase(node->Number());
        }
        node->nextSibling_ = freeNodes_;
        freeNodes_ = node->Number();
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
