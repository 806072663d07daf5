#pragma once

// The board's stone pictures for the cell sizes of the thumbnail's view on
// the common board sizes, shrunk from the large stone pictures at build time
// (by PrepareStones.cpp, with the same code the view shrinks them with at
// run time): decoding the two large pictures is most of a thumbnail's work
// otherwise.

#include <cstdint>

#include "image/Image.h"

namespace kalvano::tool {

struct PreparedStones {
    int cellSize;
    int side;       // SkinImages::StoneScaledSize(cellSize)
    int smallSide;  // SkinImages::StoneSmallSize(cellSize)
    // 32-bit pictures, as Image keeps them (B, G, R, A per pixel).
    const std::uint8_t* white;
    const std::uint8_t* black;
    const std::uint8_t* whiteSmall;
    const std::uint8_t* blackSmall;
};

// The prepared pictures for this cell size, or null.
const PreparedStones* FindPreparedStones(int cellSize);

// A prepared picture as an Image of side × side.
Image PreparedPicture(const std::uint8_t* pixels, int side);

}  // namespace kalvano::tool
