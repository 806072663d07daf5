#include <gtest/gtest.h>

#include <set>

#include "image/SkinImages.h"
#include "resources/Resources.h"

namespace kalvano {
namespace {

// Pixels are read only from an image that holds 32-bit pixels of the size
// the reads assume; a broken decoder then fails the test instead of the run.
testing::AssertionResult HasPixels(const Image& image, Size size) {
    if (!image.is32Bit || image.pixels32 == nullptr)
        return testing::AssertionFailure() << "no 32-bit pixels";
    if (image.GetSize() != size)
        return testing::AssertionFailure() << "size " << image.width << "x" << image.height
                                           << ", not " << size.width << "x" << size.height;
    return testing::AssertionSuccess();
}

struct PictureCase {
    int id;
    int width;
    int height;
    int colourType;  // 3 palette with transparency, 6 RGBA
};

const PictureCase kPictures[] = {
    {229, 130, 12, 6}, {230, 117, 12, 6},  {231, 200, 200, 3},  {232, 200, 200, 3},
    {234, 27, 27, 3},  {235, 240, 320, 3}, {237, 5, 5, 3},      {238, 5, 5, 3},
    {239, 11, 11, 6},  {240, 11, 11, 6},   {241, 11, 11, 6},    {242, 11, 11, 6},
    {245, 7, 7, 6},    {246, 7, 7, 6},     {251, 144, 17, 3},   {252, 4, 4, 6},
    {253, 4, 4, 6},    {1094, 72, 17, 3},  {1200, 256, 256, 6},
};

TEST(BuiltInPictures, EveryPictureDecodesWithItsSizeAndForm) {
    std::vector<PictureCase> all(std::begin(kPictures), std::end(kPictures));
    for (int i = 0; i < kThinkingFrameCount; ++i)
        all.push_back({kPictureThinkingFirstFrame + i, 32, 32, 3});
    for (const PictureCase& c : all) {
        const auto data = LoadResourceData(c.id);
        ASSERT_GT(data.size(), 33u) << c.id;
        EXPECT_EQ(data[24], 8) << c.id;
        EXPECT_EQ(data[25], c.colourType) << c.id;
        EXPECT_EQ(data[28], 0) << c.id << ": interlaced";
        Image image;
        ASSERT_TRUE(image.LoadPng(c.id)) << c.id;
        EXPECT_EQ(image.GetSize(), (Size{c.width, c.height})) << c.id;
        if (c.colourType != 3) continue;
        // Palette pictures carry a transparency table.
        bool hasTrns = false;
        for (std::size_t i = 8; i + 8 <= data.size();
             i +=
             12 + (std::size_t(data[i]) << 24 | data[i + 1] << 16 | data[i + 2] << 8 | data[i + 3]))
            hasTrns = hasTrns || (data[i + 4] == 't' && data[i + 5] == 'R' && data[i + 6] == 'N' &&
                                  data[i + 7] == 'S');
        EXPECT_TRUE(hasTrns) << c.id;
    }
}

TEST(BuiltInPictures, StonesAreDiscsTouchingTheTopLeft) {
    // The disc (about 160 across) starts at the picture's left and top, so
    // that shrunk to 1.25 cells it covers exactly its cell.
    for (const int id : {kPictureBlackStone, kPictureWhiteStone}) {
        Image stone;
        ASSERT_TRUE(stone.LoadPng(id));
        ASSERT_TRUE(HasPixels(stone, {200, 200})) << id;
        const auto alpha = [&](int x, int y) { return stone.pixels32[(y * 200 + x) * 4 + 3]; };
        EXPECT_EQ(alpha(80, 80), 255) << id;
        EXPECT_EQ(alpha(80, 3), 255) << id;
        EXPECT_EQ(alpha(3, 80), 255) << id;
        EXPECT_EQ(alpha(0, 0), 0) << id;
        EXPECT_EQ(alpha(199, 199), 0) << id;
        // The shadow lies to the lower right, not to the upper left.
        EXPECT_GT(alpha(168, 100), 0) << id;
        EXPECT_LT(alpha(168, 100), 200) << id;
    }
}

struct SizeCase {
    int cellSize;
    int star;
    int stone;
    int small;
};

TEST(SkinImages, ScaledSizes) {
    const SizeCase cases[] = {
        {16, 3, 20, 10},  // 27k = 2.7 + 0.5 → 3, already odd
        {24, 5, 30, 15},  // 27k = 4.05 + 0.5 → 4, made odd
        {10, 3, 13, 6},   // 27k = 1.69 + 0.5 → 2, made odd
        {52, 9, 65, 33},
    };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(SkinImages::StarPointScaledSize(c.cellSize), c.star) << c.cellSize;
        EXPECT_EQ(SkinImages::StoneScaledSize(c.cellSize), c.stone) << c.cellSize;
        EXPECT_EQ(SkinImages::StoneSmallSize(c.cellSize), c.small) << c.cellSize;
    }
}

TEST(SkinImages, LoadRecolourAndLayout) {
    SkinImages skin;
    skin.Load(0x000000FF, 0x00FFFFFF, 0x0000FFFF);
    const auto bgr = [](const Image& image, int x, int y) {
        const std::uint8_t* p = &image.pixels32[(y * image.width + x) * 4];
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    };
    ASSERT_TRUE(HasPixels(skin.starPoint, {27, 27}));
    ASSERT_TRUE(HasPixels(skin.blackMarker, {5, 5}));
    ASSERT_TRUE(HasPixels(skin.whiteMarker, {5, 5}));
    // Recoloured masks take the colour everywhere and keep their alpha.
    EXPECT_EQ(bgr(skin.starPoint, 13, 13), 0x000000FFu);
    EXPECT_EQ(skin.starPoint.pixels32[(13 * 27 + 13) * 4 + 3], 255);
    EXPECT_EQ(bgr(skin.blackMarker, 2, 2), 0x0000FFFFu);
    EXPECT_EQ(bgr(skin.whiteMarker, 0, 0), 0x00FFFFFFu);
    for (const Image& frame : skin.thinkingFrames) EXPECT_EQ(frame.GetSize(), (Size{32, 32}));

    skin.ComputeLayout(478, 618, 24);
    EXPECT_EQ(skin.backBuffer.GetSize(), (Size{478, 618}));
    EXPECT_FALSE(skin.backBuffer.is32Bit);
    ASSERT_TRUE(HasPixels(skin.starPointScaled, {5, 5}));
    EXPECT_EQ(skin.blackStoneScaled.GetSize(), (Size{30, 30}));
    EXPECT_EQ(skin.whiteStoneSmall.GetSize(), (Size{15, 15}));
    // The shrunk star point is centred and keeps its colour.
    EXPECT_EQ(bgr(skin.starPointScaled, 2, 2), 0x000000FFu);
    EXPECT_GT(skin.starPointScaled.pixels32[(2 * 5 + 2) * 4 + 3], 200);

    skin.Recolor(0x00123456, 0x00FFFFFF, 0x0000FFFF);
    EXPECT_EQ(bgr(skin.starPoint, 13, 13), 0x00123456u);
    EXPECT_EQ(bgr(skin.starPointScaled, 2, 2), 0x00123456u);
}

TEST(BuiltInPictures, IndexListsNoUnknownPicture) {
    std::set<int> known = {229, 230, 231, 232, 234, 235, 237, 238,  239, 240,
                           241, 242, 245, 246, 251, 252, 253, 1094, 1200};
    for (int i = 0; i < kThinkingFrameCount; ++i) known.insert(kPictureThinkingFirstFrame + i);
    for (const int id : known) EXPECT_FALSE(LoadResourceData(id).empty()) << id;
}

}  // namespace
}  // namespace kalvano
