#pragma once

#include <cstdint>

namespace kalvano {

// The colour of a stone, of a move and of the side to move. The numbers are
// the ones stored in the board grids and compared everywhere.
enum class StoneColor : std::int32_t {
    Empty = 0,
    White = 1,
    Black = 2,
};

// White for Black and Black for anything else (Empty included).
constexpr StoneColor Opposite(StoneColor colour) {
    return colour == StoneColor::White ? StoneColor::Black : StoneColor::White;
}

// The grid code of a colour (0, 1 or 2).
constexpr std::int32_t Code(StoneColor colour) {
    return static_cast<std::int32_t>(colour);
}

// A board point: row and column counted from 0 at the top-left corner, row
// growing downwards. The pass is (-1, -1).
struct Point {
    std::int32_t row = -1;
    std::int32_t col = -1;

    constexpr bool IsPass() const { return row == -1 && col == -1; }
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

inline constexpr Point kPass{-1, -1};

}  // namespace kalvano
