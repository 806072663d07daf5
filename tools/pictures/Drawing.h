#pragma once

// The program's artwork elements: shaded stones with their shadows, and a
// small stroke font for the few words the pictures show.

#include <string>
#include <vector>

#include "tools/pictures/Canvas.h"

namespace kalvano::pictures {

struct StoneStyle {
    bool black = true;
    bool shadow = true;
    float shadowDx = 0.09f;  // offset of the shadow, in radii
    float shadowDy = 0.11f;
    float shadowBlur = 0.16f;  // soft edge of the shadow, in radii
    float shadowAlpha = 0.45f;
    float rim = 0.0f;  // darker edge line for small sizes, in pixels
};

// A stone of radius r (pixels) centred at c, with soft shading lit from the
// upper left and its shadow towards the lower right.
void DrawStone(Canvas& canvas, Vec c, float r, const StoneStyle& style);

// Strokes of text in the program's stroke font; one height unit is the
// capital height. Characters: K a l v n o Д у м а ю . and space.
struct Strokes {
    std::vector<std::vector<Vec>> lines;
    float advance = 0;  // width of the text in height units
};
Strokes LayoutText(const std::u32string& text, float letterSpacing);

// Draws text with its top-left at (x, y), capital height in pixels, stroke
// width in pixels.
void DrawText(Canvas& canvas, const Strokes& text, float x, float y, float height,
              float strokeWidth, const Colour& colour);

}  // namespace kalvano::pictures
