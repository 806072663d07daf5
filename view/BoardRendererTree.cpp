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

void DrawNumber(Image& surface, int centreX, int y, int number, std::uint16_t ink) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>(number % 10);
        number /= 10;
    } while (number > 0 && count < 11);
    int x = centreX - (count * 4 - 1) / 2;
    for (int i = count - 1; i >= 0; --i, x += 4)
        raster::Glyph(surface, x, y, kDigits[static_cast<int>(digits[i])], 5, ink);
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
    using G = TreeGeometry;
    for (int c = 0; c < tree.window.columns; ++c) {
        const int depth = first + c;
        if (depth > 0 && depth % 10 == 0)
            DrawNumber(surface, G::CellX(strip, c) + 3, strip.top + 2, depth, pen);
    }

    auto centreX = [&](int column) { return G::CellX(strip, column - first) + 3; };
    auto centreY = [&](int row) { return G::CellY(strip, row) + 3; };
    // Connectors first, so the node pictures sit on top of them; the path
    // to the current node runs two pixels wide.
    for (const TreeCell& cell : tree.cells) {
        const int cx = centreX(cell.column), cy = centreY(cell.row);
        const int width = cell.onPath ? 2 : 1;
        if (cell.parentRow < 0) {
            if (cell.column > 0)
                surface.FillRect(strip.left, cy, cx - strip.left, width,
                                 ColorOf(colors_, ColorScheme::TreeLines));
            continue;
        }
        const int px = centreX(cell.column - 1), py = centreY(cell.parentRow);
        if (cell.row != cell.parentRow)
            surface.FillRect(px, py, width, cy - py + width,
                             ColorOf(colors_, ColorScheme::TreeLines));
        surface.FillRect(px, cy, cx - px, width, ColorOf(colors_, ColorScheme::TreeLines));
    }

    const std::uint32_t background = ColorOf(colors_, ColorScheme::TreeBackground);
    const std::uint32_t line = ColorOf(colors_, ColorScheme::TreeLines);
    for (const TreeCell& cell : tree.cells) {
        const int x = G::CellX(strip, cell.column - first), y = G::CellY(strip, cell.row);
        switch (cell.kind) {
            case TreeNodeKind::Black:
                if (images_.treeNodeBlack.pixels32)
                    surface.DrawImage(x, y, images_.treeNodeBlack, false);
                break;
            case TreeNodeKind::White:
                if (images_.treeNodeWhite.pixels32)
                    surface.DrawImage(x, y, images_.treeNodeWhite, false);
                break;
            case TreeNodeKind::Setup:
                // A square where moves are round: setup, or nothing at all.
                surface.FillRect(x + 1, y + 1, 5, 5, line);
                surface.FillRect(x + 2, y + 2, 3, 3, background);
                break;
        }
        if (cell.annotated)
            surface.FillRect(x + 5, y - 1, 3, 3, ColorOf(colors_, ColorScheme::LastMove));
        if (cell.current) {
            const std::uint16_t frame = Pixel(ColorScheme::LastMove);
            raster::HorizontalLine(surface, x - 2, x + 9, y - 2, frame);
            raster::HorizontalLine(surface, x - 2, x + 9, y + 8, frame);
            raster::VerticalLine(surface, x - 2, y - 2, y + 9, frame);
            raster::VerticalLine(surface, x + 8, y - 2, y + 9, frame);
        }
    }
}

}  // namespace kalvano
