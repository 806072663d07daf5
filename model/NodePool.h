#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kalvano {

class GameNode;

// Changes to game trees made by this thread (a tree is changed by one
// thread at a time): every change of a node's properties, children,
// selection or flags counts, so that equal counts mean nothing changed in
// between, without a walk. (The initial-exec model keeps the count a plain
// memory access in the libraries, which are built position-independent.)
inline thread_local std::uint64_t tTreeChanges __attribute__((tls_model("initial-exec"))) = 0;
inline void NoteTreeChange() {
    ++tTreeChanges;
}
inline std::uint64_t TreeChangesOnThisThread() {
    return tTreeChanges;
}

// Where one value's text lies in its pool's text storage.
struct ValueRecord {
    std::uint32_t offset;
    std::uint32_t length;
};

// One property of a node: its identifier (a PropertyId, or kUnknownName
// plus an index into the pool's table of identifiers the catalogue lacks)
// and its values, held in the record itself while there is one.
struct PropertyRecord {
    static constexpr std::uint32_t kUnknownName = 0x8000'0000u;

    // Left uninitialised in fresh chunks; AppendRecord sets every field.
    std::uint32_t name;
    std::uint32_t count;
    union {
        ValueRecord one;    // count <= 1
        ValueRecord* many;  // count >= 2; room for std::bit_ceil(count) records
    };

    const ValueRecord* Values() const { return count <= 1 ? &one : many; }
};

// Blocks of trivially copyable records, cut from chunks that never move and
// handed out in power-of-two sizes; a freed block waits on the free list of
// its size for the next request of that size.
template <typename T>
class BlockArena {
    static_assert(sizeof(T) >= sizeof(T*));

  public:
    explicit BlockArena(std::size_t firstChunk = 64) : nextChunk_(firstChunk) {}
    T* Allocate(std::uint32_t capacity);
    void Free(T* block, std::uint32_t capacity);
    // Grows the block last handed out in place, when the chunk has room:
    // false leaves it as it was.
    bool Extend(T* block, std::uint32_t capacity, std::uint32_t newCapacity);

  private:
    void AddChunk(std::size_t atLeast);
    void Recycle(T* from, std::size_t size);

    static constexpr std::size_t kLargestChunk = 16384;
    std::vector<std::unique_ptr<T[]>> chunks_;
    T* pos_ = nullptr;
    T* end_ = nullptr;
    std::size_t nextChunk_;
    std::array<T*, 33> free_{};
};

// Runs of trivially copyable units addressed by 32-bit offsets: the offset
// space is cut in slots of 64 Ki units, each naming where its units live, so
// that the storage can grow in chunks that never move while a run stays
// contiguous (a run longer than a slot takes several slots of one chunk).
// Freed runs wait on a free list of their power-of-two size class. Slot 0 is
// not allocated from: it may name fixed storage shared by every arena (see
// TextArena), and offset 0 then means "none".
template <typename T>
class IndexedArena {
  public:
    explicit IndexedArena(const T* fixedSlot = nullptr, std::size_t firstChunk = 256);

    // A run of n units (n >= 1).
    std::uint32_t Allocate(std::uint32_t n);
    // Gives a run back; runs in slot 0, and runs too short to hold the free
    // list's link, are left alone.
    void Free(std::uint32_t offset, std::uint32_t n);
    // Grows the run last handed out in place, when its chunk has room (as
    // while a node is read, its block is the newest): false leaves it as it
    // was.
    bool Extend(std::uint32_t offset, std::uint32_t n, std::uint32_t newN) {
        if (offset + static_cast<std::uint64_t>(n) != pos_ || end_ - pos_ < newN - n) {
            return false;
        }
        pos_ += newN - n;
        return true;
    }

    T* At(std::uint32_t offset) { return slots_[offset >> kSlotBits] + (offset & kSlotMask); }
    const T* At(std::uint32_t offset) const {
        return slots_[offset >> kSlotBits] + (offset & kSlotMask);
    }

  private:
    void AddChunk(std::size_t atLeast);
    void Recycle(std::uint64_t from, std::uint64_t size);

    static constexpr std::uint32_t kSlotBits = 16;
    static constexpr std::uint32_t kSlotSize = 1u << kSlotBits;
    static constexpr std::uint32_t kSlotMask = kSlotSize - 1;
    // Units a free run needs to hold the link of its list.
    static constexpr std::uint32_t kLinkUnits = (sizeof(std::uint32_t) + sizeof(T) - 1) / sizeof(T);
    std::vector<T*> slots_;
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::uint64_t pos_ = kSlotSize;
    std::uint64_t end_ = kSlotSize;
    std::size_t nextChunk_;
    std::array<std::uint32_t, 33>
        free_{};  // offset of the first free run of each class, 0 for none
};

// Text of values. Two-letter values (the points of moves and of setup and
// mark lists, nearly all values in real records) are not stored at all:
// they are views into one fixed table of every pair of letters that all
// arenas share as their slot 0.
class TextArena {
  public:
    TextArena();
    explicit TextArena(std::size_t firstChunk);

    ValueRecord Store(std::u16string_view text);
    void Free(ValueRecord value);
    std::u16string_view Text(ValueRecord value) const {
        if (value.length == 0) {
            return {};
        }
        return {arena_.At(value.offset), value.length};
    }

    // The fixed record of a pair of ASCII letters, or length 0 when text is
    // not such a pair.
    static ValueRecord FixedPair(std::u16string_view text);

  private:
    IndexedArena<char16_t> arena_;
};

// The storage of one or more game trees: their nodes, properties, values
// and texts. Nodes are 20-byte records linked by 32-bit numbers, 48 to a
// 1 KiB page whose head names the pool and holds the nodes' flags, so that a
// node finds its pool and its own number from its address. A node whose only
// property is a move of two letters (or a pass) keeps it in the node itself.
// A freed subtree's nodes and blocks are reused by later ones, and
// everything goes at once when the last handle on the pool goes. One pool
// serves one thread at a time.
class NodePool {
  public:
    // sizeHint: the bytes of the file the pool is for, if known, and
    // nodeHint about how many nodes it holds, so that the first slabs fit
    // it (0: small ones that grow).
    static NodePool* Create(std::size_t sizeHint = 0, std::size_t nodeHint = 0) {
        return new NodePool(sizeHint, nodeHint);
    }
    void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    bool Shared() const { return references_.load(std::memory_order_acquire) > 1; }

    // Node numbers start at 1; 0 is "none". Number - 1 is the page's index
    // times 64 plus the place in the page, so that the page is found by a
    // shift; the places from 48 up stay unused.
    inline GameNode* NodeAt(std::uint32_t number) const;

    // A new empty detached node.
    inline GameNode* NewNode();

    // Frees node and everything below it (not its siblings); it must be
    // unlinked already.
    void FreeSubtree(GameNode* node);

    // Frees the values of a property record (its text and value block).
    void FreeValues(const PropertyRecord& property);

    // The identifier number of a name the catalogue lacks.
    std::uint32_t InternName(std::u16string_view name);
    std::u16string_view UnknownName(std::uint32_t index) const { return unknownNames_[index]; }

    // How many of the pool's nodes are marked modified.
    std::int64_t modifiedNodes = 0;

    // Blocks of property records: one head unit whose `count` is the number
    // of records, then room for them.
    IndexedArena<PropertyRecord> properties;
    BlockArena<ValueRecord> values;
    TextArena text;

    static constexpr std::size_t kPageBytes = 1024;
    static constexpr std::uint32_t kPageBits = 6;
    // The head of every node page.
    struct Page {
        NodePool* pool;
        std::uint32_t base;  // the number of the page's first place, minus 1
        std::uint32_t unused;
        // Per node: its parent's first child, has a move, modified, selects
        // a child other than its first.
        std::uint64_t flags[4][1];
    };
    static constexpr std::size_t kNodesPerPage = (kPageBytes - sizeof(Page)) / 20;

  private:
    NodePool(std::size_t sizeHint, std::size_t nodeHint);
    ~NodePool();
    void AddSlab();
    // NewNode when the last page is full or a freed node waits for reuse.
    GameNode* NewNodeSlow();

    std::atomic<std::int32_t> references_{1};
    std::vector<char*> pages_;                                   // every node page, in number order
    std::vector<std::unique_ptr<char, void (*)(void*)>> slabs_;  // what the pages are cut from
    std::size_t expectedPages_;
    std::size_t nextSlabPages_;
    char* slabPos_ = nullptr;  // the next unused page of the last slab
    char* slabEnd_ = nullptr;
    GameNode* nodePos_ = nullptr;  // the next unused place of the last page
    GameNode* nodeEnd_ = nullptr;
    std::uint32_t freeNodes_ = 0;  // first freed node, linked through its next-sibling number
    std::vector<std::u16string> unknownNames_;
    std::unordered_map<std::u16string, std::uint32_t> unknownIndex_;
    // The selected child of every node that selects one other than its
    // first (few do), by node number.
    std::unordered_map<std::uint32_t, std::uint32_t> selections_;
    friend class GameNode;
};

}  // namespace kalvano
