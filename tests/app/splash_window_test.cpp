// Run under QT_SCALE_FACTOR (1 and 2, see CMakeLists.txt): the splash
// window shows its picture one picture pixel to one screen pixel, from the
// drawing made for the screen's density.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/SplashWindow.h"
#include "image/Image.h"
#include "image/SkinImages.h"
#include "tests/app/AppTestSupport.h"

namespace kalvano {
namespace {

int ExpectedDensity() {
    const char* factor = std::getenv("QT_SCALE_FACTOR");
    return factor && std::atof(factor) >= 1.5 ? 2 : 1;
}

TEST(SplashWindow, ShowsThePictureDrawnForTheScreensDensity) {
    test::App();
    const int density = ExpectedDensity();
    Image picture;
    ASSERT_TRUE(picture.LoadPng(density == 2 ? kPictureSplash + kPictureDoubleDensityOffset
                                             : kPictureSplash));
    ASSERT_EQ(picture.width, 240 * density);
    ASSERT_EQ(picture.height, 320 * density);

    std::unique_ptr<SplashWindow> splash = SplashWindow::Create(kPictureSplash, false);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->size(), QSize(240, 320));
    const QImage shown = splash->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), QSize(picture.width, picture.height));

    // Every opaque pixel of the picture is on screen as it is (within the
    // blend's rounding), but for the version written over it.
    const QRect version(42 * density, 137 * density, 198 * density, 16 * density);
    int compared = 0, differing = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* bgra =
                picture.pixels32.get() + (static_cast<std::size_t>(y) * picture.width + x) * 4;
            if (bgra[3] != 255 || version.contains(x, y)) continue;
            ++compared;
            const QRgb on = shown.pixel(x, y);
            if (std::abs(qRed(on) - bgra[2]) > 2 || std::abs(qGreen(on) - bgra[1]) > 2 ||
                std::abs(qBlue(on) - bgra[0]) > 2) {
                ++differing;
            }
        }
    EXPECT_GT(compared, picture.width * picture.height * 9 / 10);
    EXPECT_EQ(differing, 0);

    // The version is there, and written at the screen's density: at 2× its
    // strokes cut through the 2 × 2 blocks an enlarged text is made of.
    int dark = 0, splitBlocks = 0;
    for (int y = version.top(); y + density - 1 <= version.bottom(); y += density)
        for (int x = version.left(); x + density - 1 <= version.right(); x += density) {
            const QRgb corner = shown.pixel(x, y);
            if (qGray(corner) < 60) ++dark;
            if (density == 2 &&
                (shown.pixel(x + 1, y) != corner || shown.pixel(x, y + 1) != corner ||
                 shown.pixel(x + 1, y + 1) != corner))
                ++splitBlocks;
        }
    EXPECT_GT(dark, 20);
    if (density == 2) {
        EXPECT_GT(splitBlocks, 40);
    }
}

}  // namespace
}  // namespace kalvano
