#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Image.h"

namespace kalvano {
namespace {

// A 32-bit image of one colour (B, G, R, A).
Image Solid32(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    Image image;
    image.Resize(w, h);
    for (int i = 0; i < w * h; ++i) {
        image.pixels32[i * 4] = b;
        image.pixels32[i * 4 + 1] = g;
        image.pixels32[i * 4 + 2] = r;
        image.pixels32[i * 4 + 3] = a;
    }
    return image;
}

std::vector<int> Pixel32(const Image& image, int x, int y) {
    const std::uint8_t* p = &image.pixels32[(std::size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// One channel of the destination after drawing one source pixel on it.
struct BlendCase {
    const char* name;
    int destination;
    int source;
    int alpha;
    bool half;
    int expected;
};

const BlendCase kBlendCases[] = {
    // An opaque source does not always replace the destination exactly.
    {"OpaqueBlackOver200", 200, 0, 255, false, 1},
    {"OpaqueBlackOver100", 100, 0, 255, false, 0},
    {"OpaqueWhiteOverBlack", 0, 255, 255, false, 254},
    {"HalfStrengthWhiteOverBlack", 0, 255, 255, true, 127},
    // The shift rounds towards minus infinity on darkening.
    {"HalfStrengthBlackOverWhite", 255, 0, 255, true, 127},
    {"TransparentLeavesDestination", 77, 255, 0, false, 77},
    {"HalfAlpha", 0, 200, 128, false, 100},
};

TEST(ImageDrawImage, BlendFormula32) {
    for (const BlendCase& c : kBlendCases) {
        Image dst = Solid32(1, 1, std::uint8_t(c.destination), 0, 0, 99);
        const Image src = Solid32(1, 1, std::uint8_t(c.source), 0, 0, std::uint8_t(c.alpha));
        dst.DrawImage(0, 0, src, c.half);
        EXPECT_EQ(Pixel32(dst, 0, 0)[0], c.expected) << c.name;
        EXPECT_EQ(Pixel32(dst, 0, 0)[3], 99) << c.name << ": the destination's alpha is kept";
    }
}

TEST(ImageDrawImage, BlendsInto565WithoutBitReplication) {
    Image surface;
    ASSERT_TRUE(surface.CreateDib(2, 1, 16));
    surface.pixels16[0] = 0x0000;
    surface.pixels16[1] = 0xFFFF;  // reads as 248, 252, 248
    const Image src = Solid32(2, 1, 50, 100, 200, 128);
    surface.DrawImage(0, 0, src, false);
    // Red 100, green 50, blue 25 over black.
    EXPECT_EQ(surface.pixels16[0], 0x6183);
    // Red 248 + ((200 − 248)·128 + 128 >> 8) = 224, green 252 − 76 = 176,
    // blue 248 − 99 = 149.
    EXPECT_EQ(surface.pixels16[1],
              std::uint16_t(((224 << 8) & 0xF800) | ((176 << 3) & 0x07E0) | (149 >> 3)));
}

TEST(ImageDrawImage, SixteenBitSourceIsCopied) {
    Image dst, src;
    dst.CreateDib(3, 1, 16);
    src.CreateDib(2, 1, 16);
    src.pixels16[0] = 0x1234;
    src.pixels16[1] = 0xFEDC;
    dst.DrawImage(1, 0, src, true);
    EXPECT_EQ(dst.pixels16[0], 0);
    EXPECT_EQ(dst.pixels16[1], 0x1234);
    EXPECT_EQ(dst.pixels16[2], 0xFEDC);
}

TEST(ImageDrawImage, ClipsAtTheRightAndBottomEdges) {
    Image dst = Solid32(20, 12, 0, 0, 0, 0);
    const Image src = Solid32(10, 10, 255, 255, 255, 255);
    dst.DrawImage(dst.width - 4, 5, src, false);
    std::string drawn;
    for (int y = 0; y < dst.height; ++y) {
        for (int x = 0; x < dst.width; ++x) drawn += Pixel32(dst, x, y)[0] ? '#' : '.';
        drawn += '\n';
    }
    EXPECT_EQ(drawn,
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "................####\n"
              "................####\n"
              "................####\n"
              "................####\n"
              "................####\n"
              "................####\n"
              "................####\n");
    // A block hanging over the top-left corner keeps the part inside.
    Image corner = Solid32(3, 3, 0, 0, 0, 0);
    corner.DrawImage(-8, -8, src, false);
    EXPECT_EQ(Pixel32(corner, 1, 1)[0], 254);
    EXPECT_EQ(Pixel32(corner, 2, 2)[0], 0);
}

TEST(ImageFill, FillRectZeroesAlphaSetColorKeepsIt) {
    Image a = Solid32(3, 1, 1, 2, 3, 77);
    a.FillRect(Rect{1, 0, 3, 1}, 0x00112233);
    EXPECT_EQ(Pixel32(a, 0, 0), (std::vector<int>{1, 2, 3, 77}));
    EXPECT_EQ(Pixel32(a, 1, 0), (std::vector<int>{0x11, 0x22, 0x33, 0}));
    Image b = Solid32(2, 1, 1, 2, 3, 77);
    b.SetColor(b.GetBounds(), 0x00112233);
    EXPECT_EQ(Pixel32(b, 1, 0), (std::vector<int>{0x11, 0x22, 0x33, 77}));

    Image surface;
    surface.CreateDib(4, 2, 16);
    surface.SetColor(1, 1, 10, 10, 0x0004A0F4);  // clipped to the image
    EXPECT_EQ(surface.pixels16[0], 0);
    EXPECT_EQ(surface.pixels16[5], Image::ToRgb565(0x0004A0F4));
    EXPECT_EQ(Image::ToRgb565(0x0004A0F4), ((244 >> 3) << 11) | ((160 >> 2) << 5) | (4 >> 3));
}

TEST(ImageWash, TintAndLighten) {
    // The old colour keeps (1 − amount) mod 256 / 256: at 128 that is 129.
    Image black = Solid32(1, 1, 0, 0, 0, 255);
    black.Tint(0xFFFFFF, 128, 0, 0, 1, 1);
    EXPECT_EQ(Pixel32(black, 0, 0), (std::vector<int>{127, 127, 127, 255}));
    Image grey = Solid32(1, 1, 100, 100, 100, 255);
    grey.Tint(0x000000, 43, 0, 0, 1, 1);
    EXPECT_EQ(Pixel32(grey, 0, 0)[0], (100 * 214) >> 8);

    Image dark = Solid32(1, 1, 0, 0, 0, 255);
    dark.Lighten(0xFFFFFF, 128, 0, 0, 1, 1);
    EXPECT_EQ(Pixel32(dark, 0, 0)[0], (255 * 127) >> 8);

    // On RGB565 the pixel is unpacked, washed and packed again.
    Image surface;
    surface.CreateDib(2, 1, 16);
    surface.Tint(0xFFFFFF, 128, 1, 0, 5, 5);
    EXPECT_EQ(surface.pixels16[0], 0);
    EXPECT_EQ(surface.pixels16[1],
              std::uint16_t(((127 << 8) & 0xF800) | ((127 << 3) & 0x07E0) | (127 >> 3)));
}

TEST(ImageWash, TintWeightWrapsModulo256) {
    // The old colour's weight is (1 − amount) mod 256: 1 at amount 0, 0 at
    // amount 1, 257 − amount above; a grey of 200 is washed with 0x204080.
    struct Case {
        int amount;
        std::vector<int> expected;  // B, G, R, A
    } const cases[] = {
        {0, {0, 0, 0, 255}},          // 200·1 >> 8 = 0, nothing of the colour
        {1, {0, 0, 0, 255}},          // 200·0 >> 8, colour·1 >> 8
        {2, {200, 199, 200, 255}},    // 200·255 >> 8 = 199, plus colour·2 >> 8
        {128, {227, 132, 164, 255}},  // 200·129 >> 8 = 100
        {255, {255, 64, 128, 255}},   // 200·2 >> 8 = 1
    };
    for (const Case& c : cases) {
        Image grey = Solid32(1, 1, 200, 200, 200, 255);
        grey.Tint(0x00FF4080, c.amount, 0, 0, 1, 1);
        EXPECT_EQ(Pixel32(grey, 0, 0), c.expected) << c.amount;
    }
}

TEST(ImageScale, InnerPixelsAddWholeChannels) {
    // 3 × 3 to 1 × 1: the centre lies strictly inside the covered block and
    // adds a·c div 255; an edge pixel adds the exact w·a·c / 255. The same
    // pixel (alpha 127, blue 2, green 100, red 255) alone in the centre and
    // alone in a corner: blue 0 against 2, green 99 against 101; red would
    // be 257 and is held at 255.
    struct Case {
        int x;
        int y;
        std::vector<int> expected;
    } const cases[] = {
        {1, 1, {0, 99, 255, 14}},
        {0, 0, {2, 101, 255, 14}},
    };
    for (const Case& c : cases) {
        Image source = Solid32(3, 3, 0, 0, 0, 0);
        std::uint8_t* p = &source.pixels32[(c.y * 3 + c.x) * 4];
        p[0] = 2;
        p[1] = 100;
        p[2] = 255;
        p[3] = 127;
        Image target;
        target.Resize(1, 1);
        target.ScaleFrom(source);
        EXPECT_EQ(Pixel32(target, 0, 0), c.expected) << c.x << "," << c.y;
    }
}

TEST(ImageScale, EmptySourceClearsTheTarget) {
    // A picture that failed to load has no pixels: what it shrinks to is
    // fully transparent, whatever the target held before.
    Image target = Solid32(3, 2, 9, 9, 9, 9);
    target.ScaleFrom(Image{});
    for (int i = 0; i < 3 * 2 * 4; ++i) ASSERT_EQ(target.pixels32[i], 0) << i;
}

TEST(ImageScale, UniformPictureKeepsItsColour) {
    const Image source = Solid32(200, 200, 10, 20, 30, 255);
    for (const int side : {199, 65, 45, 30, 15, 7, 5, 3, 1}) {
        Image target;
        target.Resize(side, side);
        target.ScaleFrom(source);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_EQ(Pixel32(target, x, y), (std::vector<int>{10, 20, 30, 255}))
                    << side << " at " << x << "," << y;
    }
}

TEST(ImageScale, TransparentPictureShrinksToZero) {
    Image source = Solid32(27, 27, 200, 100, 50, 0);
    Image target;
    target.Resize(5, 5);
    target.ScaleFrom(source);
    for (int i = 0; i < 5 * 5 * 4; ++i) ASSERT_EQ(target.pixels32[i], 0);
}

TEST(ImageScale, ColourIsWeightedByAlpha) {
    // One opaque blue pixel among three transparent ones: the result is a
    // quarter as opaque but keeps (almost) the full blue.
    Image source = Solid32(2, 2, 0, 0, 0, 0);
    source.pixels32[0] = 255;
    source.pixels32[3] = 255;
    Image target;
    target.Resize(1, 1);
    target.ScaleFrom(source);
    EXPECT_EQ(Pixel32(target, 0, 0), (std::vector<int>{254, 0, 0, 64}));
}

TEST(ImageScale, UnevenRatioWeighsEdgeRows) {
    // Three rows shrunk to two: each output row takes 1.5 source rows.
    Image source = Solid32(1, 3, 0, 0, 0, 255);
    source.pixels32[0] = 0;
    source.pixels32[4] = 90;
    source.pixels32[8] = 180;
    Image target;
    target.Resize(1, 2);
    target.ScaleFrom(source);
    EXPECT_EQ(Pixel32(target, 0, 0), (std::vector<int>{30, 0, 0, 255}));
    EXPECT_EQ(Pixel32(target, 0, 1), (std::vector<int>{150, 0, 0, 255}));
}

TEST(ImageSurface, ResizeAndCreateDib) {
    Image image;
    image.Resize(4, 6);
    image.pixels32[5] = 9;
    const std::uint8_t* before = image.pixels32.get();
    image.Resize(6, 4);
    EXPECT_EQ(image.pixels32.get(), before);
    EXPECT_EQ(image.GetSize(), (Size{6, 4}));
    EXPECT_EQ(image.pixels32[5], 0);
    EXPECT_EQ(image.GetBounds(), (Rect{0, 0, 6, 4}));

    Image surface;
    ASSERT_TRUE(surface.CreateDib(5, 3, 16));
    EXPECT_FALSE(surface.is32Bit);
    EXPECT_TRUE(surface.dib);
    EXPECT_EQ(surface.pixels32, nullptr);
    ASSERT_NE(surface.pixels16, nullptr);
    EXPECT_EQ(surface.Stride(), 10);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(surface.pixels16[i], 0);
    ASSERT_TRUE(surface.CreateDib(5, 3, 32));
    EXPECT_TRUE(surface.is32Bit);
    EXPECT_EQ(surface.pixels16, nullptr);
    EXPECT_EQ(surface.Stride(), 20);
    EXPECT_FALSE(surface.CreateDib(5, 3, 24));
    EXPECT_EQ(surface.Stride(), 20);
}

}  // namespace
}  // namespace kalvano
