#pragma once

// The settings file's text form: the registry-export format that Windows'
// registry editor writes ("Windows Registry Editor Version 5.00"), so that
// every value keeps its type and bytes exactly:
//
//   [HKEY_CURRENT_USER\Software\Kalvano\Settings]
//   "ShowCoordinates"=dword:00000001
//   "Komi"=hex:00,00,00,3f
//   "BlackName"="text"
//
// Parsing and printing only; SettingsStore does the file handling.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvano {

// Registry value types as the export format numbers them.
enum class RegType : std::uint32_t {
    None = 0,
    String = 1,  // REG_SZ: UTF-16LE text with a terminating zero
    ExpandString = 2,
    Binary = 3,  // REG_BINARY
    Dword = 4,   // REG_DWORD: 4 bytes, little-endian
    DwordBigEndian = 5,
    MultiString = 7,
    Qword = 11,
};

struct RegValue {
    std::u16string name;  // "" is the key's default value ("@" in the file)
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;
};

// Do the two texts match as registry names do (case-insensitively for Latin,
// Latin-1 and Cyrillic letters)?
bool RegNamesEqual(std::u16string_view a, std::u16string_view b);

// Finds positions in a list by registry name (compared without regard to
// case) in constant time on average, without a copy of any name: it keeps
// each name's hash and position, and asks the list for the name itself.
class RegNameIndex {
  public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void Clear();
    // Room for `count` names without growing on the way.
    void Reserve(std::size_t count);
    std::size_t Count() const { return count_; }
    // The position stored for a name equal to `name`, or kNone. nameAt(p)
    // gives the name at position p.
    template <typename NameAt>
    std::size_t Find(std::u16string_view name, const NameAt& nameAt) const {
        const std::uint32_t* slot = Slot(name, Hash(name), nameAt);
        return slot && *slot != 0 ? *slot - 1 : kNone;
    }
    // Stores `position` for `name`, replacing the position of an equal name
    // (or, with keepFirst, leaving it).
    template <typename NameAt>
    void Set(std::u16string_view name, std::size_t position, const NameAt& nameAt,
             bool keepFirst = false) {
        if (2 * (count_ + 1) > positions_.size()) Reserve(2 * count_ + 8);
        const std::uint32_t hash = Hash(name);
        std::uint32_t* slot = Slot(name, hash, nameAt);
        if (*slot == 0)
            ++count_;
        else if (keepFirst)
            return;
        *slot = static_cast<std::uint32_t>(position + 1);
        hashes_[static_cast<std::size_t>(slot - positions_.data())] = hash;
    }

  private:
    static std::uint32_t Hash(std::u16string_view name);
    // The slot holding `name`, or the empty slot where it would go (null
    // only while nothing was ever stored).
    template <typename NameAt>
    std::uint32_t* Slot(std::u16string_view name, std::uint32_t hash, const NameAt& nameAt) const {
        if (positions_.empty()) return nullptr;
        const std::size_t mask = positions_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint32_t stored = positions_[i];
            if (stored == 0 || (hashes_[i] == hash && RegNamesEqual(nameAt(stored - 1), name)))
                return const_cast<std::uint32_t*>(&positions_[i]);
        }
    }

    std::vector<std::uint32_t> positions_;  // position + 1; 0 for an empty slot
    std::vector<std::uint32_t> hashes_;
    std::size_t count_ = 0;
};

struct RegSection {
    std::u16string key;  // the text between the brackets
    // In file order, each name once. Read freely; add and remove through
    // Set and Remove, which keep the name index in step.
    std::vector<RegValue> values;

    // Names compare as the registry compares them: without regard to case.
    // Each look-up takes constant time on average.
    const RegValue* Find(std::u16string_view name) const;
    RegValue* Find(std::u16string_view name);
    // Replaces the value of that name, or appends a new one.
    void Set(RegValue value);
    // Removes the value of that name (the others move up); false when there
    // was none.
    bool Remove(std::u16string_view name);

  private:
    // Rebuilt when values changed size behind its back.
    mutable RegNameIndex index_;
    void UpdateIndex() const;
};

struct RegDocument {
    std::vector<RegSection> sections;  // in file order, each key once

    const RegSection* Find(std::u16string_view key) const;
    RegSection* Find(std::u16string_view key);
    // The section with that key, appended when missing.
    RegSection& Get(std::u16string_view key);

  private:
    mutable RegNameIndex index_;
    void UpdateIndex() const;
};

// Reads a file's bytes: UTF-16LE with a byte-order mark (what the registry
// editor saves), UTF-8 with or without a mark, or Windows-1251 when the bytes
// are not UTF-8 (old "REGEDIT4" files). Lines that cannot be read are skipped,
// one by one; a later line for the same name wins, "=-" removes a value.
// Returns nothing when the bytes are not text at all (a zero byte in an 8-bit
// file): the caller treats the whole file as damaged.
std::optional<RegDocument> ParseRegFile(std::string_view bytes);

// The document as UTF-8 text with the version line first. Names that the
// format cannot hold (a line break or a zero inside) are left out.
std::string PrintRegFile(const RegDocument& document);

// Can this value name be written to the file?
bool IsWritableRegName(std::u16string_view name);

}  // namespace kalvano
