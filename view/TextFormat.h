#pragma once

// Fills the string table's printf-style patterns (%i, %s, %C, %02i, %03i)
// without the C library, so no locale can change a digit.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kalvano {

using TextArg = std::variant<long long, std::u16string, char16_t>;

std::u16string FormatText(std::u16string_view pattern, const std::vector<TextArg>& args);
// "%i" of a number; width pads with zeros ("%02i").
std::u16string IntText(long long value, int width = 0);

}  // namespace kalvano
