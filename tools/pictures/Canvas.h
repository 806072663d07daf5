#pragma once

// A floating-point RGBA canvas with anti-aliased shapes drawn from signed
// distances, and the reduction of a finished picture to a palette.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/pictures/PngWriter.h"

namespace kalvano::pictures {

struct Colour {
    float r = 0, g = 0, b = 0, a = 1;
};

Colour Rgb(int r, int g, int b, float a = 1.0f);
Colour Mix(const Colour& x, const Colour& y, float t);

struct Vec {
    float x = 0, y = 0;
};

inline float Clamp01(float v) {
    return v < 0 ? 0 : v > 1 ? 1 : v;
}
inline float Smoothstep(float e0, float e1, float v) {
    const float t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
// Output pixels per drawing unit: every picture is described in the units
// of its 1× size, and drawn with this many pixels a unit (1 or 2) by the
// canvases made while it is set.
void SetDrawingScale(int pixelsPerUnit);
int DrawingScale();

// Coverage of a pixel by a shape whose signed distance (drawing units,
// negative inside) at the pixel's centre is d: one output pixel of blur.
inline float Coverage(float d) {
    return Clamp01(0.5f - d * static_cast<float>(DrawingScale()));
}

float DistanceToSegment(Vec p, Vec a, Vec b);
// Signed distance to a closed polygon (negative inside, even-odd rule).
float DistanceToPolygon(Vec p, const std::vector<Vec>& points);
float DistanceToRoundedBox(Vec p, float left, float top, float right, float bottom, float radius);

class Canvas {
  public:
    // A canvas of width × height drawing units, DrawingScale() pixels each.
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Source-over of a colour at the given coverage.
    void Blend(int x, int y, const Colour& c, float coverage);
    // Paints every pixel: shader(centre in drawing units) gives the colour
    // and its coverage.
    void Paint(const std::function<void(Vec, Colour&, float&)>& shader);
    // Paints a shape of one colour given by its signed distance function.
    void Shape(const Colour& c, const std::function<float(Vec)>& distance);
    // Draws a picture described row by row with one character per pixel;
    // the characters map to colours through legend, ' ' and '.' are left.
    void Art(int x, int y, const std::vector<std::string>& rows,
             const std::function<Colour(char)>& legend);
    // Draws another canvas of the same scale over this one at unit (x, y).
    void Draw(const Canvas& other, int x, int y);

    Colour At(int x, int y) const;  // straight alpha
    std::vector<std::uint8_t> ToRgba8() const;

  private:
    int width_;
    int height_;
    int scale_;
    std::vector<float> premultiplied_;  // r, g, b, a per pixel
};

// Reduces an RGBA picture to at most maxColours palette entries (median cut
// refined by k-means; fully transparent pixels share entry 0), with optional
// error diffusion for smooth gradients.
struct Indexed {
    std::vector<std::uint8_t> indices;
    std::vector<Rgba8> palette;
};
Indexed Quantize(const std::vector<std::uint8_t>& rgba, int width, int height, int maxColours,
                 bool dither);

// Expands an indexed picture back to RGBA.
std::vector<std::uint8_t> Expand(const Indexed& picture);

}  // namespace kalvano::pictures
