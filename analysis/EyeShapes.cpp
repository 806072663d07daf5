/*
 * Turns drawn eye shapes into sorted tables of 64-bit masks. ParseShape reads a drawing into cells
 * and Encode moves them to the corner of the box and packs them; Closure runs both over a base
 * list, encoding each drawing in all eight symmetries. The two tables are built once, on first
 * use, and then shared by reference. ShapeMask sends a single drawing down the same path, so its
 * result can be compared directly with table entries.
 */
#include "analysis/EyeShapes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kalvano {
namespace {

// One orientation per shape is enough, as Closure adds the turned and mirrored ones. A drawing
// added here must parse and fit 5 x 5, because Closure enters whatever Encode returns.
constexpr const char* kBaseShapesOne[] = {
    "Xo",         "oXo",        "XXo",        "Xo/o",         "XX/o",         "Xo/oo",
    "XX/oo",      "XX/Xo",      "oXo/.o",     "oXX/.o",       "XXX/.o",       "oXX/.X",
    "oXo/oo",     "oXX/oo",     "XXo/oo",     "XXX/oo",       "oXo/oX",       "oXX/oX",
    "XXo/oX",     "XXX/oX",     "XXo/XX",     ".o/oXo/.o",    ".X/oXo/.o",    ".X/XXo/.o",
    ".o/XXX/.o",  ".X/XXX/.o",  "oX/XXX/.X",  ".X/XXX/.X/.o", "XXo/XXX",      "XX/XXXo",
    "XX/XXX/o",   "o/XX/XXX",   ".o/XX/XXX",  "oXX/.XXX",     ".XX/oXXX",     "oo/oXo/.o",
    "oo/XXo/.o",  "oo/oXX/.o",  "Xo/oXo/.o",  "oo/XXX/.o",    "oX/XXo/.o",    "oo/XXo/.X",
    "oo/oXX/.X",  "XX/oXo/.o",  "XX/XXo/.o",  "XX/XXX/.o",    ".o/XX/XXX/.X", "o/XX/XXX/.X",
    "XXo/XXX/.X", "XX/XXXo/.X", "XX/XXX/.Xo", "oo/oXo/.oo",   "oo/XXo/.oo",   "Xo/oXo/.oo",
    "oX/XXo/.oo", "oo/XXX/.oo", "XX/XXo/.oo", "oX/XXX/.oo",   "XX/XXX/.oo",   "oX/XXX/.Xo",
};

constexpr const char* kBaseShapesTwo[] = {
    "oXXXo",          "...o/oXXX",     "o.o/XXX",       "o/XXX/..o",      "..Xo/oXX",
    "oXX/..X/..o",    ".o/oXXXo",      ".o/oXXX/...o",  "..o/oXXXo",      ".o/oXX/..Xo",
    "..o/oXX/..Xo",   "oo/oXo/.oo",    ".oo/oXXXo",     ".o.o/oXXXo",     ".o/oXXXo/...o",
    ".o/oXXXo/..o",   "..o/oXXXo/..o", "oXXo/oXX",      "..o/oXX/oXX",    ".oo/oXXo/.oo",
    ".ooo/oXXXo",     ".oo/oXXXo/.o",  ".oo/oXXXo/..o", ".oo/oXXXo/...o", ".o.o/oXXXo/.o",
    ".o.o/oXXXo/..o", "oXXo/oXXo",     ".oo/oXX/oXX",   ".oXo/oXXXo",     ".ooo/oXXXo/.o",
    ".ooo/oXXXo/..o", "ooo/oXX/oXX",   ".ooo/oXX/oXX",  ".ooo/oXXXo/.oo", ".ooo/oXXXo/.ooo",
};

struct Cell {
    int row;
    int col;
    // 64 bits wide because ShapeCell shifts it left by up to 48.
    std::uint64_t code;
};

// Parses a drawing into cells; false when a character is not . o X.
bool ParseShape(std::string_view drawing, std::vector<Cell>& cells) {
    cells.clear();
    int row = 0;
    int col = 0;
    for (char ch : drawing) {
        if (ch == '/') {
            ++row;
            col = 0;
            continue;
        }
        if (ch == 'o')
            cells.push_back({row, col, 2});
        else if (ch == 'X')
            cells.push_back({row, col, 3});
        else if (ch != '.')
            return false;
        // A dot stores no cell but still advances the column, so the point in ".o" lands in column
        // 1.
        ++col;
    }
    return true;
}

// Moves the cells to the top-left corner and encodes them; 0 past 5 x 5.
std::uint64_t Encode(const std::vector<Cell>& cells) {
    if (cells.empty()) return 0;
    int top = cells[0].row;
    int left = cells[0].col;
    for (const Cell& cell : cells) {
        top = std::min(top, cell.row);
        left = std::min(left, cell.col);
    }
    std::uint64_t mask = 0;
    for (const Cell& cell : cells) {
        const int dr = cell.row - top;
        const int dc = cell.col - left;
        // A column past 4 would spill into the bits of the next row, and a row past 4 would make
        // the shift negative.
        if (dr > 4 || dc > 4) return 0;
        mask |= ShapeCell(dr, dc, cell.code);
    }
    // Cells carry code 2 or 3, so a shape that fits never encodes to 0. "Xo" gives 3 << 48 | 2 <<
    // 46.
    return mask;
}

template <std::size_t N>
std::vector<std::uint64_t> Closure(const char* const (&bases)[N]) {
    std::vector<std::uint64_t> table;
    std::vector<Cell> cells;
    std::vector<Cell> turned;
    for (const char* base : bases) {
        ParseShape(base, cells);
        for (int symmetry = 0; symmetry < 8; ++symmetry) {
            turned.clear();
            for (const Cell& cell : cells) {
                int r = cell.row;
                int c = cell.col;
                if (symmetry & 1) std::swap(r, c);  // transpose
                // Negative coordinates do no harm: Encode subtracts the smallest row and column.
                if (symmetry & 2) r = -r;           // mirror rows
                if (symmetry & 4) c = -c;           // mirror columns
                turned.push_back({r, c, cell.code});
            }
            table.push_back(Encode(turned));
        }
    }
    // Symmetric shapes repeat, "Xo" giving four distinct masks in eight turns. Sorting puts equal
    // masks side by side, as unique needs.
    std::sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
    return table;
}

}  // namespace

const std::vector<std::uint64_t>& ShapeTableOne() {
    static const std::vector<std::uint64_t> table = Closure(kBaseShapesOne);
    return table;
}

const std::vector<std::uint64_t>& ShapeTableTwo() {
    static const std::vector<std::uint64_t> table = Closure(kBaseShapesTwo);
    return table;
}

std::uint64_t ShapeMask(const char* drawing) {
    std::vector<Cell> cells;
    if (!ParseShape(drawing, cells)) return 0;
    return Encode(cells);
}

}  // namespace kalvano
