#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/StoneColor.h"

namespace kalvano {

// The SGF letter of a line index: 'a'..'z' for 0..25, 'A'..'Z' for 26..51
// (SGF's way to reach 52 lines). Index outside 0..51 gives '?'.
char16_t SgfLetter(std::int32_t index);

// The line index of an SGF letter, or -1 for any other character.
std::int32_t SgfLetterIndex(char16_t letter);

// The two-letter SGF text of an on-board point, column first ("da" for row
// 0, column 3). The pass gives an empty text.
std::u16string SgfPointText(std::int32_t row, std::int32_t col);
inline std::u16string SgfPointText(Point p) {
    return SgfPointText(p.row, p.col);
}

// The point named by the first two letters of an SGF value (what follows
// them, such as a label's ":A", is ignored). Empty when the value is shorter,
// a letter is not an SGF letter, or the point lies outside a board of
// boardSize lines.
std::optional<Point> ParseSgfPoint(std::u16string_view value, std::int32_t boardSize);

// A value of a point list (AB, AW, AE, markup, territory): as
// ParseSgfPoint, but a value holding ":" names no point. The reader expands
// every well-formed range; what is left ("aa:", a corner off the board)
// plays nothing.
std::optional<Point> ParseSgfListPoint(std::u16string_view value, std::int32_t boardSize);

// A B or W value as a move: the empty value is the pass, and so is "tt" on
// boards of up to 19 lines (the older form); otherwise as ParseSgfPoint.
std::optional<Point> ParseSgfMove(std::u16string_view value, std::int32_t boardSize);

}  // namespace kalvano
