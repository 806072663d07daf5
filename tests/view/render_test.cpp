#include <gtest/gtest.h>

#include <cstring>

#include "model/Board.h"
#include "tests/view/ViewTestSupport.h"
#include "view/BoardRenderer.h"

namespace kalvano {
namespace {

using test::MakeRenderer;

std::uint16_t P(ColorScheme::Index which) {
    return Image::ToRgb565(kDefaultColors[static_cast<int>(which)]);
}

bool SameSurface(const BoardRenderer& a, const BoardRenderer& b) {
    const Image& x = a.Surface();
    const Image& y = b.Surface();
    return x.width == y.width && x.height == y.height &&
           std::memcmp(x.pixels16.get(), y.pixels16.get(),
                       static_cast<std::size_t>(x.width) * x.height * 2) == 0;
}

// 240 × 268 with 19 lines: cells of 10, board (10, 23, 200, 213).
TEST(DrawBoard, GridExtentsAndCentreForCellSizeTen) {
    BoardRenderer r = MakeRenderer(240, 268, 19);
    r.Paint(BoardScene::Empty(19), ViewState{});
    const std::uint16_t grid = P(ColorScheme::Grid);
    EXPECT_EQ(r.PixelAt(15, 28), grid);   // centre of (0, 0)
    EXPECT_EQ(r.PixelAt(194, 28), grid);  // last pixel of a row line before the last column line
    EXPECT_EQ(r.PixelAt(196, 28), P(ColorScheme::Board));
    EXPECT_EQ(r.PixelAt(15, 208), grid);  // column lines include their last point
    EXPECT_EQ(r.PixelAt(15, 209), P(ColorScheme::Board));
    EXPECT_EQ(r.PixelAt(14, 28), P(ColorScheme::Board));
    EXPECT_EQ(r.PixelAt(15, 27), P(ColorScheme::Board));
}

TEST(DrawBoard, RowLinesStopBeforeOrOnTheLastColumnLine) {
    // Even cells (10): row lines end at x 194, the last column line is 195.
    BoardRenderer even = MakeRenderer(240, 268, 19);
    BoardScene scene = BoardScene::Empty(19);
    ViewState noCoordinates;
    noCoordinates.showCoordinates = false;
    even.Paint(scene, noCoordinates);
    EXPECT_EQ(even.PixelAt(195, 100), P(ColorScheme::Grid));  // column line (not on a row line)
    EXPECT_EQ(even.PixelAt(195, 28), P(ColorScheme::Grid));   // covered by it
    // Odd cells (11): board (13, 23, 222, 232); both end at x 216.
    BoardRenderer odd = MakeRenderer(240, 294, 19);
    odd.Paint(scene, noCoordinates);
    EXPECT_EQ(odd.PixelAt(216, 28), P(ColorScheme::Grid));
    EXPECT_EQ(odd.PixelAt(217, 28), P(ColorScheme::Board));
}

TEST(DrawBoard, StarPointsOnlyOnNineThirteenNineteen) {
    const std::uint16_t star = Image::ToRgb565(test::kStandInStar);
    BoardRenderer r19 = MakeRenderer(240, 268, 19);
    r19.Paint(BoardScene::Empty(19), ViewState{});
    EXPECT_EQ(r19.PixelAt(105, 118), star);  // tengen
    EXPECT_EQ(r19.PixelAt(104, 117), star);  // 3 × 3 centred
    for (int n : {7, 11, 17}) {
        BoardRenderer r = MakeRenderer(240, 268, n);
        r.Paint(BoardScene::Empty(n), ViewState{});
        int found = 0;
        const BoardLayout& layout = r.Layout();
        for (int y = layout.boardRect.top; y < layout.boardRect.bottom; ++y)
            for (int x = layout.boardRect.left; x < layout.boardRect.right; ++x)
                found += r.PixelAt(x, y) == star;
        EXPECT_EQ(found, 0) << n;
    }
}

TEST(DrawBoard, NoMarksOrLabelsWhileTheScoreIsShown) {
    BoardScene marked = BoardScene::FromRows({".....", ".X...", ".....", "...O.", "....."});
    marked.MarkupAt(1, 1) = MarkupCode::Cross;
    marked.MarkupAt(3, 3) = MarkupCode::UpperLetterFirst;
    marked.MarkupAt(0, 4) = MarkupCode::Circle;
    const BoardScene plain = BoardScene::FromRows({".....", ".X...", ".....", "...O.", "....."});
    ViewState scoring;
    scoring.scoreShown = true;
    BoardRenderer a = MakeRenderer(240, 268, 5);
    BoardRenderer b = MakeRenderer(240, 268, 5);
    a.Paint(marked, scoring);
    b.Paint(plain, scoring);
    EXPECT_TRUE(SameSurface(a, b));
}

TEST(DrawBoard, CrossOnABlackStoneIsLightAndOnePixelShorter) {
    // 240 × 268, 9 lines: cells of 21, board (10, 23, 199, 212).
    BoardScene scene =
        BoardScene::FromRows({"X........", ".........", ".........", ".........", ".........",
                              ".........", ".........", ".........", "........."});
    scene.MarkupAt(0, 0) = MarkupCode::Cross;
    scene.MarkupAt(0, 2) = MarkupCode::Cross;
    ViewState state;
    state.showCoordinates = false;
    BoardRenderer r = MakeRenderer(240, 268, 9);
    r.Paint(scene, state);
    const int y0 = 23, y1 = 44;
    {
        const int x0 = 10, x1 = 31;  // on the stone, s = 1
        EXPECT_EQ(r.PixelAt(x0 + 3, y0 + 3), P(ColorScheme::MarkOnBlack));
        EXPECT_EQ(r.PixelAt(x1 - 4, y1 - 4), P(ColorScheme::MarkOnBlack));  // last point drawn
        EXPECT_NE(r.PixelAt(x1 - 3, y1 - 3), P(ColorScheme::MarkOnBlack));  // the end point is not
        EXPECT_EQ(r.PixelAt(x0 + 3, y1 - 4),
                  P(ColorScheme::MarkOnBlack));  // second line starts at y1 - s - 3
    }
    {
        const int x0 = 52, x1 = 73;  // empty point, s = 0
        EXPECT_EQ(r.PixelAt(x0 + 3, y0 + 3), P(ColorScheme::MarkElsewhere));
        EXPECT_EQ(r.PixelAt(x1 - 3, y1 - 3), P(ColorScheme::MarkElsewhere));
        EXPECT_NE(r.PixelAt(x1 - 2, y1 - 2), P(ColorScheme::MarkElsewhere));
    }
}

TEST(DrawBoard, CircleStaysInsideItsBox) {
    BoardScene scene = BoardScene::Empty(9);
    scene.MarkupAt(4, 4) = MarkupCode::Circle;
    ViewState state;
    BoardRenderer r = MakeRenderer(240, 268, 9);
    r.Paint(scene, state);
    const int x0 = 10 + 4 * 21, y0 = 23 + 4 * 21, x1 = x0 + 21, y1 = y0 + 21;
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (r.PixelAt(x, y) == P(ColorScheme::MarkElsewhere)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    EXPECT_EQ(minX, x0 + 3);
    EXPECT_EQ(maxX, x1 - 3);  // box right edge x1 - 2 excluded
    EXPECT_EQ(minY, y0 + 3);
    EXPECT_EQ(maxY, y1 - 3);
}

TEST(DrawBoard, ColumnJAndRowNumbersFromTheBottom) {
    BoardRenderer r = MakeRenderer(240, 268, 19);
    r.Paint(BoardScene::Empty(19), ViewState{});
    const std::uint16_t ink = P(ColorScheme::Coordinates);
    // Column 8 is J (10 10 10 10 70 00) at (10 + 80 + 5 - 2, 17).
    const int jx = 93, jy = 17;
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(r.PixelAt(jx + 3, jy + row), ink);
        EXPECT_NE(r.PixelAt(jx + 1, jy + row), ink);
    }
    EXPECT_EQ(r.PixelAt(jx + 1, jy + 4), ink);
    // Row 0 is 19 (B8 A8 B8 88 B8) at (1, 23 + 5 - 2).
    const int nx = 1, ny = 26;
    const std::uint8_t glyph[5] = {0xB8, 0xA8, 0xB8, 0x88, 0xB8};
    for (int row = 0; row < 5; ++row)
        for (int bit = 0; bit < 5; ++bit)
            EXPECT_EQ(r.PixelAt(nx + bit, ny + row) == ink, (glyph[row] & (0x80 >> bit)) != 0)
                << row << bit;
}

TEST(DrawBoard, NoCoordinatesLeavesTheMarginsInTheBackground) {
    BoardRenderer r = MakeRenderer(240, 268, 19);
    ViewState state;
    state.showCoordinates = false;
    r.Paint(BoardScene::Empty(19), state);
    for (int y = 17; y < 23; ++y)
        for (int x = 8; x < 200; ++x)
            ASSERT_EQ(r.PixelAt(x, y), P(ColorScheme::Background)) << x << "," << y;
    for (int y = 30; y < 213; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(r.PixelAt(x, y), P(ColorScheme::Background)) << x << "," << y;
}

TEST(DrawBoard, VariationMarkSkipsTheLastMove) {
    BoardScene scene = BoardScene::Empty(19);
    scene.lastMove = {3, 3};
    scene.variations = {{3, 3}, {5, 5}};  // (col, row)
    BoardRenderer r = MakeRenderer(240, 268, 19);
    r.Paint(scene, ViewState{});
    const int xc = 10 + 5 * 10 + 5, yc = 23 + 5 * 10 + 5;
    EXPECT_EQ(r.PixelAt(xc - 2, yc), P(ColorScheme::Variant));
    EXPECT_EQ(r.PixelAt(xc, yc + 2), P(ColorScheme::Variant));
    const int lx = 10 + 35, ly = 23 + 35;
    EXPECT_EQ(r.PixelAt(lx - 2, ly), P(ColorScheme::LastMove));  // the 4 × 4 dot, not the plus
    EXPECT_NE(r.PixelAt(lx - 2, ly + 1), P(ColorScheme::Variant));
}

TEST(LabelText, CodesToTexts) {
    const std::pair<int, std::u16string> cases[] = {
        {37, u"a"},  {62, u"z"},    {65, u"A"}, {90, u"Z"}, {101, u"1"}, {199, u"99"},
        {200, u"0"}, {201, u"101"}, {100, u""}, {91, u""},  {63, u""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(LabelText(code), text) << code;
}

}  // namespace
}  // namespace kalvano
