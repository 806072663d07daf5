#include "app/ToolbarPictures.h"

#include <cstring>

#include "image/Image.h"
#include "image/SkinImages.h"
#include "resources/ui/MainMenu.h"

namespace kalvano {

std::vector<QImage> LoadToolbarPictures(int resourceId, int zoom, int pictureWidth) {
    Image strip;
    // At 2× the strip drawn with twice the pixels is used when there is one:
    // doubling the 1× pixels would show every step of the pixel art.
    int scale = 1;
    if (zoom == 2 && pictureWidth > 0 && resourceId < kPictureDoubleDensityOffset &&
        strip.LoadPng(resourceId + kPictureDoubleDensityOffset) && strip.is32Bit && strip.pixels32)
        scale = 2;
    else if (!strip.LoadPng(resourceId) || !strip.is32Bit || !strip.pixels32)
        return {};
    if (scale == 2) {
        zoom = 1;
        pictureWidth *= 2;
    }
    // Straight-alpha B, G, R, A bytes are Qt's ARGB32 on a little-endian machine.
    QImage whole(strip.width, strip.height, QImage::Format_ARGB32);
    for (int y = 0; y < strip.height; ++y)
        std::memcpy(whole.scanLine(y),
                    strip.pixels32.get() + static_cast<std::size_t>(y) * strip.width * 4,
                    static_cast<std::size_t>(strip.width) * 4);
    std::vector<QImage> pictures;
    if (pictureWidth <= 0) return {whole};
    for (int x = 0; x + pictureWidth <= strip.width; x += pictureWidth) {
        QImage picture =
            whole.copy(x, 0, pictureWidth, std::min(kToolbarButtonHeight * scale, strip.height));
        if (zoom > 1)
            picture = picture.scaled(picture.width() * zoom, picture.height() * zoom,
                                     Qt::IgnoreAspectRatio, Qt::FastTransformation);
        pictures.push_back(picture);
    }
    return pictures;
}

}  // namespace kalvano
