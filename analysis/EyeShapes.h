#pragma once

// Small eye spaces with stones inside, as 64-bit masks of a 5 x 5 box: the
// cell in box row dr and column dc (k = 5 * dr + dc) takes bits 48 - 2k and
// 49 - 2k; code 2 is an empty point of the shape, 3 a point with a stone.
// Each table holds every rotation and reflection of its base shapes, moved to
// the top-left corner of the box.

#include <cstdint>
#include <vector>

namespace kalvano {

// Shapes that give one eye (sorted).
const std::vector<std::uint64_t>& ShapeTableOne();
// Larger shapes that give one eye and leave their points neutral (sorted).
const std::vector<std::uint64_t>& ShapeTableTwo();

// The mask of a shape drawn as rows separated by '/', with 'o' an empty
// point, 'X' a stone and '.' a cell outside the shape; 0 when it does not fit.
std::uint64_t ShapeMask(const char* drawing);

// Mask of the cell code at (dr, dc) of the box.
constexpr std::uint64_t ShapeCell(int dr, int dc, std::uint64_t code) {
    return code << (48 - 2 * (5 * dr + dc));
}

}  // namespace kalvano
