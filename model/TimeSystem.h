#pragma once

// The time systems of a game's clock, by the numbers the settings and the
// new-game dialog store them as.

namespace kalvano {

enum class TimeSystem : int {
    None = 0,
    Absolute = 1,  // one main time for the whole game
    ByoYomi = 2,   // main time, then periods of a fixed length, one move each
    Canadian = 3,  // main time, then a number of stones in each period
};

// The system a stored number names; an unknown number is None.
constexpr TimeSystem TimeSystemFromCode(int code) {
    return code >= 1 && code <= 3 ? static_cast<TimeSystem>(code) : TimeSystem::None;
}

}  // namespace kalvano
