// Renders a board window with the built-in pictures through the program's
// own pixel operations (the same steps as the board view), at the real
// window size, so that the artwork can be looked at as users will see it.
//
//   kalvano_pictures_preview PICTURE_FOLDER OUT_PREFIX
// writes OUT_PREFIX-19.png, -13.png and -9.png.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/SkinImages.h"
#include "tools/pictures/PngWriter.h"

using namespace kalvano;

namespace {

// Set once in main before the first Render, since Load builds each path from it.
std::string gFolder;

// Reads the whole file into memory and decodes it from there. A file that does not open yields no
// bytes, and LoadPng's answer decides the result. A failure is named on stderr, and Render goes on
// without looking at the result.
bool Load(Image& image, const std::string& file) {
    std::ifstream in(gFolder + "/" + file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const bool ok = image.LoadPng(std::span<const std::uint8_t>(bytes));
    if (!ok) std::fprintf(stderr, "cannot load %s\n", file.c_str());
    return ok;
}

constexpr std::uint32_t kBackground = 0x00FFFFFF;
constexpr std::uint32_t kBoard = 0x0004A0F4;
constexpr std::uint32_t kGrid = 0x00084860;
constexpr std::uint32_t kStatus = 0x00660000;

// Draws from back to front into the skin's 16-bit back buffer, then widens the pixels to 8-bit RGB
// for the PNG. Each call loads its own set of pictures, so nothing carries over from one board
// size to the next.
void Render(int n, const std::string& out) {
    const int clientW = 478, clientH = 618;
    // The board view's layout.
    const int bx0 = 7, by = 23;
    // The same arithmetic as ComputeBoardLayout with a unit of 1. For 19 lines W = 471 and H =
    // 546, so the extent is 471, the cell 24 and the span 456. The 15 pixels left over move the
    // board right by 7, to x = 14. For 13 and 9 lines the cells are 36 and 52, the span is 468 and
    // the board starts at x = 8.
    const int W = clientW - bx0, H = (clientH - 49) - by;
    const int extent = W >= H ? H : W;
    const int cell = extent / n;
    const int span = n * cell;
    int bx = bx0;
    if (span < extent - 1) bx += (extent - span) / 2;
    const Rect board{bx, by, bx + span, by + span};

    SkinImages skin;
    Load(skin.starPoint, "star-point.png");
    Load(skin.whiteStone, "stone-white.png");
    Load(skin.blackStone, "stone-black.png");
    Load(skin.toMoveBlack, "to-move-black.png");
    Load(skin.whiteMarker, "marker-white.png");
    Load(skin.blackMarker, "marker-black.png");
    Load(skin.closeButton, "button-close.png");
    Load(skin.minimizeButton, "button-minimize.png");
    Load(skin.thinkingFrames[0], "thinking-01.png");
    Load(skin.thinkingLabel, "thinking-label.png");
    Load(skin.treeNodeBlack, "tree-node-black.png");
    Load(skin.treeNodeWhite, "tree-node-white.png");
    // The star and marker pictures are given their colours here, before ComputeLayout runs and
    // before anything is drawn from them.
    skin.starPoint.SetColor(skin.starPoint.GetBounds(), 0);
    skin.whiteMarker.SetColor(skin.whiteMarker.GetBounds(), 0xFFFFFF);
    skin.blackMarker.SetColor(skin.blackMarker.GetBounds(), 0x00FFFF);
    // Has to follow the loading and colouring and precede the drawing: it is the one call that
    // tells the skin the window and cell size, and the scaled pictures are read after it.
    skin.ComputeLayout(clientW, clientH, cell);
    Image& s = skin.backBuffer;

    s.FillRect(0, 0, clientW, clientH, kBackground);
    s.FillRect(0, 0, clientW, 16, kStatus);
    s.DrawImage(4, 5, skin.blackMarker, false);
    s.DrawImage(60, 5, skin.whiteMarker, false);
    s.DrawImage(clientW - 26, 2, skin.minimizeButton, false);
    s.DrawImage(clientW - 13, 2, skin.closeButton, false);
    s.FillRect(board, kBoard);
    const int h = cell / 2;
    // Converted once, because the grid is stored straight into the 16-bit pixels instead of going
    // through a drawing call.
    const std::uint16_t grid = Image::ToRgb565(kGrid);
    for (int i = 0; i < n; ++i) {
        const int y = board.top + i * cell + h;
        // The index takes the buffer's rows to be exactly clientW pixels long. The horizontal
        // lines stop one pixel short of the last vertical line: for 19 lines they cover x = 26 to
        // 457, and the vertical line at x = 458, whose end is inclusive, supplies the corner.
        for (int x = board.left + h; x < board.right - h; ++x) s.pixels16[y * clientW + x] = grid;
        const int x = board.left + i * cell + h;
        for (int yy = board.top + h; yy <= board.top + h + (n - 1) * cell; ++yy)
            s.pixels16[yy * clientW + x] = grid;
    }
    // Column and row pairs counted from 0, so {3, 3} is the fourth line from both edges.
    std::vector<std::pair<int, int>> stars;
    if (n == 19)
        stars = {{3, 3}, {9, 3}, {15, 3}, {3, 9}, {9, 9}, {15, 9}, {3, 15}, {9, 15}, {15, 15}};
    if (n == 13) stars = {{3, 3}, {9, 3}, {6, 6}, {3, 9}, {9, 9}};
    if (n == 9) stars = {{2, 2}, {6, 2}, {4, 4}, {2, 6}, {6, 6}};
    for (auto [c, r] : stars) {
        const Image& p = skin.starPointScaled;
        // The cell's corner plus h is the grid crossing; taking off half the picture's size
        // centres the star on it.
        s.DrawImage(board.left + c * cell + h - p.width / 2,
                    board.top + r * cell + h - p.height / 2, p, false);
    }
    // A position with groups in contact, a dead stone, territory and shading.
    const char* position19[] = {
        "...................", "...................", "...XO..........O...", "..XO.O.....X...X...",
        "..XO...........O...", "...XO..............", "...X...............", "...................",
        "...................", "...................", "..O.........X......", "...........XOO.....",
        "..........XO.O.....", "..X........XO......", "...........X.......", "..X............XO..",
        ".O.X..........XXOO.", "..OX...........XO..", "..................."};
    const char* position9[] = {"..XO.....", "..XO.O...", ".XXOO....", "..XXOOO..", "X.X.XO...",
                               ".X..XOO..", "..XX.XO..", "...XXO...", "....XO..."};
    const char* position13[] = {"..........",    "...XO..O...",   "..XO.....X..",  "..XXO..X.O...",
                                "...X.........", "...........",   "......X.O....", ".............",
                                "...O......X..", "..XO...OX.X..", "..X....OOX...", ".............",
                                "............."};
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const char* line = n == 19 ? position19[r] : n == 9 ? position9[r] : position13[r];
            // Some rows are shorter than the board, such as "...XO..O..." with 11 characters on 13
            // lines. The length test makes the missing columns read as empty points.
            const char ch = int(std::string(line).size()) > c ? line[c] : '.';
            // A quarter of the cell is the margin that centres a picture half a cell wide: 13
            // pixels for the 52-pixel cell.
            const int x0 = board.left + c * cell, y0 = board.top + r * cell, q = cell / 4;
            if (ch == 'X') s.DrawImage(x0, y0, skin.blackStoneScaled, false);
            if (ch == 'O') s.DrawImage(x0, y0, skin.whiteStoneScaled, false);
            // Counting marks in the lower right of the 9×9 board and
            // territory shading on the right of the larger boards.
            if (n == 9 && ch == '.' && c >= 7 && r >= 4)
                s.DrawImage(x0 + q, y0 + q, skin.whiteStoneSmall, false);
            // The black counterpart, on the empty points of the two leftmost columns in the lower
            // left.
            if (n == 9 && ch == '.' && c <= 1 && r >= 6)
                s.DrawImage(x0 + q, y0 + q, skin.blackStoneSmall, false);
            // The strength rises row by row through 43, 88, 133 and 178 and then starts again, so
            // one picture shows four levels of shading.
            if (n != 9 && ch == '.' && c >= n - 3 && r < 6)
                s.Tint(0xFFFFFF, 43 + 45 * (r % 4), x0, y0, cell, cell);
            // Here the levels are 51, 102, 153 and 204. On 19 lines the first shaded row is 14,
            // and 14 % 4 = 2 makes it start at 153.
            if (n != 9 && ch == '.' && c >= n - 3 && r >= n - 5)
                s.Tint(0x1B3A8D, 51 * (1 + r % 4), x0, y0, cell, cell);
        }
    if (n == 9) {
        // The loop above has already put a small white stone on this empty corner point. The large
        // stone now goes over it, so the small one is drawn again on top.
        const int c = 8, r = 8;
        const int x0 = board.left + c * cell, y0 = board.top + r * cell, q = cell / 4;
        s.DrawImage(x0, y0, skin.blackStoneScaled, true);
        s.DrawImage(x0 + q, y0 + q, skin.whiteStoneSmall, false);
    }
    // Lightens the area right of the board from the status row down, then the full width from the
    // board's lower edge to the bottom strip. This comes before the pictures and the strip below,
    // which therefore keep their full colours.
    s.Lighten(kBackground, 128, board.right, 16, clientW - board.right, board.bottom - 16);
    s.Lighten(kBackground, 128, 0, board.bottom, clientW, clientH - 26 - board.bottom);
    s.DrawImage(2, 18, skin.toMoveBlack, false);
    const Image& f = skin.thinkingFrames[0];
    // Centres the frame and the label, taken as one width, between the board's left edge and the
    // window's right edge.
    const int lx = board.left + (clientW - skin.thinkingLabel.width - board.left - f.width) / 2;
    const int ly = board.bottom + 14;
    s.DrawImage(lx, ly, f, false);
    s.DrawImage(lx + 36, ly + 8, skin.thinkingLabel, false);
    s.FillRect(0, clientH - 26, clientW, 26, 0x00C0C0C0);
    // Three rows of nodes 8 pixels apart, the first 2 pixels into the strip: y = 594, 602 and 610.
    for (int k = 0; k < 3; ++k) {
        s.DrawImage(1, clientH - 26 + 2 + 8 * k, skin.treeNodeBlack, false);
        s.DrawImage(11, clientH - 26 + 2 + 8 * k, skin.treeNodeWhite, false);
    }

    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < clientW * clientH; ++i) {
        const std::uint16_t p = s.pixels16[i];
        // Unpacks 5 bits of red, 6 of green and 5 of blue into the high bits of each byte. The low
        // bits stay 0, so white (0xFFFF) comes out as 248, 252, 248.
        rgb.push_back(std::uint8_t((p >> 8) & 0xF8));
        rgb.push_back(std::uint8_t((p >> 3) & 0xFC));
        rgb.push_back(std::uint8_t((p << 3) & 0xF8));
    }
    pictures::WritePngRgb(out, clientW, clientH, rgb);
    std::printf("%s: %d lines, cell %d, stone %d, small %d, star %d\n", out.c_str(), n, cell,
                skin.blackStoneScaled.width, skin.blackStoneSmall.width,
                skin.starPointScaled.width);
}

}  // namespace

// Takes exactly two arguments and returns 2 otherwise, before anything is loaded or written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE_FOLDER OUT_PREFIX\n", argv[0]);
        return 2;
    }
    gFolder = argv[1];
    for (const int n : {19, 13, 9})
        Render(n, std::string(argv[2]) + "-" + std::to_string(n) + ".png");
    return 0;
}
