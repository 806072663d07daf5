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
    {229, 130, 12, 6}, {230, 117, 12, 6},  {231, 400, 400, 3},  {232, 400, 400, 3},
    {234, 54, 54, 3},  {235, 240, 320, 3}, {237, 5, 5, 3},      {238, 5, 5, 3},
    {239, 11, 11, 6},  {240, 11, 11, 6},   {241, 11, 11, 6},    {242, 11, 11, 6},
    {245, 7, 7, 6},    {246, 7, 7, 6},     {251, 144, 17, 3},   {252, 4, 4, 6},
    {253, 4, 4, 6},    {1094, 72, 17, 3},  {1200, 256, 256, 6},
};

TEST(BuiltInPictures, EveryPictureDecodesWithItsSizeAndForm) {
    std::vector<PictureCase> all(std::begin(kPictures), std::end(kPictures));
    for (int i = 0; i < kThinkingFrameCount; ++i)
        all.push_back({kPictureThinkingFirstFrame + i, 32, 32, 3});
    // Drawn again at twice the pixels: everything but the stones, the star
    // point, the splash, the program's name and the icon.
    const std::set<int> onlyOnce = {231, 232, 234, 235, 251, 1200};
    for (const PictureCase& c : std::vector<PictureCase>(all))
        if (!onlyOnce.count(c.id))
            all.push_back(
                {c.id + kPictureDoubleDensityOffset, 2 * c.width, 2 * c.height, c.colourType});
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
    // The disc (about 320 across) starts at the picture's left and top, so
    // that shrunk to 1.25 cells it covers exactly its cell.
    for (const int id : {kPictureBlackStone, kPictureWhiteStone}) {
        Image stone;
        ASSERT_TRUE(stone.LoadPng(id));
        ASSERT_TRUE(HasPixels(stone, {400, 400})) << id;
        const auto alpha = [&](int x, int y) { return stone.pixels32[(y * 400 + x) * 4 + 3]; };
        EXPECT_EQ(alpha(160, 160), 255) << id;
        EXPECT_EQ(alpha(160, 6), 255) << id;
        EXPECT_EQ(alpha(6, 160), 255) << id;
        EXPECT_EQ(alpha(0, 0), 0) << id;
        EXPECT_EQ(alpha(399, 399), 0) << id;
        // The shadow lies to the lower right, not to the upper left.
        EXPECT_GT(alpha(336, 200), 0) << id;
        EXPECT_LT(alpha(336, 200), 200) << id;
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
    ASSERT_TRUE(HasPixels(skin.starPoint, {54, 54}));
    ASSERT_TRUE(HasPixels(skin.blackMarker, {5, 5}));
    ASSERT_TRUE(HasPixels(skin.whiteMarker, {5, 5}));
    // Recoloured masks take the colour everywhere and keep their alpha.
    EXPECT_EQ(bgr(skin.starPoint, 27, 27), 0x000000FFu);
    EXPECT_EQ(skin.starPoint.pixels32[(27 * 54 + 27) * 4 + 3], 255);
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
    EXPECT_EQ(bgr(skin.starPoint, 27, 27), 0x00123456u);
    EXPECT_EQ(bgr(skin.starPointScaled, 2, 2), 0x00123456u);
}

// The left edge of a stone along the row through its centre: where the
// disc begins (the first pixel at least half covered) and how many pixels
// are partly covered on the way in.
struct EdgeProfile {
    int start = -1;
    int soft = 0;
};
EdgeProfile LeftEdge(const Image& stone) {
    const int y = stone.height * 2 / 5;  // the disc's centre is 0.4 of the picture
    EdgeProfile edge;
    for (int x = 0; x < stone.width / 2; ++x) {
        const int a = stone.pixels32[(y * stone.width + x) * 4 + 3];
        if (a > 0 && a < 255) ++edge.soft;
        if (edge.start < 0 && a >= 128) edge.start = x;
    }
    return edge;
}

// Pictures are made for each cell size from the large sources: the stone
// of a cell twice as large has its edge where the small one's, scaled,
// lies, and as sharp (an enlarged copy would be twice as soft).
TEST(SkinImages, PicturesForLargerCellsAreAsSharpAsAtTheSmallest) {
    SkinImages skin;
    skin.Load(0, 0x00FFFFFF, 0);
    skin.ComputeLayout(478, 618, 24);
    ASSERT_TRUE(HasPixels(skin.blackStoneScaled, {30, 30}));
    const EdgeProfile one = LeftEdge(skin.blackStoneScaled);
    ASSERT_GE(one.start, 0);
    for (const int cell : {48, 96, 200, 320}) {  // 320: the sources' own size
        SCOPED_TRACE(cell);
        skin.ComputeLayout(478, 618, cell);
        const Image& stone = skin.blackStoneScaled;
        const int size = SkinImages::StoneScaledSize(cell);
        ASSERT_TRUE(HasPixels(stone, {size, size}));
        const EdgeProfile edge = LeftEdge(stone);
        EXPECT_NEAR(edge.start, one.start * cell / 24, 1 + cell / 48);
        // An enlarged 24-pixel stone would be soft over about cell / 12
        // pixels; a picture made at its size keeps the one or two pixels of
        // anti-aliasing of the drawing itself.
        EXPECT_LE(edge.soft, one.soft + 2);
        // The star point is a round, filled dot at every size.
        const Image& star = skin.starPointScaled;
        const int starSize = SkinImages::StarPointScaledSize(cell);
        ASSERT_TRUE(HasPixels(star, {starSize, starSize}));
        const int c = star.width / 2;
        EXPECT_EQ(star.pixels32[(c * star.width + c) * 4 + 3], 255);
        EXPECT_EQ(star.pixels32[3], 0);
    }
}

// Resizing back to a cell size made before takes its pictures from the
// cache, recoloured like the rest when the colours changed meanwhile.
TEST(SkinImages, CellSizesAreCachedAndRecoloured) {
    SkinImages skin;
    skin.Load(0x000000FF, 0x00FFFFFF, 0);
    skin.ComputeLayout(478, 618, 24);
    skin.ComputeLayout(800, 1000, 40);
    EXPECT_EQ(skin.cellCache.size(), 2u);
    skin.Recolor(0x00123456, 0x00FFFFFF, 0);
    skin.ComputeLayout(478, 618, 24);
    EXPECT_EQ(skin.cellCache.size(), 2u);
    EXPECT_EQ(skin.cellCache.front().cellSize, 24);
    EXPECT_EQ(skin.blackStoneScaled.GetSize(), (Size{30, 30}));
    ASSERT_TRUE(HasPixels(skin.starPointScaled, {5, 5}));
    const std::uint8_t* p = &skin.starPointScaled.pixels32[(2 * 5 + 2) * 4];
    EXPECT_EQ(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2], 0x00123456u);
    for (int cell = 50; cell < 70; ++cell) skin.ComputeLayout(478, 618, cell);
    EXPECT_EQ(skin.cellCache.size(), SkinImages::kCachedCellSizes);
}

// A layout made before the pictures were loaded leaves nothing behind that
// a later layout of the same cell size would take for the real pictures.
TEST(SkinImages, LoadingForgetsPicturesMadeBefore) {
    SkinImages skin;
    skin.ComputeLayout(478, 618, 24);
    skin.Load(0, 0x00FFFFFF, 0);
    skin.ComputeLayout(478, 618, 24);
    const Image& stone = skin.blackStoneScaled;
    ASSERT_TRUE(HasPixels(stone, {30, 30}));
    EXPECT_EQ(stone.pixels32[(12 * stone.width + 12) * 4 + 3], 255);
}

// The small pictures of the status strip and the tree at twice the size.
TEST(SkinImages, UnitMakesTheSmallPicturesLarger) {
    SkinImages skin;
    skin.Load(0, 0x00FFFFFF, 0x000000FF);
    skin.SetUnit(2);
    EXPECT_EQ(skin.closeButton.GetSize(), (Size{22, 22}));
    EXPECT_EQ(skin.whiteMarker.GetSize(), (Size{10, 10}));
    EXPECT_EQ(skin.thinkingFrames[0].GetSize(), (Size{64, 64}));
    skin.Recolor(0, 0x00FFFFFF, 0x00123456);
    ASSERT_TRUE(HasPixels(skin.blackMarker, {10, 10}));
    const std::uint8_t* p = &skin.blackMarker.pixels32[(5 * 10 + 5) * 4];
    EXPECT_EQ(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2], 0x00123456u);
    skin.SetUnit(1);
    EXPECT_EQ(skin.closeButton.GetSize(), (Size{11, 11}));
    ASSERT_TRUE(HasPixels(skin.blackMarker, {5, 5}));
    p = &skin.blackMarker.pixels32[(2 * 5 + 2) * 4];
    EXPECT_EQ(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2], 0x00123456u);
}

// Soft edge pixels: neither transparent nor opaque.
int PartlyCovered(const Image& image) {
    int count = 0;
    for (int i = 0; i < image.width * image.height; ++i) {
        const int a = image.pixels32[std::size_t(i) * 4 + 3];
        if (a > 8 && a < 247) ++count;
    }
    return count;
}

// At unit 2 the small pictures are the ones drawn at 2×, not the 1×
// pixels enlarged: never the nearest-neighbour doubling, and with edges a
// pixel wide, where an enlarged copy has four soft pixels for each of the
// 1× picture's.
TEST(SkinImages, UnitTwoUsesPicturesDrawnAtTwice) {
    SkinImages single;
    single.Load(0, 0x00FFFFFF, 0x000000FF);
    SkinImages doubled;
    doubled.Load(0, 0x00FFFFFF, 0x000000FF);
    doubled.SetUnit(2);
    const auto pictures = [](SkinImages& skin) {
        std::vector<const Image*> all = {
            &skin.treeNodeBlack,         &skin.treeNodeWhite,      &skin.toMoveBlack,
            &skin.toMoveWhite,           &skin.whiteMarker,        &skin.blackMarker,
            &skin.closeButton,           &skin.closeButtonPressed, &skin.minimizeButton,
            &skin.minimizeButtonPressed, &skin.thinkingLabel};
        for (const Image& frame : skin.thinkingFrames) all.push_back(&frame);
        return all;
    };
    const std::vector<const Image*> ones = pictures(single), twos = pictures(doubled);
    int softer = 0;
    for (std::size_t i = 0; i < ones.size(); ++i) {
        SCOPED_TRACE(i);
        const Image& one = *ones[i];
        const Image& two = *twos[i];
        ASSERT_TRUE(HasPixels(one, one.GetSize()));
        ASSERT_TRUE(HasPixels(two, {2 * one.width, 2 * one.height}));
        bool pixelDoubled = true;
        for (int y = 0; y < two.height && pixelDoubled; ++y)
            for (int x = 0; x < two.width && pixelDoubled; ++x)
                for (int k = 0; k < 4; ++k)
                    if (two.pixels32[(std::size_t(y) * two.width + x) * 4 + k] !=
                        one.pixels32[(std::size_t(y / 2) * one.width + x / 2) * 4 + k])
                        pixelDoubled = false;
        EXPECT_FALSE(pixelDoubled);
        // The thinking stones cast soft shadows, by design, at any density.
        if (i < 11 && PartlyCovered(two) >= 3 * PartlyCovered(one)) ++softer;
    }
    EXPECT_EQ(softer, 0);
    // The recoloured dots stay recoloured at 2×.
    const std::uint8_t* p = &doubled.blackMarker.pixels32[(5 * 10 + 5) * 4];
    EXPECT_EQ(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2], 0x000000FFu);
}

TEST(BuiltInPictures, IndexListsNoUnknownPicture) {
    std::set<int> known = {229, 230, 231, 232, 234, 235, 237, 238,  239, 240,
                           241, 242, 245, 246, 251, 252, 253, 1094, 1200};
    for (int i = 0; i < kThinkingFrameCount; ++i) known.insert(kPictureThinkingFirstFrame + i);
    for (const int id : known) EXPECT_FALSE(LoadResourceData(id).empty()) << id;
}

}  // namespace
}  // namespace kalvano
