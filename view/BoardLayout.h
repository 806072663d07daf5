#pragma once

// How the board view's client area is divided: the status strip, the board
// with its coordinate margins, the information area and the tree strip, the
// cell size, and the pixel-to-point mapping.

#include <optional>

#include "image/Geometry.h"
#include "model/StoneColor.h"

namespace kalvano {

struct BoardLayout {
    // Device pixels per layout pixel: 2 on a screen of twice the density,
    // where every fixed size below (strips, margins, text lines) doubles and
    // the cells fill what is left, as on any other screen.
    int unit = 1;
    int cellSize = 0;   // distance between grid lines; a point owns a cell this size
    int boardSize = 0;  // lines
    Rect client;
    Rect boardRect;      // size × size cells
    Rect boardAreaRect;  // from under the status strip to the board's bottom, full width
    Rect statusRect;     // the 16-pixel status strip
    Rect infoLineRect;   // one text line under the board
    Rect lowerArea;      // everything under the board
    Rect treeRect;       // the game-tree strip at the bottom (overlaps lowerArea)
};

// The layout for a client rectangle and a board of n lines, with the fixed
// sizes times unit (below 1 taken as 1). A client too small for the board
// still gets cells of one pixel, so that nothing divides by zero; n below 1
// is taken as 1.
BoardLayout ComputeBoardLayout(const Rect& client, int n, int unit = 1);

// The board point under a pixel, or none off the board (the right and
// bottom edges of boardRect are off it).
std::optional<Point> PointAt(const BoardLayout& layout, int x, int y);

// Hit regions of the pointer; statusShowsGame decides whether the status
// text starts after the move-number corner.
bool InStatusRows(const BoardLayout& layout, int y);
bool InCloseButton(const BoardLayout& layout, int x, int y);
bool InMinimizeButton(const BoardLayout& layout, int x, int y);
bool InStatusText(const BoardLayout& layout, int x, int y, bool statusShowsGame);
bool InMoveNumberCorner(const BoardLayout& layout, int x, int y, bool statusShowsGame);
bool InSideToMoveSquare(const BoardLayout& layout, int x, int y);
bool InCommentArea(const BoardLayout& layout, int x, int y, bool treeShown);

}  // namespace kalvano
