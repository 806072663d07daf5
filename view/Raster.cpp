/*
 * Writes 16-bit pixels straight into a surface stored row after row, with pixel (x, y) at index x
 * + y * width. The horizontal and vertical lines clip their range once and then write unchecked,
 * while slanted lines, ellipse curves and glyphs send each point through SetPixel, which drops
 * those outside. A surface without 16-bit pixels is left alone.
 */
#include "view/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvano::raster {

void SetPixel(Image& surface, int x, int y, std::uint16_t pixel) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height || !surface.pixels16) return;
    surface.pixels16[x + y * surface.width] = pixel;
}

std::uint16_t GetPixel(const Image& surface, int x, int y) {
    // Outside the surface the result is 0, which a caller can't tell from a black pixel.
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height || !surface.pixels16) return 0;
    return surface.pixels16[x + y * surface.width];
}

void HorizontalLine(Image& surface, int x0, int x1, int y, std::uint16_t pixel) {
    if (y < 0 || y >= surface.height || !surface.pixels16) return;
    // Clipping may leave x0 at or beyond x1, and then the loop draws nothing.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface.width);
    std::uint16_t* row = surface.pixels16.get() + y * surface.width;
    for (int x = x0; x < x1; ++x) row[x] = pixel;
}

void VerticalLine(Image& surface, int x, int y0, int y1, std::uint16_t pixel) {
    if (x < 0 || x >= surface.width || !surface.pixels16) return;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, surface.height);
    for (int y = y0; y < y1; ++y) surface.pixels16[x + y * surface.width] = pixel;
}

// Bresenham's algorithm: error tells which axis steps next. From (0, 0) to (3, 1) it draws (0, 0),
// (1, 0) and (2, 1). Equal end points draw nothing.
void Line(Image& surface, int x0, int y0, int x1, int y1, std::uint16_t pixel) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        SetPixel(surface, x, y, pixel);
        // Taken once, before either step changes error, so that both tests judge the same point
        // and a diagonal step can move both axes.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void EllipseOutline(Image& surface, int left, int top, int right, int bottom, std::uint16_t pixel) {
    const int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return;
    // Pixel centres span left .. right - 1; the outline passes through the
    // outermost ones on each axis.
    const double cx = left + (width - 1) / 2.0, cy = top + (height - 1) / 2.0;
    const double a = (width - 1) / 2.0, b = (height - 1) / 2.0;
    // A box one pixel wide or high has a half-axis of 0, which the divisions below can't take, so
    // it is filled instead.
    if (a < 0.5 || b < 0.5) {
        for (int y = top; y < bottom; ++y) HorizontalLine(surface, left, right, y, pixel);
        return;
    }
    // One pass per axis, so that both the flat and the steep parts of the
    // curve are closed.
    for (int x = left; x < right; ++x) {
        const double u = (x - cx) / a;
        // Rounding can push u * u just past 1; the max keeps the square root from yielding NaN.
        const double h = b * std::sqrt(std::max(0.0, 1.0 - u * u));
        SetPixel(surface, x, static_cast<int>(std::lround(cy - h)), pixel);
        SetPixel(surface, x, static_cast<int>(std::lround(cy + h)), pixel);
    }
    for (int y = top; y < bottom; ++y) {
        const double v = (y - cy) / b;
        const double w = a * std::sqrt(std::max(0.0, 1.0 - v * v));
        SetPixel(surface, static_cast<int>(std::lround(cx - w)), y, pixel);
        SetPixel(surface, static_cast<int>(std::lround(cx + w)), y, pixel);
    }
}

void Glyph(Image& surface, int x, int y, const std::uint8_t* rows, int rowCount,
           std::uint16_t pixel, int scale) {
    // Bit 7 is the leftmost column: 0x88 sets columns 0 and 4, and at scale 2 column 4 covers x +
    // 8 and x + 9.
    for (int r = 0; r < rowCount; ++r)
        for (int bit = 0; bit < 5; ++bit)
            if (rows[r] & (0x80 >> bit))
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        SetPixel(surface, x + bit * scale + dx, y + r * scale + dy, pixel);
}

}  // namespace kalvano::raster
