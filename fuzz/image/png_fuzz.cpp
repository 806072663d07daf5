// libFuzzer target: the PNG decoder on arbitrary bytes, then the pixel
// operations the board view runs on a decoded picture (shrinking it and
// blending it into a 16-bit surface, partly off the edge).

#include <cstddef>
#include <cstdint>

#include "image/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kalvano::Image image;
    if (!image.LoadPng(std::span<const std::uint8_t>(data, size))) return 0;
    if (std::int64_t(image.width) * image.height > 512 * 512) return 0;

    kalvano::Image small;
    small.Resize(image.width / 3 + 1, image.height / 3 + 1);
    small.ScaleFrom(image);

    kalvano::Image surface;
    surface.CreateDib(40, 30, 16);
    surface.DrawImage(35, 25, image, false);
    surface.DrawImage(0, 0, small, true);
    surface.Tint(0x1B3A8D, 204, 30, 20, 50, 50);
    return 0;
}
