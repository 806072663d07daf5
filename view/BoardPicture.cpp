/*
 * Draws a Go board into a 16-bit surface in three passes that share one BoardCanvas and take
 * everything else from the scene and the view state. DrawBoardPoints fills the board and lays down
 * grid, star points, stones and marks; DrawBoardLines fades the dimmed points and adds lines and
 * arrows; DrawBoardTop puts the move markers, the wash, the coordinates and the side-to-move
 * picture over the result. Each pass paints over the one before, so they have to run in this
 * order, and each returns at once when the surface has no 16-bit pixels. Text goes to the caller's
 * BoardText during the first pass.
 */
#include "view/BoardPicture.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "model/Board.h"
#include "view/Raster.h"
#include "view/TextFormat.h"

namespace kalvano {
namespace {

// The program's own coordinate glyphs: bits 7..3 of each row byte are the
// five pixels from the left.
constexpr std::uint8_t kColumnGlyphs[19][6] = {
    {0x78, 0x48, 0x78, 0x48, 0x48, 0x00}, {0x78, 0x48, 0x70, 0x48, 0x78, 0x00},
    {0x78, 0x40, 0x40, 0x40, 0x78, 0x00}, {0x70, 0x48, 0x48, 0x48, 0x70, 0x00},
    {0x78, 0x40, 0x70, 0x40, 0x78, 0x00}, {0x78, 0x40, 0x70, 0x40, 0x40, 0x00},
    {0x78, 0x40, 0x58, 0x48, 0x78, 0x00}, {0x48, 0x48, 0x78, 0x48, 0x48, 0x00},
    {0x10, 0x10, 0x10, 0x10, 0x70, 0x00}, {0x48, 0x48, 0x70, 0x48, 0x48, 0x00},
    {0x40, 0x40, 0x40, 0x40, 0x78, 0x00}, {0xF8, 0xA8, 0xA8, 0xA8, 0xA8, 0x00},
    {0x78, 0x48, 0x48, 0x48, 0x48, 0x00}, {0x78, 0x48, 0x48, 0x48, 0x78, 0x00},
    {0x78, 0x48, 0x78, 0x40, 0x40, 0x00}, {0x78, 0x48, 0x48, 0x48, 0x78, 0x10},
    {0x78, 0x48, 0x70, 0x48, 0x48, 0x00}, {0x78, 0x40, 0x78, 0x08, 0x78, 0x00},
    {0x70, 0x20, 0x20, 0x20, 0x20, 0x00},
};

// The columns after T on boards above 19 lines.
constexpr std::uint8_t kMoreColumnGlyphs[6][6] = {
    {0x48, 0x48, 0x48, 0x48, 0x78, 0x00}, {0x88, 0x88, 0x88, 0x50, 0x20, 0x00},
    {0xA8, 0xA8, 0xA8, 0xA8, 0xF8, 0x00}, {0x88, 0x50, 0x20, 0x50, 0x88, 0x00},
    {0x88, 0x50, 0x20, 0x20, 0x20, 0x00}, {0xF8, 0x10, 0x20, 0x40, 0xF8, 0x00},
};

// Narrow digits (three pixels) for the row numbers from 20 on.
constexpr std::uint8_t kNarrowDigits[10][5] = {
    {0xE0, 0xA0, 0xA0, 0xA0, 0xE0}, {0x40, 0xC0, 0x40, 0x40, 0x40}, {0xE0, 0x20, 0xE0, 0x80, 0xE0},
    {0xE0, 0x20, 0xE0, 0x20, 0xE0}, {0xA0, 0xA0, 0xE0, 0x20, 0x20}, {0xE0, 0x80, 0xE0, 0x20, 0xE0},
    {0xE0, 0x80, 0xE0, 0xA0, 0xE0}, {0xE0, 0x20, 0x20, 0x20, 0x20}, {0xE0, 0xA0, 0xE0, 0xA0, 0xE0},
    {0xE0, 0xA0, 0xE0, 0x20, 0xE0},
};

// A column's glyphs: one letter up to 25 columns (A..Z without I), then
// two letters (AA, AB, ...).
int ColumnGlyphs(int column, const std::uint8_t* glyphs[2]) {
    // Indexes 0 to 18 read the first table and 19 to 24 the second; a larger index would run past
    // both.
    const auto letter = [](int index) {
        return index < 19 ? kColumnGlyphs[index] : kMoreColumnGlyphs[index - 19];
    };
    if (column < 25) {
        glyphs[0] = letter(column);
        return 1;
    }
    // Column 25 gives 0 and 0 (AA), column 26 gives 0 and 1 (AB), column 50 gives 1 and 0 (BA).
    // The first index would reach 25 at column 650, so columns have to stay below that.
    glyphs[0] = letter((column - 25) / 25);
    glyphs[1] = letter((column - 25) % 25);
    return 2;
}

// Indexed by row number minus one. A number of two digits is one glyph here too, so rows up to 19
// take a single draw call.
constexpr std::uint8_t kRowGlyphs[19][5] = {
    {0x30, 0x10, 0x10, 0x10, 0x10}, {0x78, 0x08, 0x78, 0x40, 0x78}, {0x78, 0x08, 0x38, 0x08, 0x78},
    {0x48, 0x48, 0x78, 0x08, 0x08}, {0x78, 0x40, 0x78, 0x08, 0x78}, {0x78, 0x40, 0x78, 0x48, 0x78},
    {0x78, 0x08, 0x08, 0x08, 0x08}, {0x78, 0x48, 0x78, 0x48, 0x78}, {0x78, 0x48, 0x78, 0x08, 0x78},
    {0xB8, 0xA8, 0xA8, 0xA8, 0xB8}, {0x90, 0x90, 0x90, 0x90, 0x90}, {0xB8, 0x88, 0xB8, 0xA0, 0xB8},
    {0xB8, 0x88, 0xB8, 0x88, 0xB8}, {0xA8, 0xA8, 0xB8, 0x88, 0x88}, {0xB8, 0xA0, 0xB8, 0x88, 0xB8},
    {0xB8, 0xA0, 0xB8, 0xA8, 0xB8}, {0xB8, 0x88, 0x88, 0x88, 0x88}, {0xB8, 0xA8, 0xB8, 0xA8, 0xB8},
    {0xB8, 0xA8, 0xB8, 0x88, 0xB8},
};

// A zero-based grid position counted from the board's top left point.
struct StarPoint {
    int col;
    int row;
};
constexpr StarPoint kStars9[] = {{2, 2}, {6, 2}, {4, 4}, {2, 6}, {6, 6}};
constexpr StarPoint kStars13[] = {{3, 3}, {9, 3}, {6, 6}, {3, 9}, {9, 9}};
constexpr StarPoint kStars19[] = {{3, 3},  {9, 3},  {15, 3}, {3, 9},  {9, 9},
                                  {15, 9}, {3, 15}, {9, 15}, {15, 15}};

// The raster functions take a 16-bit pen, whereas FillRect, Tint and Lighten take the scheme's
// colour as it is; this converts for the former.
std::uint16_t Pixel(const ColorValues& colors, ColorScheme::Index which) {
    return Image::ToRgb565(ColorOf(colors, which));
}

// A mark that is a shape; false for the marks that are text.
bool DrawShapeMark(const BoardCanvas& canvas, int x0, int y0, std::int32_t display,
                   std::int32_t mark) {
    Image& surface = canvas.surface;
    const int cs = canvas.layout.cellSize;
    const int x1 = x0 + cs, y1 = y0 + cs, h = cs / 2;
    // On a point that is not empty, s shifts the shape by one pixel. In a 24-pixel cell the
    // square's corners lie at 3 and 21 on an empty point, at 3 and 20 on an occupied one.
    const int s = display != DisplayCode::Empty ? 1 : 0;
    const std::uint16_t pen =
        Pixel(canvas.colors, display == DisplayCode::Black ? ColorScheme::MarkOnBlack
                                                           : ColorScheme::MarkElsewhere);
    switch (mark) {
        case MarkupCode::Cross:
            raster::Line(surface, x0 + 3, y0 + 3, x1 - s - 2, y1 - s - 2, pen);
            raster::Line(surface, x0 + 3, y1 - s - 3, x1 - s - 2, y0 + 2, pen);
            return true;
        case MarkupCode::Square: {
            // The first corner is repeated at the end, so that four segments close the outline.
            const int xs[] = {x0 + 3, x1 - s - 3, x1 - s - 3, x0 + 3, x0 + 3};
            const int ys[] = {y0 + 3, y0 + 3, y1 - s - 3, y1 - s - 3, y0 + 3};
            for (int i = 0; i < 4; ++i)
                raster::Line(surface, xs[i], ys[i], xs[i + 1], ys[i + 1], pen);
            return true;
        }
        case MarkupCode::Triangle:
            raster::Line(surface, x0 + h - s, y0 + s + 1, x0 - s + 3, y1 - 4, pen);
            raster::Line(surface, x0 + h, y0 + s + 1, x1 - 3, y1 - 4, pen);
            raster::Line(surface, x0 - s + 3, y1 - 4, x1 - 2, y1 - 4, pen);
            return true;
        case MarkupCode::Circle:
            raster::EllipseOutline(surface, x0 + 3 - s, y0 + 3 - s, x1 - 2, y1 - 2, pen);
            return true;
        // The caller then tries the code as text.
        default:
            return false;
    }
}

// Letters go along the top of the board area and numbers down its left edge. All offsets are
// layout pixels times the unit, while the cell size is already in device pixels.
void DrawCoordinates(const BoardCanvas& canvas, int n) {
    Image& surface = canvas.surface;
    const Rect& board = canvas.layout.boardRect;
    const Rect& area = canvas.layout.boardAreaRect;
    const int cs = canvas.layout.cellSize, h = cs / 2, u = canvas.layout.unit;
    const std::uint16_t ink = Pixel(canvas.colors, ColorScheme::Coordinates);
    for (int c = 0; c < n; ++c) {
        const std::uint8_t* glyphs[2] = {nullptr, nullptr};
        const int count = ColumnGlyphs(c, glyphs);
        // Two letters need room for both; on a board too fine for them,
        // every other column is lettered.
        if (count == 2 && cs < 11 * u && c % 2 != 0) continue;
        // Centres the lettering on the grid line: a single glyph starts two layout pixels left of
        // it, a pair five, because the second glyph follows six pixels after the first.
        const int x = board.left + c * cs + h - (count == 2 ? 5 : 2) * u;
        for (int i = 0; i < count; ++i)
            raster::Glyph(surface, x + 6 * u * i, area.top + u, glyphs[i], 6, ink, u);
    }
    for (int r = 0; r < n; ++r) {
        // Rows are numbered from the bottom: on 19 lines the top row, r = 0, is 19 and the last
        // one is 1.
        const int number = n - r;
        // The digits are five rows tall, so starting two layout pixels above the grid line centres
        // them on it.
        const int y = board.top + r * cs + h - 2 * u;
        if (number <= 19) {
            raster::Glyph(surface, area.left + u, y, kRowGlyphs[number - 1], 5, ink, u);
        } else {
            if (cs < 6 * u && r % 2 != 0) continue;  // rows closer than the digits are tall
            // Tens and units each index a table of ten digits (27 gives 2 and 7), which holds for
            // boards of up to 99 lines.
            raster::Glyph(surface, area.left, y, kNarrowDigits[number / 10], 5, ink, u);
            raster::Glyph(surface, area.left + 4 * u, y, kNarrowDigits[number % 10], 5, ink, u);
        }
    }
}

}  // namespace

std::u16string LabelText(std::int32_t code) {
    // Code 37 becomes character 97, 'a', and code 62 becomes 122, 'z'. Upper-case codes already
    // are their characters.
    if (code >= MarkupCode::LowerLetterFirst && code <= MarkupCode::LowerLetterLast)
        return std::u16string(1, static_cast<char16_t>(code + 60));
    if (code >= MarkupCode::UpperLetterFirst && code <= MarkupCode::UpperLetterLast)
        return std::u16string(1, static_cast<char16_t>(code));
    // Number labels show n mod 100 (MarkupCode::ForNumber): 100 is drawn as 0.
    if (code == MarkupCode::NumberLast) return u"0";
    // Has to come after the NumberLast test, because that code lies above NumberBase too.
    if (code > MarkupCode::NumberBase) return IntText(code - MarkupCode::NumberBase);
    return {};
}

// Works cell by cell down each column, finishing the stone and its mark before the next cell, and
// draws the whole-text labels when every cell is done. BoardText is called in the middle of these
// direct writes, so an implementation has to draw into the same pixels at once.
void DrawBoardPoints(const BoardCanvas& canvas, const BoardScene& scene, const ViewState& state,
                     BoardText& text) {
    Image& surface = canvas.surface;
    if (!surface.pixels16) return;
    const SkinImages& images = canvas.images;
    const BoardLayout& L = canvas.layout;
    const Rect& board = L.boardRect;
    const int n = scene.size;
    const int cs = L.cellSize;
    const int h = cs / 2;
    surface.FillRect(board, ColorOf(canvas.colors, ColorScheme::Board));

    const std::uint16_t grid = Pixel(canvas.colors, ColorScheme::Grid);
    // Lines run between the centres of the outermost points, not to the board's edge: with 19
    // lines and 24-pixel cells from 12 to 444 of the 456 pixels.
    for (int i = 0; i < n; ++i)
        raster::HorizontalLine(surface, board.left + h, board.right - h, board.top + i * cs + h,
                               grid);
    for (int i = 0; i < n; ++i)
        raster::VerticalLine(surface, board.left + i * cs + h, board.top + h,
                             board.top + h + (n - 1) * cs + 1, grid);

    // Stays empty for any other board size, and the loop below then draws no star points.
    std::span<const StarPoint> stars;
    if (n == 9) stars = kStars9;
    if (n == 13) stars = kStars13;
    if (n == 19) stars = kStars19;
    const Image& star = images.starPointScaled;
    if (star.pixels32) {
        for (const StarPoint& p : stars) {
            const int xc = board.left + p.col * cs + h, yc = board.top + p.row * cs + h;
            surface.DrawImage(xc - star.width / 2, yc - star.height / 2, star, false);
        }
    }

    // Both grids are indexed by col + row * n. With a display grid that is too short, no cell is
    // read and the board stays bare; with a short markup grid only the marks are left out.
    const bool haveGrids = static_cast<int>(scene.display.size()) >= n * n;
    const bool haveMarks = static_cast<int>(scene.markup.size()) >= n * n;
    // A quarter of a cell on each side centres a picture half a cell wide: 6 pixels in a 24-pixel
    // cell.
    const int q = cs / 4;
    // Skips a picture that has no pixels. The half flag goes on to DrawImage and is set only for
    // the stone of a dead group.
    auto draw = [&surface](int x, int y, const Image& picture, bool half) {
        if (picture.pixels32) surface.DrawImage(x, y, picture, half);
    };
    for (int col = 0; col < n && haveGrids; ++col) {
        for (int row = 0; row < n; ++row) {
            const int x0 = board.left + col * cs, y0 = board.top + row * cs;
            const std::int32_t code = scene.display[col + row * n];
            switch (code) {
                case DisplayCode::White:
                    draw(x0, y0, images.whiteStoneScaled, false);
                    break;
                case DisplayCode::Black:
                    draw(x0, y0, images.blackStoneScaled, false);
                    break;
                case DisplayCode::WhiteTerritory:
                    draw(x0 + q, y0 + q, images.whiteStoneSmall, false);
                    break;
                case DisplayCode::BlackTerritory:
                    draw(x0 + q, y0 + q, images.blackStoneSmall, false);
                    break;
                // The small stone of the other colour has to come second, since it sits on top of
                // the dead stone.
                case DisplayCode::DeadBlack:
                    draw(x0, y0, images.blackStoneScaled, true);
                    draw(x0 + q, y0 + q, images.whiteStoneSmall, false);
                    break;
                case DisplayCode::DeadWhite:
                    draw(x0, y0, images.whiteStoneScaled, true);
                    draw(x0 + q, y0 + q, images.blackStoneSmall, false);
                    break;
                default:
                    // The distance from the first code of a range is the index into its tint
                    // table, so a range may not hold more than the table's four levels.
                    if (code >= DisplayCode::WhiteInfluenceFirst &&
                        code <= DisplayCode::WhiteInfluenceLast)
                        surface.Tint(0xFFFFFF, kWhiteTint[code - DisplayCode::WhiteInfluenceFirst],
                                     x0, y0, cs, cs);
                    else if (code >= DisplayCode::BlackInfluenceFirst &&
                             code <= DisplayCode::BlackInfluenceLast)
                        surface.Tint(0x1B3A8D, kBlackTint[code - DisplayCode::BlackInfluenceFirst],
                                     x0, y0, cs, cs);
                    break;
            }
            // The counting view shows stones and territory alone, without marks.
            if (state.scoreShown || !haveMarks) continue;
            const std::int32_t mark = scene.markup[col + row * n];
            if (mark == MarkupCode::None) continue;
            // A label with its whole text is drawn below, in the code's place.
            if (mark < MarkupCode::Cross || mark > MarkupCode::Circle) {
                // Only letters and numbers give way to a whole-text label. A shape on the same
                // point stays, and the label is drawn over it later.
                bool whole = false;
                for (const SceneLabel& label : scene.labels)
                    whole = whole || (label.at.col == col && label.at.row == row);
                if (whole) continue;
            }
            // Shapes are tried first. A code that is neither a shape nor a label yields an empty
            // string and draws nothing, which keeps the promise that Mark never gets empty text.
            if (DrawShapeMark(canvas, x0, y0, code, mark)) continue;
            const std::u16string label = LabelText(mark);
            if (!label.empty()) text.Mark(x0, y0, code, label);
        }
    }
    if (state.scoreShown) return;
    for (const SceneLabel& label : scene.labels) {
        // Labels bring their own coordinates, unlike the cells above, so each one is checked
        // before it indexes the display grid.
        if (label.at.col < 0 || label.at.col >= n || label.at.row < 0 || label.at.row >= n ||
            label.text.empty() || !haveGrids)
            continue;
        text.Label(board.left + label.at.col * cs, board.top + label.at.row * cs,
                   scene.display[label.at.col + label.at.row * n], label.text);
    }
}

// Runs on top of the finished points: dimming blends with what the cells already show, and the
// lines drawn afterwards keep their full colour.
void DrawBoardLines(const BoardCanvas& canvas, const BoardScene& scene, const ViewState& state) {
    Image& surface = canvas.surface;
    if (!surface.pixels16 || state.scoreShown) return;
    const Rect& board = canvas.layout.boardRect;
    const int n = scene.size, cs = canvas.layout.cellSize, h = cs / 2;
    const auto inside = [n](const ScenePoint& p) {
        return p.col >= 0 && p.col < n && p.row >= 0 && p.row < n;
    };
    const std::uint32_t background = ColorOf(canvas.colors, ColorScheme::Background);
    for (const ScenePoint& p : scene.dimmed)
        if (inside(p))
            surface.Lighten(background, 160, board.left + p.col * cs, board.top + p.row * cs, cs,
                            cs);
    const std::uint16_t pen = Pixel(canvas.colors, ColorScheme::MarkElsewhere);
    // A segment runs between cell centres and is dropped entirely when either end is off the
    // board.
    const auto segment = [&](const SceneLine& line, bool arrow) {
        if (!inside(line.from) || !inside(line.to)) return;
        const int x0 = board.left + line.from.col * cs + h, y0 = board.top + line.from.row * cs + h;
        const int x1 = board.left + line.to.col * cs + h, y1 = board.top + line.to.row * cs + h;
        raster::Line(surface, x0, y0, x1, y1, pen);
        if (!arrow) return;
        // The head: two strokes back from the tip at 30 degrees either side.
        const double dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
        // The head is 0.4 of a cell long, 9.6 for 24 pixels, but no shorter than 3 on very small
        // cells.
        const double head = std::max(3.0, cs * 0.4);
        const double ux = dx / length, uy = dy / length;
        // Turns the direction by half a radian either way and negates it, so that the strokes run
        // back from the tip. For an arrow pointing right with a head of 9.6, they end 8 pixels to
        // the left and 5 below or above the tip.
        for (const double side : {-0.5, 0.5}) {
            const double c = std::cos(side), s = std::sin(side);
            const double bx = -(ux * c - uy * s) * head, by = -(ux * s + uy * c) * head;
            raster::Line(surface, x1, y1, x1 + static_cast<int>(std::lround(bx)),
                         y1 + static_cast<int>(std::lround(by)), pen);
        }
    };
    for (const SceneLine& line : scene.lines) segment(line, false);
    for (const SceneLine& line : scene.arrows) segment(line, true);
}

// The wash comes after the move markers and before the coordinates and the side-to-move picture,
// which it would otherwise fade.
void DrawBoardTop(const BoardCanvas& canvas, const BoardScene& scene, const ViewState& state) {
    Image& surface = canvas.surface;
    if (!surface.pixels16) return;
    const BoardLayout& L = canvas.layout;
    const Rect& board = L.boardRect;
    const int n = scene.size;
    const int cs = L.cellSize;
    const int h = cs / 2;
    const bool haveGrids = static_cast<int>(scene.display.size()) >= n * n;
    // The marks grow with the cell and carry a rim of the colour opposite
    // to what they sit on, so they stand out on black and white stones and
    // on the lines at the board's edge alike.
    auto rimFor = [&](int row, int col) -> std::uint32_t {
        // Only a plain black stone gets the white rim. Empty points, territory codes and a missing
        // display grid all get the black one.
        const std::size_t p = static_cast<std::size_t>(col + row * n);
        const bool onBlack =
            haveGrids && p < scene.display.size() && scene.display[p] == DisplayCode::Black;
        return onBlack ? 0xFFFFFF : 0x000000;
    };
    if (state.showVariants && !scene.variations.empty()) {
        const std::uint32_t variant = ColorOf(canvas.colors, ColorScheme::Variant);
        // The thickness is odd at every size, so the plus is symmetric about its centre: a
        // 24-pixel cell gives arms of 4 and a thickness of 3, a 40-pixel cell 8 and 5.
        const int arm = std::max(2, cs / 5), thick = 1 + 2 * (cs / 20);
        for (const ScenePoint& p : scene.variations) {
            // The last-move square takes that point.
            if (p.row == scene.lastMove.row && p.col == scene.lastMove.col) continue;
            const int xc = board.left + p.col * cs + h, yc = board.top + p.row * cs + h;
            const std::uint32_t rim = rimFor(p.row, p.col);
            // Both rims go down before both bars; otherwise the second rim would cut a line
            // through the first bar. For a 24-pixel cell each rim is 11 by 5 around a bar of 9 by
            // 3.
            surface.FillRect(xc - arm - 1, yc - thick / 2 - 1, 2 * arm + 3, thick + 2, rim);
            surface.FillRect(xc - thick / 2 - 1, yc - arm - 1, thick + 2, 2 * arm + 3, rim);
            surface.FillRect(xc - arm, yc - thick / 2, 2 * arm + 1, thick, variant);
            surface.FillRect(xc - thick / 2, yc - arm, thick, 2 * arm + 1, variant);
        }
    }

    if (!scene.lastMove.IsPass()) {
        const std::uint32_t move = ColorOf(canvas.colors, ColorScheme::LastMove);
        const int xc = board.left + scene.lastMove.col * cs + h,
                  yc = board.top + scene.lastMove.row * cs + h;
        // A quarter of the cell, at least 4 pixels: 6 for a 24-pixel cell. The rim adds one pixel
        // all round.
        const int side = std::max(4, cs / 4);
        const int x = xc - side / 2, y = yc - side / 2;
        surface.FillRect(x - 1, y - 1, side + 2, side + 2,
                         rimFor(scene.lastMove.row, scene.lastMove.col));
        surface.FillRect(x, y, side, side, move);
    }

    const Rect& area = L.boardAreaRect;
    const std::uint32_t background = ColorOf(canvas.colors, ColorScheme::Background);
    // The first strip ends at the board's bottom, where the second begins, so no pixel is
    // lightened twice. The second one stops at the top of the tree strip.
    surface.Lighten(background, 128, board.right, area.top, area.right - board.right,
                    board.bottom - area.top);
    surface.Lighten(background, 128, area.left, board.bottom, area.right - area.left,
                    L.treeRect.top - board.bottom);

    const int u = L.unit;
    if (state.showCoordinates) DrawCoordinates(canvas, n);

    // Anything other than Black selects the white picture.
    const Image& toMove = scene.sideToMove == StoneColor::Black ? canvas.images.toMoveBlack
                                                                : canvas.images.toMoveWhite;
    if (toMove.pixels32) surface.DrawImage(area.left + 2 * u, area.top + 2 * u, toMove, false);
}

}  // namespace kalvano
