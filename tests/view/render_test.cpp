#include <gtest/gtest.h>

#include <cstring>
#include <vector>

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

// Columns of a cell (inside its top and bottom pixel rows) that hold
// anything but the board colour: the label's ink.
std::vector<int> InkColumns(const BoardRenderer& r, int col, int row) {
    const BoardLayout& L = r.Layout();
    const int cs = L.cellSize, x0 = L.boardRect.left + col * cs, y0 = L.boardRect.top + row * cs;
    std::vector<int> columns;
    for (int x = x0 - cs; x < x0 + 2 * cs; ++x) {
        bool ink = false;
        for (int y = y0 + 1; y < y0 + cs - 1; ++y)
            ink =
                ink || (x >= x0 && x < x0 + cs ? r.PixelAt(x, y) != P(ColorScheme::Board) : false);
        if (ink) columns.push_back(x - x0);
    }
    return columns;
}

TEST(DrawBoard, LabelsShowTheirWholeTextInsideTheCell) {
    struct Case {
        int lines;
        std::u16string text;
    };
    // 5 lines: cells of 38 hold every text at the label size; 19 lines:
    // cells of 10, where "12345" must shrink or be cut, never spill over.
    for (const Case& c :
         {Case{5, u"ABC"}, Case{5, u"12345"}, Case{19, u"123"}, Case{19, u"12345"}}) {
        SCOPED_TRACE(c.lines);
        BoardScene whole = BoardScene::Empty(c.lines);
        whole.MarkupAt(1, 1) = 65;  // the code the grid carries for the first letter
        whole.labels = {{{1, 1}, c.text}};
        BoardScene first = BoardScene::Empty(c.lines);
        first.labels = {{{1, 1}, c.text.substr(0, 1)}};
        BoardRenderer a = MakeRenderer(240, 268, c.lines);
        BoardRenderer b = MakeRenderer(240, 268, c.lines);
        a.Paint(whole, ViewState{});
        b.Paint(first, ViewState{});
        const std::vector<int> ink = InkColumns(a, 1, 1);
        const std::vector<int> one = InkColumns(b, 1, 1);
        ASSERT_FALSE(ink.empty());
        ASSERT_FALSE(one.empty());
        EXPECT_GT(ink.back() - ink.front(), one.back() - one.front()) << "more than one character";
        EXPECT_GE(ink.front(), 0);
        EXPECT_LT(ink.back(), a.Layout().cellSize);
        // Nothing of it on the neighbours: the cell to the right is plain.
        BoardRenderer plain = MakeRenderer(240, 268, c.lines);
        plain.Paint(BoardScene::Empty(c.lines), ViewState{});
        const BoardLayout& L = a.Layout();
        const int cs = L.cellSize;
        for (int y = L.boardRect.top + cs; y < L.boardRect.top + 2 * cs; ++y)
            for (int x = L.boardRect.left + 2 * cs; x < L.boardRect.left + 3 * cs; ++x)
                ASSERT_EQ(a.PixelAt(x, y), plain.PixelAt(x, y)) << x << "," << y;
    }
}

TEST(DrawBoard, ArrowsLinesAndDimmedPointsAreDrawn) {
    BoardScene scene = BoardScene::FromRows({".....", ".X...", ".....", ".....", "....."});
    scene.lines = {{{0, 4}, {4, 4}}};   // along the bottom row, (col, row)
    scene.arrows = {{{0, 0}, {4, 0}}};  // along the top row
    scene.dimmed = {{1, 1}};
    BoardRenderer r = MakeRenderer(240, 268, 5);
    BoardRenderer plain = MakeRenderer(240, 268, 5);
    r.Paint(scene, ViewState{});
    plain.Paint(BoardScene::FromRows({".....", ".X...", ".....", ".....", "....."}), ViewState{});
    const BoardLayout& L = r.Layout();
    const int cs = L.cellSize, h = cs / 2;
    const int top = L.boardRect.top + h, bottom = L.boardRect.top + 4 * cs + h;
    const int midX = L.boardRect.left + 2 * cs + cs / 3;  // between grid points, off the lines
    const int tipX = L.boardRect.left + 4 * cs + h;
    EXPECT_EQ(r.PixelAt(midX, bottom), P(ColorScheme::MarkElsewhere));
    EXPECT_EQ(r.PixelAt(midX, top), P(ColorScheme::MarkElsewhere));
    // The arrow's head stands off the row line before its tip; a line has none.
    bool head = false;
    bool lineHead = false;
    for (int d = 2; d < cs / 3; ++d) {
        head = head || r.PixelAt(tipX - d, top - d / 2 - 1) == P(ColorScheme::MarkElsewhere) ||
               r.PixelAt(tipX - d, top - d / 2) == P(ColorScheme::MarkElsewhere);
        lineHead =
            lineHead || r.PixelAt(tipX - d, bottom - d / 2 - 1) == P(ColorScheme::MarkElsewhere);
    }
    EXPECT_TRUE(head);
    EXPECT_FALSE(lineHead);
    // The dimmed stone is lighter than the plain one.
    const int sx = L.boardRect.left + cs + h, sy = L.boardRect.top + cs + h;
    EXPECT_NE(r.PixelAt(sx, sy), plain.PixelAt(sx, sy));
    EXPECT_EQ(r.PixelAt(sx + cs, sy + cs), plain.PixelAt(sx + cs, sy + cs));
}

// Boards above 19 lines letter every column (U to Z after T) and number
// every row from the bottom, 20 and up in narrow digits.
TEST(DrawBoard, CoordinatesOfBoardsAboveNineteenLines) {
    BoardRenderer r = MakeRenderer(400, 440, 25);
    r.Paint(BoardScene::Empty(25), ViewState{});
    const BoardLayout& L = r.Layout();
    const int cs = L.cellSize, h = cs / 2;
    const std::uint16_t ink = P(ColorScheme::Coordinates);
    const auto matches = [&](int x, int y, const std::uint8_t* rows, int width) {
        for (int row = 0; row < 5; ++row)
            for (int bit = 0; bit < width; ++bit)
                if ((r.PixelAt(x + bit, y + row) == ink) != ((rows[row] & (0x80 >> bit)) != 0))
                    return false;
        return true;
    };
    const std::uint8_t z[5] = {0xF8, 0x10, 0x20, 0x40, 0xF8};  // column 24
    EXPECT_TRUE(matches(L.boardRect.left + 24 * cs + h - 2, L.boardAreaRect.top + 1, z, 5));
    const std::uint8_t two[5] = {0xE0, 0x20, 0xE0, 0x80, 0xE0};
    const std::uint8_t five[5] = {0xE0, 0x80, 0xE0, 0x20, 0xE0};
    const int y25 = L.boardRect.top + h - 2;                  // row 0 is 25
    EXPECT_TRUE(matches(L.boardAreaRect.left, y25, two, 4));  // and the gap after it
    EXPECT_TRUE(matches(L.boardAreaRect.left + 4, y25, five, 3));
    const std::uint8_t nineteen[5] = {0xB8, 0xA8, 0xB8, 0x88, 0xB8};  // row 6 is 19
    EXPECT_TRUE(matches(L.boardAreaRect.left + 1, L.boardRect.top + 6 * cs + h - 2, nineteen, 5));
}

TEST(LabelText, CodesToTexts) {
    const std::pair<int, std::u16string> cases[] = {
        {37, u"a"},  {62, u"z"},    {65, u"A"}, {90, u"Z"}, {101, u"1"}, {199, u"99"},
        {200, u"0"}, {201, u"101"}, {100, u""}, {91, u""},  {63, u""},
    };
    for (const auto& [code, text] : cases) EXPECT_EQ(LabelText(code), text) << code;
}

TEST(DrawTreeStrip, NodesConnectorsTheCurrentFrameAndTheRuler) {
    BoardRenderer r = MakeRenderer(478, 618, 19);
    const Rect strip = r.Layout().treeRect;
    ASSERT_EQ(strip, (Rect{0, 560, 478, 618}));  // room for the main line and five rows
    BoardScene scene = BoardScene::Empty(19);
    scene.tree.window = {0, TreeGeometry::Columns(strip), TreeGeometry::Rows(strip)};
    // The root, a black move on the path, and a white alternative below it
    // that is the current node and carries a comment.
    TreeCell root;
    root.column = 0;
    root.onPath = true;
    TreeCell black;
    black.column = 1;
    black.parentRow = 0;
    black.kind = TreeNodeKind::Black;
    black.onPath = true;
    TreeCell white;
    white.column = 1;
    white.row = 1;
    white.parentRow = 0;
    white.kind = TreeNodeKind::White;
    white.onPath = true;
    white.current = true;
    white.annotated = true;
    scene.tree.cells = {root, black, white};
    ViewState state;
    state.treeShown = true;
    r.Paint(scene, state);
    using G = TreeGeometry;
    const int x1 = G::CellX(strip, 1), y0 = G::CellY(strip, 0), y1 = G::CellY(strip, 1);
    EXPECT_EQ(r.PixelAt(strip.left + 200, strip.top), P(ColorScheme::TreeLines));  // the top line
    EXPECT_EQ(r.PixelAt(strip.left + 200, strip.top + 30), P(ColorScheme::TreeBackground));
    // The current node's frame, two pixels round its picture.
    EXPECT_EQ(r.PixelAt(x1 - 2, y1 + 3), P(ColorScheme::LastMove));
    EXPECT_EQ(r.PixelAt(x1 + 8, y1 + 3), P(ColorScheme::LastMove));
    // The drop from the root's row to the alternative's, two pixels wide on
    // the path, in the root's column.
    const int rootX = G::CellX(strip, 0) + 3;
    EXPECT_EQ(r.PixelAt(rootX, y0 + 7), P(ColorScheme::TreeLines));
    EXPECT_EQ(r.PixelAt(rootX + 1, y0 + 7), P(ColorScheme::TreeLines));
    // The setup square of the root: an outline with the background inside.
    EXPECT_EQ(r.PixelAt(G::CellX(strip, 0) + 1, y0 + 1), P(ColorScheme::TreeLines));
    EXPECT_EQ(r.PixelAt(G::CellX(strip, 0) + 3, y0 + 3), P(ColorScheme::TreeBackground));
    // The comment mark above the white node's right corner.
    EXPECT_EQ(r.PixelAt(x1 + 6, y1), P(ColorScheme::LastMove));
    // Move numbers every ten columns: ink in the ruler above column 10,
    // none above column 5.
    auto inked = [&](int column) {
        int count = 0;
        const int cx = G::CellX(strip, column) + 3;
        for (int y = strip.top + 1; y < strip.top + G::kRulerHeight; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x)
                count += r.PixelAt(x, y) == P(ColorScheme::TreeLines);
        return count;
    };
    EXPECT_GT(inked(10), 4);
    EXPECT_EQ(inked(5), 0);
}

// On a double-density screen the strip is laid out in units of two pixels
// and its nodes are drawn at that size: round stones fourteen pixels across,
// not a small picture blown up.
TEST(DrawTreeStrip, NodesAreDrawnAtTheSizeOfTheUnit) {
    test::EnsureGuiApp();
    BoardRenderer r(96);
    r.ComputeLayout({0, 0, 956, 1236}, 19, 2);
    test::UseSolidPictures(r);
    const Rect strip = r.Layout().treeRect;
    ASSERT_EQ(strip.Height(), TreeGeometry::HeightFor(TreeGeometry::kMaxRows, 2));
    BoardScene scene = BoardScene::Empty(19);
    scene.tree.window = {0, TreeGeometry::Columns(strip, 2), TreeGeometry::Rows(strip, 2)};
    TreeCell root;
    root.onPath = true;
    TreeCell black;
    black.column = 1;
    black.parentRow = 0;
    black.kind = TreeNodeKind::Black;
    black.onPath = true;
    TreeCell white;
    white.column = 2;
    white.parentRow = 0;
    white.kind = TreeNodeKind::White;
    white.onPath = true;
    white.current = true;
    scene.tree.cells = {root, black, white};
    ViewState state;
    state.treeShown = true;
    r.Paint(scene, state);
    using G = TreeGeometry;
    const int y = G::CellY(strip, 0, 2);
    const int x0 = G::CellX(strip, 0, 2), x1 = G::CellX(strip, 1, 2), x2 = G::CellX(strip, 2, 2);
    EXPECT_EQ(x1 - x0, 20);
    const std::uint16_t back = P(ColorScheme::TreeBackground);
    const std::uint16_t lines = P(ColorScheme::TreeLines);
    const std::uint16_t black16 = 0x0000, white16 = 0xFFFF;
    struct Probe {
        int x, y;
        std::uint16_t pixel;
        const char* what;
    };
    for (const Probe& p : {
             Probe{x1 + 7, y + 7, black16, "black stone's centre"},
             Probe{x1 + 7, y, black16, "black stone's top"},
             Probe{x1 + 13, y + 7, black16, "black stone's right edge"},
             Probe{x1 + 1, y + 1, back, "outside the black stone's corner"},
             Probe{x2 + 7, y + 7, white16, "white stone's centre"},
             Probe{x2 + 7, y, black16, "white stone's rim"},
             Probe{x2 + 7, y + 1, black16, "white stone's rim, two pixels"},
             Probe{x2 + 7, y + 2, white16, "inside the rim"},
             Probe{x0 + 2, y + 2, lines, "setup square's outline"},
             Probe{x0 + 6, y + 6, back, "inside the setup square"},
             Probe{x2 - 4, y + 7, P(ColorScheme::LastMove), "current frame"},
             Probe{x2 - 3, y + 7, P(ColorScheme::LastMove), "current frame, two pixels"},
             Probe{x2 - 2, y + 7, lines, "connector into the current node"},
             Probe{x1 + 15, y + 6, lines, "connector, upper pixel row"},
             Probe{x1 + 15, y + 9, lines, "connector, lowest of four rows"},
             Probe{x1 + 15, y + 10, back, "below the connector"},
         })
        EXPECT_EQ(r.PixelAt(p.x, p.y), p.pixel) << p.what;
}

}  // namespace
}  // namespace kalvano
