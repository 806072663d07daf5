#pragma once

// The 13 × 12 button pictures of a toolbar strip (resource 229 or 230).

#include <QImage>
#include <vector>

namespace kalvano {

// One QImage per picture of the strip, in order, zoom times as large (at 2×
// from the strip drawn with twice the pixels); empty when the strip
// cannot be decoded (the toolbar then shows its buttons without pictures).
// A pictureWidth of 0 takes the whole picture as one.
std::vector<QImage> LoadToolbarPictures(int resourceId, int zoom, int pictureWidth = 13);

}  // namespace kalvano
