#pragma once

// Where a thumbnail comes from in the board view: the view's size for it and
// the square of the view it is cut from. Shared by the tool's own thumbnail
// drawing and the drawing program's, so that the two cut the same square.

#include <algorithm>

#include "view/BoardLayout.h"

namespace kalvano::tool {

// A view large enough that its board covers the thumbnail, so that the
// picture is only ever made smaller: the given size, or one made larger.
inline Size ThumbnailViewSize(const BoardLayout& layout, Size size, int thumbnail) {
    const int board = layout.boardRect.Width() + layout.cellSize / 4;
    if (board >= thumbnail) return size;
    const int width = (size.width * thumbnail + board - 1) / board + 1;
    return {width, size.height * width / size.width + 1};
}

// The board and the edge stones, which reach an eighth of a cell past it,
// as a square of a picture of the given size; the coordinates and the
// status strip stay outside.
inline Rect ThumbnailSquare(const BoardLayout& layout, int width, int height) {
    const int margin = (layout.cellSize + 7) / 8;
    const Rect& board = layout.boardRect;
    const int left = std::max(board.left - margin, 0),
              top = std::max(board.top - margin, layout.statusRect.bottom);
    const int right = std::min(board.right + margin, width);
    const int bottom = std::min(board.bottom + margin, height);
    const int side = std::max(std::min(right - left, bottom - top), 0);
    return {left, top, left + side, top + side};
}

// The corner of the square left of and above the board, where the
// side-to-move dot sits and no stone reaches: it takes the colour of the
// square's top-right pixel. Empty when the square has no such corner.
inline Size ThumbnailCorner(const BoardLayout& layout, const Rect& square) {
    const int width = layout.boardRect.left - square.left,
              height = layout.boardRect.top - square.top;
    return width > 0 && height > 0 ? Size{width, height} : Size{0, 0};
}

}  // namespace kalvano::tool
