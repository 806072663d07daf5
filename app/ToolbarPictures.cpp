#include "app/ToolbarPictures.h"

#include <cstring>

#include "image/Image.h"
#include "resources/ui/MainMenu.h"

namespace kalvano {

std::vector<QImage> LoadToolbarPictures(int resourceId, int zoom, int pictureWidth) {
    Image strip;
    if (!strip.LoadPng(resourceId) || !strip.is32Bit || !strip.pixels32) return {};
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
            whole.copy(x, 0, pictureWidth, std::min(kToolbarButtonHeight, strip.height));
        if (zoom > 1)
            picture = picture.scaled(picture.width() * zoom, picture.height() * zoom,
                                     Qt::IgnoreAspectRatio, Qt::FastTransformation);
        pictures.push_back(picture);
    }
    return pictures;
}

}  // namespace kalvano
