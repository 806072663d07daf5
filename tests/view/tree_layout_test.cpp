// The game-tree strip's layout: small trees and the cells they get, drawn
// as text (a row per strip row; x and o for black and white moves, s for
// setup or empty nodes; capitals on the path to the current node, @ the
// current node itself; the empty ends of rows left out).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../model/document_fixture.h"
#include "game/TreeLayout.h"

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

}  // namespace
}  // namespace kalvano
