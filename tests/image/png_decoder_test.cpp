#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "image/Image.h"
#include "tests/image/PngBuilder.h"

namespace kalvano {
namespace {

using test::Bytes;
using test::PngBuilder;

// A palette of four entries: black, red, green, blue.
const Bytes kPalette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

bool Decode(Image& image, const Bytes& png) {
    return image.LoadPng(std::span<const std::uint8_t>(png));
}

// The pixels of a 32-bit image, as B G R A bytes.
Bytes Pixels(const Image& image) {
    return Bytes(image.pixels32.get(),
                 image.pixels32.get() + std::size_t(image.width) * image.height * 4);
}

// Palette indices of a decoded palette picture, read back through the
// palette's blue, green and red bytes (kPaletteByIndex gives index i the
// colour (i, i, i)).
Bytes GreyPalette(int entries) {
    Bytes p;
    for (int i = 0; i < entries; ++i)
        p.insert(p.end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
    return p;
}

Bytes Reds(const Image& image) {
    Bytes out;
    for (int i = 0; i < image.width * image.height; ++i) out.push_back(image.pixels32[i * 4 + 2]);
    return out;
}

TEST(PngDecoder, RgbaPixelBecomesBlueGreenRedAlpha) {
    const Bytes png = PngBuilder().Header(1, 1, 8, 6).Data({0, 10, 20, 30, 40}).End().bytes;
    Image image;
    ASSERT_TRUE(Decode(image, png));
    EXPECT_TRUE(image.is32Bit);
    EXPECT_EQ(image.GetSize(), (Size{1, 1}));
    EXPECT_EQ(Pixels(image), (Bytes{30, 20, 10, 40}));
}

TEST(PngDecoder, PaletteWithShortTransparencyTable) {
    // Three pixels using entries 0..2; the table covers entry 0 only.
    const Bytes png = PngBuilder()
                          .Header(3, 1, 8, 3)
                          .Chunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90})
                          .Chunk("tRNS", {7})
                          .Data({0, 0, 1, 2})
                          .End()
                          .bytes;
    Image image;
    ASSERT_TRUE(Decode(image, png));
    EXPECT_EQ(Pixels(image), (Bytes{30, 20, 10, 7, 60, 50, 40, 255, 90, 80, 70, 255}));
}

TEST(PngDecoder, PaletteWithoutTransparencyIsOpaque) {
    const Bytes png =
        PngBuilder().Header(2, 1, 8, 3).Chunk("PLTE", kPalette).Data({0, 1, 3}).End().bytes;
    Image image;
    ASSERT_TRUE(Decode(image, png));
    EXPECT_EQ(Pixels(image), (Bytes{0, 0, 255, 255, 255, 0, 0, 255}));
}

// Each case is one picture of at most two rows; the expected output is the
// red byte of every pixel (for palette pictures the grey palette makes it
// the reconstructed index).
struct FilterCase {
    const char* name;
    int width;
    int height;
    int colourType;
    Bytes scanlines;
    Bytes reds;
};

const FilterCase kFilterCases[] = {
    // A row with an unknown filter byte is taken as it stands.
    {"UnknownFilterIsNone", 3, 1, 3, {7, 4, 5, 6}, {4, 5, 6}},
    // The first row sees a zero row above.
    {"FirstRowUp", 3, 1, 3, {2, 4, 5, 6}, {4, 5, 6}},
    {"FirstRowAverage", 3, 1, 3, {3, 4, 5, 6}, {4, 7, 9}},
    {"FirstRowPaeth", 3, 1, 3, {4, 4, 5, 6}, {4, 9, 15}},
    // Palette pictures filter with a one-byte pixel distance.
    {"PaletteSub", 3, 1, 3, {1, 1, 1, 1}, {1, 2, 3}},
    {"PaletteAverage", 3, 2, 3, {0, 0, 1, 2, 3, 1, 1, 1}, {0, 1, 2, 1, 2, 3}},
    {"PalettePaeth", 3, 2, 3, {0, 0, 0, 0, 4, 5, 0, 0}, {0, 0, 0, 5, 5, 5}},
    {"PaletteUpWraps", 2, 2, 3, {0, 200, 100, 2, 100, 0}, {200, 100, 44, 100}},
    // RGBA pictures filter with a four-byte distance: the second pixel's
    // red adds the first pixel's red, not its alpha.
    {"RgbaSub", 2, 1, 6, {1, 10, 0, 0, 255, 5, 0, 0, 0}, {10, 15}},
    {"RgbaPaethFirstRow", 2, 1, 6, {4, 10, 0, 0, 255, 5, 0, 0, 0}, {10, 15}},
};

class PngFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(PngFilter, Reconstructs) {
    const FilterCase& c = GetParam();
    PngBuilder png;
    png.Header(c.width, c.height, 8, c.colourType);
    if (c.colourType == 3) png.Chunk("PLTE", GreyPalette(256));
    png.Data(c.scanlines).End();
    Image image;
    ASSERT_TRUE(Decode(image, png.bytes));
    EXPECT_EQ(Reds(image), c.reds);
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PngFilter, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& param) {
                             return param.param.name;
                         });

TEST(PngDecoder, SplitDataDecodesLikeOneChunk) {
    Bytes rows;
    for (int y = 0; y < 8; ++y) {
        rows.push_back(std::uint8_t(y % 5));
        for (int x = 0; x < 8; ++x) rows.push_back(std::uint8_t(x * 31 + y * 7));
    }
    const Bytes compressed = test::Deflate(rows);
    PngBuilder whole, split;
    whole.Header(8, 8, 8, 3).Chunk("PLTE", GreyPalette(256)).Chunk("IDAT", compressed).End();
    split.Header(8, 8, 8, 3).Chunk("PLTE", GreyPalette(256));
    // Pieces of 1, 2, 3, ... bytes, with an unknown chunk in between.
    for (std::size_t pos = 0, n = 1; pos < compressed.size(); pos += n, ++n) {
        split.Chunk("IDAT", Bytes(compressed.begin() + long(pos),
                                  compressed.begin() + long(std::min(compressed.size(), pos + n))));
        if (n == 2) split.Chunk("tEXt", {'a', 0, 'b'});
    }
    split.End();
    Image a, b;
    ASSERT_TRUE(Decode(a, whole.bytes));
    ASSERT_TRUE(Decode(b, split.bytes));
    EXPECT_EQ(Pixels(a), Pixels(b));
}

TEST(PngDecoder, WrongCrcAndChunksAfterEndAreIgnored) {
    PngBuilder png;
    png.Header(1, 1, 8, 6).Chunk("gAMA", {0, 0, 0xB1, 0x8F}, false);
    png.Chunk("IDAT", test::Deflate({0, 1, 2, 3, 4}), false).End();
    png.Chunk("zzZz", {1, 2, 3});
    Image image;
    ASSERT_TRUE(Decode(image, png.bytes));
    EXPECT_EQ(Pixels(image), (Bytes{3, 2, 1, 4}));
}

TEST(PngDecoder, SignificantBitsMustAllBeEight) {
    for (const auto& [sbit, accepted] :
         {std::pair{Bytes{8, 8, 8}, true}, std::pair{Bytes{8, 8, 8, 1}, true},
          std::pair{Bytes{5, 6, 5}, false}, std::pair{Bytes{8, 8}, false}}) {
        const Bytes png =
            PngBuilder().Header(1, 1, 8, 6).Chunk("sBIT", sbit).Data({0, 1, 2, 3, 4}).End().bytes;
        Image image;
        EXPECT_EQ(Decode(image, png), accepted) << int(sbit[0]) << " " << sbit.size();
    }
}

// Refusals: which fields keep their values and which come from the header.
struct RefusalCase {
    const char* name;
    Bytes png;
    bool sizeFromHeader;  // otherwise left as it was
    bool pixelsFreed;     // otherwise left as they were
};

std::vector<RefusalCase> RefusalCases() {
    const Bytes row = {0, 1, 2, 3, 4};
    Bytes png = PngBuilder().Header(1, 1, 8, 6).Data(row).End().bytes;
    Bytes badSignature = png;
    badSignature[1] = 'p';
    Bytes truncatedChunk = PngBuilder().Header(1, 1, 8, 6).bytes;
    truncatedChunk.insert(truncatedChunk.end(), {0, 0, 1, 0, 'I', 'D', 'A', 'T', 1, 2, 3});
    Bytes cutAfterHeader = PngBuilder().Header(1, 1, 8, 6).bytes;
    cutAfterHeader.insert(cutAfterHeader.end(), {0, 0});
    return {
        {"BadSignature", badSignature, false, false},
        {"Empty", {}, false, false},
        {"SixteenBit", PngBuilder().Header(1, 1, 16, 6).Data(row).End().bytes, true, false},
        {"Grey", PngBuilder().Header(1, 1, 8, 0).Data({0, 1}).End().bytes, true, false},
        {"TruecolourWithoutAlpha", PngBuilder().Header(1, 1, 8, 2).Data({0, 1, 2, 3}).End().bytes,
         true, false},
        {"Interlaced", PngBuilder().Header(1, 1, 8, 6, 1).Data(row).End().bytes, true, false},
        {"NoEnd", PngBuilder().Header(1, 1, 8, 6).Data(row).bytes, true, false},
        {"NoData", PngBuilder().Header(1, 1, 8, 6).End().bytes, true, false},
        {"NoHeader", PngBuilder().Data(row).End().bytes, false, false},
        {"ChunkPastTheEnd", truncatedChunk, true, false},
        {"CutInsideChunkHeader", cutAfterHeader, true, false},
        {"PaletteWithoutPlte", PngBuilder().Header(1, 1, 8, 3).Data({0, 0}).End().bytes, true,
         false},
        {"ZeroWidth", PngBuilder().Header(0, 1, 8, 6).Data({0}).End().bytes, true, false},
        {"NegativeWidth", PngBuilder().Header(0x80000001u, 1, 8, 6).Data(row).End().bytes, true,
         false},
        // A huge picture behind a few bytes of data is refused before any
        // memory is taken for it.
        {"HugeSize", PngBuilder().Header(1000000, 1000000, 8, 6).Data(row).End().bytes, true,
         false},
        // Failures while inflating free the pixels.
        {"IndexBeyondPalette",
         PngBuilder().Header(2, 1, 8, 3).Chunk("PLTE", kPalette).Data({0, 1, 4}).End().bytes, true,
         true},
        {"DataEndsBeforeLastRow",
         PngBuilder().Header(1, 3, 8, 6).Data({0, 1, 2, 3, 4, 0, 1, 2, 3, 4}).End().bytes, true,
         true},
        {"DamagedStream",
         PngBuilder().Header(1, 1, 8, 6).Chunk("IDAT", {0x78, 0x9C, 0xFF, 0xFF, 0xFF}).End().bytes,
         true, true},
    };
}

TEST(PngDecoder, RefusalsLeaveTheDocumentedFields) {
    for (const RefusalCase& c : RefusalCases()) {
        Image image;
        image.width = 5;
        image.height = 6;
        image.pixels32.reset(new std::uint8_t[4]);
        const std::uint8_t* before = image.pixels32.get();
        image.is32Bit = false;
        EXPECT_FALSE(Decode(image, c.png)) << c.name;
        EXPECT_TRUE(image.is32Bit) << c.name;
        if (c.sizeFromHeader) {
            const int headerWidth =
                int(std::uint32_t(c.png[16]) << 24 | c.png[17] << 16 | c.png[18] << 8 | c.png[19]);
            EXPECT_EQ(image.width, headerWidth) << c.name;
        } else {
            EXPECT_EQ(image.GetSize(), (Size{5, 6})) << c.name;
        }
        if (c.pixelsFreed)
            EXPECT_EQ(image.pixels32, nullptr) << c.name;
        else
            EXPECT_EQ(image.pixels32.get(), before) << c.name;
    }
}

TEST(PngDecoder, MissingResourceGivesFalse) {
    Image image;
    EXPECT_FALSE(image.LoadPng(-12345));
    EXPECT_EQ(image.pixels32, nullptr);
    EXPECT_EQ(image.GetSize(), (Size{0, 0}));
}

}  // namespace
}  // namespace kalvano
