#pragma once

// The twenty colours the board view draws with, by their index in the
// colour scheme (0x00BBGGRR values, red in the lowest byte), named as the
// settings store names them (clrStatusbar is Clr::Statusbar).

#include <array>
#include <cstdint>

#include "settings/ColorScheme.h"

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

// The scheme's defaults, taken from the settings' own table so that the two
// can never disagree.
inline const ColorValues kDefaultColors = [] {
    const ColorScheme scheme;
    ColorValues values{};
    for (int i = 0; i < ColorScheme::kCount; ++i) values[i] = scheme[i];
    return values;
}();

inline std::uint32_t ColorOf(const ColorValues& colors, Clr which) {
    return colors[static_cast<int>(which)];
}

}  // namespace kalvano
