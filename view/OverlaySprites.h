#pragma once

// The pictures the analysis overlay is drawn from, made with Qt once per
// cell size and then copied into the 16-bit surface by the program's own
// blending: a candidate's disc as coverage to be filled with its colour,
// the best candidate's ringed disc and the two translucent stones of a
// variation as premultiplied pictures, and the characters of the numbers
// as coverage, each made the first time it is drawn.

#include <QFont>
#include <cstdint>
#include <string_view>
#include <vector>

#include "image/Image.h"

namespace kalvano {

// Coverage (0-255) of a box at (left, top) from its origin.
struct CoverageSprite {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
};

// Premultiplied 0xAARRGGBB pixels of a box at (left, top) from its origin.
struct PremultipliedSprite {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The characters of one font on one line of a cell: the line's box is
// top ≤ y < top + height from the cell's top, the text centred in it as
// Qt centres it.
class GlyphStrip {
  public:
    // Takes a font and a line's box, forgetting the characters made before.
    void Reset(const QFont& font, double top, double height);
    // The width the text takes.
    double Width(std::string_view text);
    // Draws text centred in the cell whose left edge is at x and top at y,
    // the cell being cellWidth wide, in the colour 0xRRGGBB.
    void DrawCentred(Image& surface, int x, int y, double cellWidth, std::string_view text,
                     std::uint32_t colour);

  private:
    // The painter places characters at fractions of a pixel (in 64ths):
    // a character is made once for each fraction it is drawn at.
    struct Glyph {
        bool measured = false;
        double advance = 0;
        // From the pen's whole pixel and the cell's top, by the fraction;
        // empty until the character is first drawn.
        std::vector<CoverageSprite> coverage;
        std::vector<bool> made;
    };
    Glyph& Measured(char c);
    const CoverageSprite& Coverage(char c, int fraction);

    QFont font_;
    double top_ = 0;
    double height_ = 0;
    std::vector<Glyph> glyphs_;  // by character code, below 128
};

// Everything the overlay needs for one cell size.
struct OverlaySprites {
    int cellSize = 0;
    int smallPixels = 0;
    int tinyPixels = 0;
    CoverageSprite disc;              // a candidate's disc
    PremultipliedSprite best;         // the best candidate's disc with its ring
    PremultipliedSprite stone[2];     // a variation's translucent stones: white, black
    GlyphStrip percent;               // the win rate, over the lead or visits
    GlyphStrip below;                 // the lead or visits
    GlyphStrip whole;                 // one line in the whole cell: small cells, stone numbers
    std::vector<std::uint8_t> drawn;  // the points of a variation drawn so far

    // Makes the pictures for a cell size and fonts unless they are made.
    void Prepare(int cs, const QFont& small, const QFont& tiny);
};

namespace raster {

// Blends colour 0xRRGGBB with opacity alpha (0-255) times the coverage,
// the sprite's origin at (x, y).
void BlendCoverage(Image& surface, int x, int y, const CoverageSprite& sprite, std::uint32_t colour,
                   int alpha = 255);
// Lays a premultiplied picture over the surface, its origin at (x, y).
void BlendPremultiplied(Image& surface, int x, int y, const PremultipliedSprite& sprite);

}  // namespace raster

}  // namespace kalvano
