#include <gtest/gtest.h>

#include "app/SplashFade.h"

namespace kalvano {
namespace {

// One pixel (B, G, R, A), faded through all fifteen frames.
std::vector<std::uint8_t> Fade(std::vector<std::uint8_t> background,
                               const std::vector<std::uint8_t>& target) {
    const std::vector<std::uint8_t> steps = SplashFadeSteps(target, background);
    for (int frame = 0; frame < kSplashFadeFrames; ++frame) SplashFadeAdvance(background, steps);
    return background;
}

TEST(SplashFade, OvershootsUndershootsAndFadesDownwards) {
    // A difference of 3: step 1, 15 frames overshoot by 12.
    EXPECT_EQ(Fade({100, 100, 100, 255}, {103, 103, 103, 255}),
              (std::vector<std::uint8_t>{115, 115, 115, 255}));
    // 160: step 10, stops 10 short.
    EXPECT_EQ(Fade({0, 0, 0, 0}, {160, 160, 160, 0}),
              (std::vector<std::uint8_t>{150, 150, 150, 0}));
    // Darker target: the step wraps and the byte goes down: (-100 + 13) >> 4 = -6.
    EXPECT_EQ(Fade({200, 200, 200, 0}, {100, 100, 100, 0}),
              (std::vector<std::uint8_t>{110, 110, 110, 0}));
}

}  // namespace
}  // namespace kalvano
