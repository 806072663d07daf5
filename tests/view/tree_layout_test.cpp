// The game-tree strip's layout: small trees and the cells they get, drawn
// as text (a row per strip row; x and o for black and white moves, s for
// setup or empty nodes; capitals on the path to the current node, @ the
// current node itself; the empty ends of rows left out).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../model/document_fixture.h"
#include "game/TreeLayout.h"
#include "sgf/SgfFile.h"

namespace kalvano {
namespace {

// The node reached from the root by these child indices.
const GameNode* NodeAt(const GameNode& root, const std::vector<int>& steps) {
    const GameNode* node = &root;
    for (int index : steps) {
        node = node->FirstChild();
        for (int i = 0; i < index; ++i) node = node->NextSibling();
    }
    return node;
}

std::string Draw(const TreePicture& picture) {
    std::vector<std::string> rows(
        static_cast<std::size_t>(picture.window.rows),
        std::string(static_cast<std::size_t>(picture.window.columns), '.'));
    for (const TreeCell& cell : picture.cells) {
        char c = cell.kind == TreeNodeKind::Black   ? 'x'
                 : cell.kind == TreeNodeKind::White ? 'o'
                                                    : 's';
        if (cell.onPath) c = static_cast<char>(c - 'a' + 'A');
        if (cell.current) c = '@';
        rows[static_cast<std::size_t>(cell.row)]
            [static_cast<std::size_t>(cell.column - picture.window.firstColumn)] = c;
    }
    std::string text;
    for (std::string& row : rows) {
        // Empty rows and the empty end of each row are left out.
        const std::size_t end = row.find_last_not_of('.');
        if (end == std::string::npos) continue;
        row.resize(end + 1);
        text += (text.empty() ? "" : "|") + row;
    }
    return text;
}

struct TreeCase {
    const char* name;
    const char* record;
    std::vector<int> current;  // child indices from the root
    TreeWindow window;
    const char* expected;
};

const TreeCase kTreeCases[] = {
    {"MainLineOnly", "(;;B[aa];W[bb];B[cc])", {}, {0, 6, 3}, "@xox"},
    {"CurrentInTheMiddle", "(;;B[aa];W[bb];B[cc])", {0, 0}, {0, 6, 3}, "SX@x"},
    {"OneVariation", "(;;B[aa](;W[bb];B[cc])(;W[dd]))", {}, {0, 6, 3}, "@xox|..o"},
    {"CurrentInTheVariation",
     "(;;B[aa](;W[bb];B[cc])(;W[dd];B[ee]))",
     {0, 1, 0},
     {0, 6, 3},
     "SXox|..O@"},
    // The later branch takes the row under the main line; the earlier one's
    // line bends down past it.
    {"NestedLaterBranchFirst",
     "(;;B[aa](;W[bb](;B[cc])(;B[dd]))(;W[ee];B[ff]))",
     {},
     {0, 6, 3},
     "@xox|...x|..ox"},
    // Where the other variations would leave the current one no row, it
    // gets its row first.
    {"CurrentPathKeepsARow",
     "(;;B[aa](;W[bb](;B[cc])(;B[dd]))(;W[ee];B[ff]))",
     {0, 1},
     {0, 6, 2},
     "SXox|..@x"},
    {"ThreeAlternatives", "(;;B[aa](;W[bb])(;W[cc])(;W[dd]))", {}, {0, 6, 3}, "@xo|..o|..o"},
    // Only as many rows as the window has: the rest is left out.
    {"RowsRunOut", "(;;B[aa](;W[bb])(;W[cc])(;W[dd]))", {}, {0, 6, 2}, "@xo|..o"},
    {"SetupNodes", "(;AB[aa];AW[bb];B[cc])", {0}, {0, 6, 3}, "S@x"},
    // Scrolled right: the main line and the current path come in from the
    // left edge; a variation starting left of the window is not shown.
    {"ScrolledMainLine",
     "(;;B[aa];W[bb](;B[cc];W[dd];B[ee])(;B[ff];W[gg];B[hh]))",
     {},
     {3, 3, 3},
     "xox"},
    {"ScrolledPath",
     "(;;B[aa];W[bb](;B[cc];W[dd];B[ee])(;B[ff];W[gg];B[hh]))",
     {0, 0, 1, 0, 0},
     {3, 3, 3},
     "xox|XO@"},
    {"WindowCutsTheRight", "(;;B[aa];W[bb];B[cc];W[dd];B[ee])", {}, {0, 3, 3}, "@xo"},
};

TEST(TreeLayout, CellsOfSmallTrees) {
    for (const TreeCase& c : kTreeCases) {
        SCOPED_TRACE(c.name);
        GameDocument doc;
        testing::LoadGame(doc, c.record);
        const GameNode& root = *doc.collection.Root();
        const GameNode* current = NodeAt(root, c.current);
        EXPECT_EQ(Draw(LayOutTree(root, current, c.window)), c.expected);
    }
}

TEST(TreeLayout, ConnectorsAnnotationsAndDepth) {
    GameDocument doc;
    testing::LoadGame(doc, "(;;B[aa]C[note](;W[bb])(;W[cc]MA[aa]))");
    const GameNode& root = *doc.collection.Root();
    const GameNode* current = NodeAt(root, {0, 1});
    const TreePicture picture = LayOutTree(root, current, {0, 5, 3});
    ASSERT_EQ(picture.cells.size(), 4u);
    EXPECT_EQ(picture.currentColumn, 2);
    for (const TreeCell& cell : picture.cells) {
        SCOPED_TRACE(cell.column * 10 + cell.row);
        // The root has no parent; everything else hangs from the cell before.
        EXPECT_EQ(cell.parentRow, cell.column == 0 ? -1 : 0);
        EXPECT_EQ(cell.annotated, cell.node->FindProperty(PropertyId::C) >= 0 ||
                                      cell.node->FindProperty(PropertyId::MA) >= 0);
    }
    // Scrolled so that the line comes in from the left edge.
    const TreePicture scrolled = LayOutTree(root, current, {2, 5, 3});
    for (const TreeCell& cell : scrolled.cells) EXPECT_EQ(cell.parentRow, -1);
}

TEST(TreeLayout, FollowingTheCurrentColumnTurnsPages) {
    // Inside the margins nothing moves; past the right one the current
    // column goes near the left edge, past the left one near the right.
    EXPECT_EQ(FollowColumn(0, 40, 10, 3), 0);
    EXPECT_EQ(FollowColumn(0, 40, 37, 3), 34);
    EXPECT_EQ(FollowColumn(34, 40, 36, 3), 0);
    EXPECT_EQ(FollowColumn(100, 40, 90, 3), 54);
    EXPECT_EQ(FollowColumn(0, 40, 0, 3), 0);
}

TEST(TreeLayout, CellUnderAPixel) {
    GameDocument doc;
    testing::LoadGame(doc, "(;;B[aa](;W[bb])(;W[cc]))");
    const GameNode& root = *doc.collection.Root();
    const Rect strip{0, 500, 200, 558};
    const TreePicture picture = LayOutTree(root, &root, {0, 20, 6});
    const TreeCell* cell = TreeCellAt(picture, strip, TreeGeometry::CellX(strip, 2) + 3,
                                      TreeGeometry::CellY(strip, 1) + 3);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->node, NodeAt(root, {0, 1}));
    EXPECT_EQ(TreeCellAt(picture, strip, TreeGeometry::CellX(strip, 5), strip.top + 20), nullptr);
    EXPECT_EQ(TreeCellAt(picture, strip, 5, 400), nullptr);
}

// The cells, the node pictures and the strip's height grow with the pixel
// unit; a tap finds the same cell at the same place in layout units.
TEST(TreeLayout, GeometryScalesWithThePixelUnit) {
    GameDocument doc;
    testing::LoadGame(doc, "(;;B[aa](;W[bb])(;W[cc]))");
    const GameNode& root = *doc.collection.Root();
    using G = TreeGeometry;
    struct Case {
        int unit;
        Rect strip;
        int columns, rows, x2, y1, node, height;
    };
    for (const Case& c : {Case{1, {0, 500, 200, 558}, 20, 6, 21, 517, 7, 58},
                          Case{2, {0, 1000, 400, 1116}, 20, 6, 42, 1034, 14, 116},
                          Case{0, {0, 500, 200, 558}, 20, 6, 21, 517, 7, 58}}) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(G::Columns(c.strip, c.unit), c.columns);
        EXPECT_EQ(G::Rows(c.strip, c.unit), c.rows);
        EXPECT_EQ(G::CellX(c.strip, 2, c.unit), c.x2);
        EXPECT_EQ(G::CellY(c.strip, 1, c.unit), c.y1);
        EXPECT_EQ(G::NodeSize(c.unit), c.node);
        EXPECT_EQ(G::HeightFor(G::kMaxRows, c.unit), c.height);
        const TreePicture picture = LayOutTree(root, &root, {0, c.columns, c.rows});
        // The picture's far corner and the unit above it belong to the cell.
        const int u = G::Unit(c.unit);
        for (const auto& [x, y] :
             {std::pair{c.x2 + c.node - 1, c.y1 + c.node - 1}, std::pair{c.x2, c.y1 - u}}) {
            const TreeCell* cell = TreeCellAt(picture, c.strip, x, y, c.unit);
            ASSERT_NE(cell, nullptr) << x << "," << y;
            EXPECT_EQ(cell->node, NodeAt(root, {0, 1}));
        }
        const TreeCell* above = TreeCellAt(picture, c.strip, c.x2, c.y1 - u - 1, c.unit);
        ASSERT_NE(above, nullptr);
        EXPECT_EQ(above->node, NodeAt(root, {0, 0}));
    }
}

// Whatever the tree, the picture holds together: one node a cell, each
// inside the window, hanging from its parent's cell in the column before
// (never above it), the main line on the top row, and the current node
// shown whenever its column is.
void CheckPicture(const GameNode& root, const GameNode* current, const TreePicture& picture) {
    const TreeWindow& w = picture.window;
    std::set<std::pair<int, int>> used;
    for (const TreeCell& cell : picture.cells) {
        ASSERT_TRUE(used.insert({cell.column, cell.row}).second) << cell.column << "," << cell.row;
        ASSERT_GE(cell.column, w.firstColumn);
        ASSERT_LT(cell.column, w.firstColumn + w.columns);
        ASSERT_LT(cell.row, w.rows);
        ASSERT_EQ(NodeDepth(cell.node), cell.column);
        if (cell.parentRow >= 0) {
            ASSERT_GE(cell.row, cell.parentRow);
            const auto parent = std::find_if(
                picture.cells.begin(), picture.cells.end(), [&](const TreeCell& other) {
                    return other.column == cell.column - 1 && other.row == cell.parentRow;
                });
            ASSERT_NE(parent, picture.cells.end());
            ASSERT_EQ(parent->node, cell.node->Parent());
        } else {
            ASSERT_EQ(cell.column, w.firstColumn);
        }
    }
    int depth = 0;
    for (const GameNode* n = &root; n; n = n->FirstChild(), ++depth) {
        if (depth < w.firstColumn) continue;
        if (depth >= w.firstColumn + w.columns) break;
        ASSERT_TRUE(used.count({depth, 0}));
    }
    const int column = NodeDepth(current);
    if (column >= w.firstColumn && column < w.firstColumn + w.columns) {
        ASSERT_TRUE(std::any_of(picture.cells.begin(), picture.cells.end(),
                                [&](const TreeCell& cell) { return cell.current; }));
    }
}

TEST(TreeLayout, RealRecordsHoldTogetherWhereverTheCurrentNodeIs) {
    namespace fs = std::filesystem;
    const fs::path bulk = fs::path(KALVANO_SHARED_DIR) / "data" / "sgf" / "bulk";
    if (!fs::is_directory(bulk)) GTEST_SKIP() << "no shared SGF files at " << bulk << "; skipped";
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(bulk))
        if (entry.is_regular_file() && entry.path().extension() == ".sgf")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    int checked = 0;
    for (std::size_t i = 0; i < files.size(); i += 4) {
        SCOPED_TRACE(files[i].string());
        GameCollection collection;
        if (!ReadFile(collection, files[i].string()) || !collection.Root()) continue;
        const GameNode& root = *collection.Root();
        // The root, the end of the main line, and the far end of the last
        // alternatives everywhere, each with the window following it.
        const GameNode* mainEnd = &root;
        while (mainEnd->FirstChild()) mainEnd = mainEnd->FirstChild();
        const GameNode* lastEnd = &root;
        while (lastEnd->FirstChild()) lastEnd = lastEnd->LastChild();
        for (const GameNode* current : {&root, mainEnd, lastEnd}) {
            for (int rows : {2, 6}) {
                TreeWindow window{0, 47, rows};
                window.firstColumn = FollowColumn(0, window.columns, NodeDepth(current), 3);
                CheckPicture(root, current, LayOutTree(root, current, window));
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace kalvano
