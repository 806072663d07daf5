#include <algorithm>
#include <cmath>

#include "view/BoardRenderer.h"
#include "view/Raster.h"

namespace kalvano {
namespace {

// Digits three pixels wide and five high for the strip's move numbers:
// bits 7..5 of each row byte are the pixels from the left.
constexpr std::uint8_t kDigits[10][5] = {
    {0xE0, 0xA0, 0xA0, 0xA0, 0xE0}, {0x40, 0xC0, 0x40, 0x40, 0xE0}, {0xE0, 0x20, 0xE0, 0x80, 0xE0},
    {0xE0, 0x20, 0x60, 0x20, 0xE0}, {0xA0, 0xA0, 0xE0, 0x20, 0x20}, {0xE0, 0x80, 0xE0, 0x20, 0xE0},
    {0xE0, 0x80, 0xE0, 0xA0, 0xE0}, {0xE0, 0x20, 0x20, 0x40, 0x40}, {0xE0, 0xA0, 0xE0, 0xA0, 0xE0},
    {0xE0, 0xA0, 0xE0, 0x20, 0xE0},
};

void DrawNumber(Image& surface, int centreX, int y, int number, std::uint16_t ink,
                std::uint32_t colour, int u) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>(number % 10);
        number /= 10;
    } while (number > 0 && count < 11);
    int x = centreX - (count * 4 - 1) * u / 2;
    for (int i = count - 1; i >= 0; --i, x += 4 * u) {
        const std::uint8_t* rows = kDigits[static_cast<int>(digits[i])];
        if (u == 1) {
            raster::Glyph(surface, x, y, rows, 5, ink);
            continue;
        }
        for (int r = 0; r < 5; ++r)
            for (int b = 0; b < 3; ++b)
                if (rows[r] & (0x80 >> b)) surface.FillRect(x + b * u, y + r * u, u, u, colour);
    }
}

// A disc of diameter size with its top-left corner at (x, y), the rows
// filled where their pixel centres fall inside the circle.
void FillDisc(Image& surface, int x, int y, int size, std::uint32_t colour) {
    const double radius = size / 2.0;
    for (int j = 0; j < size; ++j) {
        const double dy = j + 0.5 - radius;
        const double half = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        const int left = static_cast<int>(std::lround(radius - half));
        const int right = static_cast<int>(std::lround(radius + half));
        if (right > left) surface.FillRect(x + left, y + j, right - left, 1, colour);
    }
}

// A node picture drawn at its size on a dense screen: a black stone, or a
// white one inside a dark rim one unit wide.
void DrawStoneNode(Image& surface, int x, int y, int u, bool white) {
    const int size = TreeGeometry::NodeSize(u);
    constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF;
    FillDisc(surface, x, y, size, kBlack);
    if (white) FillDisc(surface, x + u, y + u, size - 2 * u, kWhite);
}

}  // namespace

void BoardRenderer::DrawTreeStrip(const BoardScene& scene, const ViewState& state) {
    Image& surface = images_.backBuffer;
    if (!state.treeShown || !surface.pixels16) return;
    const Rect& strip = layout_.treeRect;
    surface.FillRect(strip, ColorOf(colors_, ColorScheme::TreeBackground));
    const std::uint16_t pen = Pixel(ColorScheme::TreeLines);
    raster::HorizontalLine(surface, strip.left, strip.right, strip.top, pen);

    const TreePicture& tree = scene.tree;
    const int first = tree.window.firstColumn;
    const int u = TreeGeometry::Unit(layout_.unit);
    using G = TreeGeometry;
    const std::uint32_t line = ColorOf(colors_, ColorScheme::TreeLines);
    for (int c = 0; c < tree.window.columns; ++c) {
        const int depth = first + c;
        if (depth > 0 && depth % 10 == 0)
            DrawNumber(surface, G::CellX(strip, c, u) + 3 * u, strip.top + 2 * u, depth, pen, line,
                       u);
    }

    auto centreX = [&](int column) { return G::CellX(strip, column - first, u) + 3 * u; };
    auto centreY = [&](int row) { return G::CellY(strip, row, u) + 3 * u; };
    // Connectors first, so the node pictures sit on top of them; the path
    // to the current node runs two pixel units wide.
    for (const TreeCell& cell : tree.cells) {
        const int cx = centreX(cell.column), cy = centreY(cell.row);
        const int width = (cell.onPath ? 2 : 1) * u;
        if (cell.parentRow < 0) {
            if (cell.column > 0) surface.FillRect(strip.left, cy, cx - strip.left, width, line);
            continue;
        }
        const int px = centreX(cell.column - 1), py = centreY(cell.parentRow);
        if (cell.row != cell.parentRow) surface.FillRect(px, py, width, cy - py + width, line);
        surface.FillRect(px, cy, cx - px, width, line);
    }

    const std::uint32_t background = ColorOf(colors_, ColorScheme::TreeBackground);
    const std::uint32_t mark = ColorOf(colors_, ColorScheme::LastMove);
    for (const TreeCell& cell : tree.cells) {
        const int x = G::CellX(strip, cell.column - first, u), y = G::CellY(strip, cell.row, u);
        switch (cell.kind) {
            case TreeNodeKind::Black:
            case TreeNodeKind::White: {
                const bool white = cell.kind == TreeNodeKind::White;
                const Image& picture = white ? images_.treeNodeWhite : images_.treeNodeBlack;
                // The skin's own picture where it is drawn for this size.
                if (u == 1) {
                    if (picture.pixels32) surface.DrawImage(x, y, picture, false);
                } else {
                    DrawStoneNode(surface, x, y, u, white);
                }
                break;
            }
            case TreeNodeKind::Setup:
                // A square where moves are round: setup, or nothing at all.
                surface.FillRect(x + u, y + u, 5 * u, 5 * u, line);
                surface.FillRect(x + 2 * u, y + 2 * u, 3 * u, 3 * u, background);
                break;
        }
        if (cell.annotated) surface.FillRect(x + 5 * u, y - u, 3 * u, 3 * u, mark);
        if (cell.current) {
            if (u == 1) {
                const std::uint16_t frame = Pixel(ColorScheme::LastMove);
                raster::HorizontalLine(surface, x - 2, x + 9, y - 2, frame);
                raster::HorizontalLine(surface, x - 2, x + 9, y + 8, frame);
                raster::VerticalLine(surface, x - 2, y - 2, y + 9, frame);
                raster::VerticalLine(surface, x + 8, y - 2, y + 9, frame);
            } else {
                surface.FillRect(x - 2 * u, y - 2 * u, 11 * u, u, mark);
                surface.FillRect(x - 2 * u, y + 8 * u, 11 * u, u, mark);
                surface.FillRect(x - 2 * u, y - 2 * u, u, 11 * u, mark);
                surface.FillRect(x + 8 * u, y - 2 * u, u, 11 * u, mark);
            }
        }
    }
}

}  // namespace kalvano
