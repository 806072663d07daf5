#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "app/ToolbarPictures.h"
#include "image/SkinImages.h"

namespace kalvano {
namespace {

int PartlyCovered(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int a = qAlpha(picture.pixel(x, y));
            if (a > 8 && a < 247) ++count;
        }
    return count;
}

// Mean absolute difference of the alpha of a 2× picture shrunk by 2 × 2
// averaging and the 1× picture: the same drawing at another density.
double AlphaDistance(const QImage& doubled, const QImage& single) {
    double sum = 0;
    for (int y = 0; y < single.height(); ++y)
        for (int x = 0; x < single.width(); ++x) {
            const int shrunk =
                (qAlpha(doubled.pixel(2 * x, 2 * y)) + qAlpha(doubled.pixel(2 * x + 1, 2 * y)) +
                 qAlpha(doubled.pixel(2 * x, 2 * y + 1)) +
                 qAlpha(doubled.pixel(2 * x + 1, 2 * y + 1))) /
                4;
            sum += std::abs(shrunk - qAlpha(single.pixel(x, y)));
        }
    return sum / (single.width() * single.height());
}

TEST(ToolbarPictures, DoubleDensityStripsAreDrawnNotEnlarged) {
    struct Row {
        int id;
        std::size_t count;
    };
    for (const Row row : {Row{kPictureToolbarNavigation, 10}, Row{kPictureToolbarMarkup, 9}}) {
        SCOPED_TRACE(row.id);
        const std::vector<QImage> single = LoadToolbarPictures(row.id, 1);
        const std::vector<QImage> doubled = LoadToolbarPictures(row.id, 2);
        ASSERT_EQ(single.size(), row.count);
        ASSERT_EQ(doubled.size(), row.count);
        int sharper = 0;
        for (std::size_t i = 0; i < row.count; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(single[i].size(), QSize(13, 12));
            ASSERT_EQ(doubled[i].size(), QSize(26, 24));
            const QImage pixelDoubled =
                single[i].scaled(26, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            EXPECT_NE(doubled[i].convertToFormat(QImage::Format_ARGB32),
                      pixelDoubled.convertToFormat(QImage::Format_ARGB32));
            EXPECT_LT(AlphaDistance(doubled[i], single[i]), 32.0) << "not the same drawing";
            // An enlarged copy has at least four soft edge pixels for each of
            // the 1× picture's; drawn anew, the edge stays one pixel wide.
            if (PartlyCovered(doubled[i]) < 3 * PartlyCovered(single[i])) ++sharper;
        }
        // The letters are pixel art, and stay blocks at 2×.
        EXPECT_GE(sharper, static_cast<int>(row.count) - 3);
    }
}

TEST(ToolbarPictures, WholePicturesKeepTheirSizeAtAnyZoom) {
    const std::vector<QImage> icon = LoadToolbarPictures(kPictureAppIcon, 2, 0);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].size(), QSize(256, 256));
    EXPECT_TRUE(LoadToolbarPictures(999999, 2).empty());
}

}  // namespace
}  // namespace kalvano
