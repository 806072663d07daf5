#pragma once

#include <cstdint>

#include "image/Image.h"
#include "view/BoardRenderer.h"

namespace kalvano::test {

// A QGuiApplication for text drawing, made once per test program.
void EnsureGuiApp();

// An opaque square picture of one colour, standing in for the artwork so
// that pixel checks do not depend on it.
Image SolidPicture(int width, int height, std::uint32_t colour);

// A renderer laid out for a client size and board, with solid stand-in
// pictures: stones filling their 1.25-cell picture, a solid star point.
BoardRenderer MakeRenderer(int width, int height, int lines);
// The same pictures again after a layout change.
void UseSolidPictures(BoardRenderer& renderer);

inline constexpr std::uint32_t kStandInBlack = 0x00101010;
inline constexpr std::uint32_t kStandInWhite = 0x00F0F0F0;
inline constexpr std::uint32_t kStandInStar = 0x00000080;

}  // namespace kalvano::test
