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
    T* Allocate(std::uint32_t capacity);
    void Free(T* block, std::uint32_t capacity);

  private:
    void AddChunk(std::size_t atLeast);
    void Recycle(T* from, std::size_t size);

    static constexpr std::size_t kFirstChunk = 64;
    static constexpr std::size_t kLargestChunk = 16384;
    std::vector<std::unique_ptr<T[]>> chunks_;
    T* pos_ = nullptr;
    T* end_ = nullptr;
    std::size_t nextChunk_ = kFirstChunk;
    std::array<T*, 33> free_{};
};

// Text of values, addressed by 32-bit offsets: the offset space is cut in
// slots of 64 Ki characters, each naming where its characters live, so that
// the storage can grow in chunks that never move while a value stays one
// contiguous run (a value longer than a slot takes several slots of one
// chunk).
class TextArena {
  public:
    ValueRecord Store(std::u16string_view text);
    void Free(ValueRecord value);
    std::u16string_view Text(ValueRecord value) const {
        if (value.length == 0) {
            return {};
        }
        return {slots_[value.offset >> kSlotBits] + (value.offset & kSlotMask), value.length};
    }

  private:
    void AddChunk(std::size_t atLeast);
    void Recycle(std::uint64_t from, std::uint64_t size);
    char16_t* At(std::uint32_t offset) {
        return slots_[offset >> kSlotBits] + (offset & kSlotMask);
    }

    static constexpr std::uint32_t kSlotBits = 16;
    static constexpr std::uint32_t kSlotSize = 1u << kSlotBits;
    static constexpr std::uint32_t kSlotMask = kSlotSize - 1;
    static constexpr std::size_t kFirstChunk = 256;
    std::vector<char16_t*> slots_;
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    std::uint64_t pos_ = 0;
    std::uint64_t end_ = 0;
    std::size_t nextChunk_ = kFirstChunk;
    std::array<std::uint32_t, 33>
        free_{};  // offset + 1 of the first free run of each size class, 0 for none
};

// The storage of one or more game trees: their nodes, properties, values
// and texts. Nodes are 48-byte records linked by 32-bit numbers; a freed
// subtree's nodes and blocks are reused by later ones, and everything goes
// at once when the last handle on the pool goes. One pool serves one thread
// at a time.
class NodePool {
  public:
    static NodePool* Create() { return new NodePool(); }
    void Retain() { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    bool Shared() const { return references_.load(std::memory_order_acquire) > 1; }

    // Node numbers start at 1; 0 is "none". Number - 1 is the chunk's index
    // times the largest chunk's size plus the place in the chunk, so the
    // first, smaller chunks leave numbers unused, not memory.
    inline GameNode* NodeAt(std::uint32_t number) const;

    // A new empty detached node.
    GameNode* NewNode();

    // Frees node and everything below it (not its siblings); it must be
    // unlinked already.
    void FreeSubtree(GameNode* node);

    // Frees the values of a property record (its text and value block).
    void FreeValues(const PropertyRecord& property);

    // The identifier number of a name the catalogue lacks.
    std::uint32_t InternName(std::u16string_view name);
    std::u16string_view UnknownName(std::uint32_t index) const { return unknownNames_[index]; }

    BlockArena<PropertyRecord> properties;
    BlockArena<ValueRecord> values;
    TextArena text;

  private:
    NodePool() = default;
    ~NodePool();

    static constexpr std::uint32_t kFirstNodeBits = 6;  // the first chunk holds 64 nodes
    static constexpr std::uint32_t kGrowingChunks = 7;  // each twice the one before
    static constexpr std::uint32_t kLargestNodeBits =
        kFirstNodeBits + kGrowingChunks;  // then 8192 each

    std::atomic<std::int32_t> references_{1};
    std::vector<GameNode*> nodeChunks_;
    GameNode* nodePos_ = nullptr;  // the next unused node of the last chunk
    GameNode* nodeEnd_ = nullptr;
    std::uint32_t freeNodes_ = 0;  // first freed node, linked through its next-sibling number
    std::vector<std::u16string> unknownNames_;
    std::unordered_map<std::u16string, std::uint32_t> unknownIndex_;
};

}  // namespace kalvano
