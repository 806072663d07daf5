#pragma once

// The twenty colours the board view draws with, by their index in the
// colour scheme (0x00BBGGRR values, red in the lowest byte).

#include <array>
#include <cstdint>

namespace kalvano {

enum class Clr : int {
    Statusbar = 0,
    N = 1,
    White = 2,
    Black = 3,
    Clock = 4,
    Backgrnd = 5,
    Coordnt = 6,
    Board = 7,
    Grid = 8,
    Hosi = 9,
    Move = 10,
    Variant = 11,
    MWhite = 12,
    MBlack = 13,
    LWhite = 14,
    LBlack = 15,
    SysMsg = 16,
    Comment = 17,
    LTBckgrnd = 18,
    LTree = 19,
};

using ColorValues = std::array<std::uint32_t, 20>;

inline constexpr ColorValues kDefaultColors = {
    0x00660000, 0x00CEAFAF, 0x00FFFFFF, 0x0000FFFF, 0x00CEAFAF, 0x00FFFFFF, 0x00666666,
    0x0004A0F4, 0x00084860, 0x00000000, 0x000000FF, 0x0000FF00, 0x00FFBBBB, 0x00660000,
    0x00FFFFFF, 0x00000000, 0x00FF0000, 0x00000000, 0x00C0C0C0, 0x00000000,
};

inline std::uint32_t ColorOf(const ColorValues& colors, Clr which) { return colors[static_cast<int>(which)]; }

}  // namespace kalvano
