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

struct RegSection {
    std::u16string key;            // the text between the brackets
    std::vector<RegValue> values;  // in file order, each name once

    // Names compare as the registry compares them: without regard to case.
    const RegValue* Find(std::u16string_view name) const;
    RegValue* Find(std::u16string_view name);
    // Replaces the value of that name, or appends a new one.
    void Set(RegValue value);
};

struct RegDocument {
    std::vector<RegSection> sections;  // in file order, each key once

    const RegSection* Find(std::u16string_view key) const;
    RegSection* Find(std::u16string_view key);
    // The section with that key, appended when missing.
    RegSection& Get(std::u16string_view key);
};

// Do the two texts match as registry names do (case-insensitively for Latin,
// Latin-1 and Cyrillic letters)?
bool RegNamesEqual(std::u16string_view a, std::u16string_view b);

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
