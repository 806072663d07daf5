#pragma once

// The string table: every user-visible text, looked up by its number.

#include <span>
#include <string_view>

namespace kalvano {

// The text with this id, or an empty text when the table has no such id.
// The view points into static storage and stays valid for the program's life.
std::u16string_view LoadString(int id);

// One row of the table; the rows are sorted by id, each id once.
struct StringEntry {
    int id;
    std::u16string_view text;
};
std::span<const StringEntry> StringTable();

}  // namespace kalvano
