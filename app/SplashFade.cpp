/*
 * Fades one image into another in equal byte steps, computed once and then added to the same
 * background buffer on each frame.
 */
#include "app/SplashFade.h"

namespace kalvano {

std::vector<std::uint8_t> SplashFadeSteps(std::span<const std::uint8_t> target,
                                          std::span<const std::uint8_t> background) {
    std::vector<std::uint8_t> steps(target.size(), 0);
    for (std::size_t i = 0; i < target.size() && i < background.size(); ++i) {
        // Alpha keeps its zero step.
        if (i % 4 == 3) continue;
        // From 200 down to 100: -87 >> 4 is -6, stored as 250.
        const int difference = static_cast<int>(target[i]) - static_cast<int>(background[i]) + 13;
        // Arithmetic shift; a negative step is stored wrapped, so adding it
        // fades downwards.
        steps[i] = static_cast<std::uint8_t>(difference >> 4);
    }
    return steps;
}

void SplashFadeAdvance(std::span<std::uint8_t> background, std::span<const std::uint8_t> steps) {
    // Adding 250 to 200 wraps to 194, six lower.
    for (std::size_t i = 0; i < background.size() && i < steps.size(); ++i)
        background[i] = static_cast<std::uint8_t>(background[i] + steps[i]);
}

}  // namespace kalvano
