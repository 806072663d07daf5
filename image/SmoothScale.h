#pragma once

// Shrinking a picture by area averaging, with the integer arithmetic of
// Qt's smooth scaling of opaque 32-bit images (QImage::scaled with
// Qt::SmoothTransformation takes that path when it shrinks by more than
// half, or when the picture has a million pixels or more), so that a
// picture shrunk here is the same, pixel for pixel, as one Qt shrinks.
//
// Each output pixel is the average of the source area it covers: the source
// columns and rows are walked in steps of 1/16384 of an output pixel's
// share, the partial first and last ones weighted by the part they cover.

#include <cstdint>
#include <vector>

#include "image/Geometry.h"

namespace kalvano {

// 8-bit red, green, blue per pixel, rows top to bottom without gaps.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width × height × 3
};

// The source shrunk to width × height. Both must be at least 1 and smaller
// than the source's in their direction (enlarging is another algorithm);
// otherwise the result is empty.
RgbPicture ShrinkSmooth(const RgbPicture& source, int width, int height);

// The same for the part `part` of an RGB565 image of the given width (its
// rows one after the other), each pixel widened to 8 bits a channel by
// repeating its top bits as Qt converts 16-bit images; part must lie inside.
RgbPicture ShrinkSmooth565(const std::uint16_t* pixels, int imageWidth, const Rect& part, int width,
                           int height);

// The source scaled to width × height (either way) by bilinear sampling,
// as Qt's raster painter draws a scaled opaque image with smooth pixmap
// transformation: what QImage::scaled with Qt::SmoothTransformation gives
// when it does not shrink by area averaging. Empty if a size is below 1.
RgbPicture ScaleBilinear(const RgbPicture& source, int width, int height);
RgbPicture ScaleBilinear565(const std::uint16_t* pixels, int imageWidth, const Rect& part,
                            int width, int height);

// An RGB565 pixel widened that way, as 0x00RRGGBB.
inline std::uint32_t Widen565(std::uint16_t pixel) {
    const std::uint32_t red = (pixel >> 11) & 0x1F, green = (pixel >> 5) & 0x3F,
                        blue = pixel & 0x1F;
    return (((red << 3) | (red >> 2)) << 16) | (((green << 2) | (green >> 4)) << 8) |
           ((blue << 3) | (blue >> 2));
}

// The part of the RGB565 image, widened, without scaling.
RgbPicture Widen565(const std::uint16_t* pixels, int imageWidth, const Rect& part);

}  // namespace kalvano
