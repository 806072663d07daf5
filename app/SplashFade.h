#pragma once

// The splash picture's fade-in over what the screen showed beneath it:
// fifteen frames, each adding a per-byte step of (target − background + 13)
// >> 4 to the background, modulo 256. The last frame need not reach the
// target exactly; the window's next paint shows the target itself.

#include <cstdint>
#include <span>
#include <vector>

namespace kalvano {

inline constexpr int kSplashFadeFrames = 15;

// Steps for every blue, green and red byte of two BGRA images of one size
// (alpha bytes get step 0).
std::vector<std::uint8_t> SplashFadeSteps(std::span<const std::uint8_t> target,
                                          std::span<const std::uint8_t> background);
// One frame: background += steps, byte by byte, wrapping.
void SplashFadeAdvance(std::span<std::uint8_t> background, std::span<const std::uint8_t> steps);

}  // namespace kalvano
