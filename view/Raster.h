#pragma once

// Direct RGB565 drawing into the view's 16-bit surface, with the pixel
// rules the board drawing relies on: a line includes its first point and
// excludes its last; an ellipse outline stays inside its box with the box's
// right and bottom edges excluded. Everything is clipped to the surface.

#include <cstdint>

#include "image/Image.h"

namespace kalvano::raster {

void SetPixel(Image& surface, int x, int y, std::uint16_t pixel);
std::uint16_t GetPixel(const Image& surface, int x, int y);
void HorizontalLine(Image& surface, int x0, int x1, int y, std::uint16_t pixel);  // x0 ≤ x < x1
void VerticalLine(Image& surface, int x, int y0, int y1, std::uint16_t pixel);    // y0 ≤ y < y1
// From (x0, y0) towards (x1, y1), the last point not drawn.
void Line(Image& surface, int x0, int y0, int x1, int y1, std::uint16_t pixel);
// The outline of the ellipse inside left ≤ x < right, top ≤ y < bottom.
void EllipseOutline(Image& surface, int left, int top, int right, int bottom, std::uint16_t pixel);
// A glyph of rows bytes; bits 7..3 of each byte are its five pixels, each
// drawn as a square of scale × scale.
void Glyph(Image& surface, int x, int y, const std::uint8_t* rows, int rowCount,
           std::uint16_t pixel, int scale = 1);

}  // namespace kalvano::raster
