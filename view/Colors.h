#pragma once

// The twenty colours the board view draws with, by their index in the
// colour scheme (ColorScheme::Index; 0x00BBGGRR values, red in the lowest
// byte).

#include <array>
#include <cstdint>

#include "settings/ColorScheme.h"

namespace kalvano {

using ColorValues = std::array<std::uint32_t, 20>;

// The scheme's defaults, taken from the settings' own table so that the two
// can never disagree.
inline const ColorValues kDefaultColors = [] {
    const ColorScheme scheme;
    ColorValues values{};
    for (int i = 0; i < ColorScheme::kCount; ++i) values[i] = scheme[i];
    return values;
}();

inline std::uint32_t ColorOf(const ColorValues& colors, ColorScheme::Index which) {
    return colors[static_cast<int>(which)];
}

}  // namespace kalvano
