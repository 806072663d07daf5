#include <algorithm>

#include "resources/Strings.h"

namespace kalvano {
namespace {

// Sorted by id; the static_assert below keeps it so.
constexpr StringEntry kStrings[] = {
    {278, u"%s выиграли %i%s"},
    {296, u"Результат игры."},
};

constexpr bool StrictlyIncreasing() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i)
        if (kStrings[i - 1].id >= kStrings[i].id) return false;
    return true;
}
static_assert(StrictlyIncreasing(), "string table ids must be sorted and unique");

}  // namespace

std::u16string_view LoadString(int id) {
    auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                               [](const StringEntry& e, int key) { return e.id < key; });
    if (it == std::end(kStrings) || it->id != id) return {};
    return it->text;
}

std::span<const StringEntry> StringTable() { return kStrings; }

}  // namespace kalvano
