/*
 * Exercises the SGF game model from the property table and point letters up through nodes, trees
 * and collections. Small trees are built with Add, and a game's state is compared as text through
 * PathText and ChildrenText, so one string shows the selected path, the cursor or the order of
 * variations. The scale tests build very long, deep or wide trees, and several storage tests run
 * seeded random edits beside a plain model or a full walk and compare the two as they go. Raw node
 * pointers are used throughout and hold only while the owning handle, game or collection keeps the
 * node.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/GameCollection.h"
#include "model/GameNode.h"
#include "model/GameTree.h"
#include "model/PropertyCatalogue.h"
#include "model/SgfPoint.h"

namespace kalvano {
namespace {

// A child of parent holding one move ("B:dd", "W:", "" for no move at all).
// Built like the reader builds, so nothing is marked modified.
GameNode* Add(GameNode* parent, std::u16string_view move) {
    // The first child attached to a parent becomes its selected one, and later ones leave the
    // selection alone. The trees below rely on this: the line added first is the current path.
    GameNode* child = parent->AttachNewChild();
    if (!move.empty()) {
        // The text is one letter, a colon and the value, so "B:dd" splits into name B and value
        // dd. "W:" still adds the property, with an empty value, which is a pass.
        const std::u16string name(move.substr(0, 1));
        child->AppendProperty(PropertyCatalogue::Describe(name));
        child->AppendValue(move.substr(2));
    }
    return child;
}

// The current path as text: the first value of each node's B or W, "-" for
// a node without a move, "*" marks the current node.
std::u16string PathText(const GameTree& game) {
    std::u16string text;
    // The walk goes on past the cursor down to the leaf, so the text also shows which moves
    // Forward would take next.
    for (const GameNode* n = game.root.get(); n; n = n->SelectedChild()) {
        if (!text.empty()) {
            text += u' ';
        }
        const std::int32_t b = n->FindProperty(PropertyId::B);
        const std::int32_t w = n->FindProperty(PropertyId::W);
        // Asks for the property's index and not its text, because a pass has an empty value: a B
        // or W that is present but empty adds nothing, and only a node with neither gives the
        // dash.
        text += b >= 0 ? n->GetValue(PropertyId::B) : w >= 0 ? n->GetValue(PropertyId::W) : u"-";
        if (n == game.current) {
            text += u'*';
        }
    }
    return text;
}

// Children of node by their move values, in list order.
std::u16string ChildrenText(const GameNode* node) {
    std::u16string text;
    for (const GameNode* c = node->FirstChild(); c; c = c->NextSibling()) {
        if (!text.empty()) {
            text += u' ';
        }
        // GetValue gives an empty text for a missing property, so joining the two leaves whichever
        // of B and W the child has.
        text += c->GetValue(PropertyId::B) + c->GetValue(PropertyId::W);
    }
    return text;
}

TEST(PropertyCatalogue, HoldsSeventyTwoEntriesNumberedOneToSeventyTwo) {
    const auto entries = PropertyCatalogue::Entries();
    ASSERT_EQ(entries.size(), 72u);
    std::set<std::int32_t> ids;
    for (const CatalogueEntry& entry : entries) {
        ids.insert(static_cast<std::int32_t>(entry.id));
        const CatalogueEntry* byName = PropertyCatalogue::Find(entry.name);
        const CatalogueEntry* byId = PropertyCatalogue::Find(entry.id);
        ASSERT_NE(byName, nullptr);
        ASSERT_NE(byId, nullptr);
        // Compares addresses, so two entries sharing a name or an id would show up as a lookup
        // that lands on the other one.
        EXPECT_EQ(byName, &entry);
        EXPECT_EQ(byId, &entry);
    }
    // 72 distinct whole numbers with 1 as the lowest and 72 as the highest leave no room for a gap
    // or a duplicate.
    EXPECT_EQ(ids.size(), 72u);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 72);
}

TEST(PropertyCatalogue, DescribesKnownAndUnknownIdentifiers) {
    struct Case {
        std::u16string_view name;
        PropertyId id;
        PropertyCategory category;
        ValueKind kind;
    };
    const Case cases[] = {
        {u"B", PropertyId::B, PropertyCategory::Move, ValueKind::Move},
        {u"BL", PropertyId::BL, PropertyCategory::Move, ValueKind::Real},
        {u"AE", PropertyId::AE, PropertyCategory::Setup, ValueKind::PointList},
        {u"PL", PropertyId::PL, PropertyCategory::Setup, ValueKind::Color},
        {u"SE", PropertyId::SE, PropertyCategory::Misc, ValueKind::SelfTest},
        {u"VW", PropertyId::VW, PropertyCategory::Misc, ValueKind::EmptyPointList},
        {u"LB", PropertyId::LB, PropertyCategory::Markup, ValueKind::Composed},
        {u"TB", PropertyId::TB, PropertyCategory::Markup, ValueKind::EmptyPointList},
        {u"UC", PropertyId::UC, PropertyCategory::NodeAnnotation, ValueKind::Double},
        {u"SZ", PropertyId::SZ, PropertyCategory::Root, ValueKind::Composed},
        {u"GC", PropertyId::GC, PropertyCategory::GameInfo, ValueKind::Text},
        {u"HA", PropertyId::HA, PropertyCategory::GameInfo, ValueKind::Number},
        {u"KM", PropertyId::KM, PropertyCategory::GameInfo, ValueKind::Real},
        {u"WT", PropertyId::WT, PropertyCategory::GameInfo, ValueKind::SimpleText},
        // Exact, case-sensitive names; anything else is unknown.
        {u"XX", PropertyId::Unknown, PropertyCategory::Unknown, ValueKind::Unknown},
        {u"b", PropertyId::Unknown, PropertyCategory::Unknown, ValueKind::Unknown},
        {u"ABC", PropertyId::Unknown, PropertyCategory::Unknown, ValueKind::Unknown},
        {u"", PropertyId::Unknown, PropertyCategory::Unknown, ValueKind::Unknown},
    };
    for (const Case& c : cases) {
        const PropertyDescriptor d = PropertyCatalogue::Describe(c.name);
        EXPECT_EQ(d.name, c.name);
        EXPECT_EQ(d.id, c.id);
        EXPECT_EQ(d.category, c.category);
        EXPECT_EQ(d.valueKind, c.kind);
    }
    // An id outside the table comes back with its number kept and an empty name, so the caller
    // still sees what it asked for.
    const PropertyDescriptor byUnknownId = PropertyCatalogue::Describe(static_cast<PropertyId>(99));
    EXPECT_EQ(byUnknownId.name, u"");
    EXPECT_EQ(byUnknownId.id, static_cast<PropertyId>(99));
    EXPECT_EQ(byUnknownId.category, PropertyCategory::Unknown);
    EXPECT_EQ(byUnknownId.valueKind, ValueKind::Unknown);
}

TEST(SgfPoint, LettersRoundTripOnEveryBoardSize) {
    // The column letter comes first although the row is the first argument: row 0, column 3 gives
    // d and then a.
    EXPECT_EQ(SgfPointText(0, 3), u"da");
    EXPECT_EQ(SgfPointText(-1, -1), u"");
    // Capitals carry on after z, so index 26 is A and index 51 is Z. That makes 52 the largest
    // size the letters can cover.
    EXPECT_EQ(SgfPointText(26, 51), u"ZA");
    // Row i is paired with column 51 - i. The two add up to an odd number and so are never equal,
    // which means a swap of row and column fails at every step.
    for (std::int32_t i = 0; i < 52; ++i) {
        const auto p = ParseSgfPoint(SgfPointText(i, 51 - i), 52);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(*p, (Point{i, 51 - i}));
    }
    // The letter t is index 19, one past the last line of a 19 board.
    EXPECT_FALSE(ParseSgfPoint(u"ta", 19).has_value());
    EXPECT_FALSE(ParseSgfPoint(u"a", 19).has_value());
    EXPECT_FALSE(ParseSgfPoint(u"a!", 19).has_value());
    // Only the first two letters are read, so a composed label value still gives its point: d is
    // column 3 and c is row 2.
    EXPECT_EQ(ParseSgfPoint(u"dc:A", 19), (Point{2, 3}));
    EXPECT_EQ(ParseSgfMove(u"", 19), kPass);
    // On a 19 board tt lies off the edge and stands for a pass. On 21 the same letters are a real
    // point, so the board size must be known before a move can be read.
    EXPECT_EQ(ParseSgfMove(u"tt", 19), kPass);
    EXPECT_EQ(ParseSgfMove(u"tt", 21), (Point{19, 19}));
}

TEST(GameNode, AddSetAndRemoveValues) {
    NodeHandle nodeHandle = NewGameNode();
    GameNode& node = *nodeHandle;
    node.AddValue(PropertyId::AB, u"aa");
    // The second add, by name, joins the property made by id, which is why one property with two
    // values is expected.
    node.AddValueByName(u"AB", u"bb");
    EXPECT_TRUE(node.IsModified());
    EXPECT_FALSE(node.HasMove());
    ASSERT_EQ(node.PropertyCount(), 1);
    EXPECT_EQ(node.Properties()[0].values.ToStrings(), (std::vector<std::u16string>{u"aa", u"bb"}));
    EXPECT_EQ(node.Properties()[0].category, PropertyCategory::Setup);

    // SetValue replaces the whole list: aa and bb both go and cc is left alone in it.
    node.SetValue(PropertyId::AB, u"cc");
    EXPECT_EQ(node.Properties()[0].values.ToStrings(), (std::vector<std::u16string>{u"cc"}));
    node.SetNumber(PropertyId::HA, -5);
    EXPECT_EQ(node.GetValue(PropertyId::HA), u"-5");
    node.SetNumberByName(u"SZ", 19);
    EXPECT_EQ(node.GetValueByName(u"SZ"), u"19");
    EXPECT_EQ(node.GetValue(PropertyId::C), u"");

    // Unknown identifiers keep their name and set no move flag.
    node.AddValueByName(u"XX", u"x");
    const NodeProperty& xx = node.Properties()[node.FindPropertyByName(u"XX")];
    EXPECT_EQ(xx.id, PropertyId::Unknown);
    EXPECT_EQ(xx.category, PropertyCategory::Unknown);
    EXPECT_FALSE(node.HasMove());

    // With the flag cleared, the next calls show which removals count as a change. One that finds
    // no such value returns false and leaves the flag clear, and an index past the end is refused
    // too.
    node.SetModified(false);
    const std::int32_t ab = node.FindProperty(PropertyId::AB);
    EXPECT_FALSE(node.RemoveValue(ab, u"zz"));
    EXPECT_FALSE(node.IsModified());
    EXPECT_FALSE(node.RemoveValue(99, u"cc"));
    // This takes the last value of AB and the property with it. Later properties move down by one,
    // so ab no longer names AB after this line.
    EXPECT_TRUE(node.RemoveValue(ab, u"cc"));
    EXPECT_EQ(node.FindProperty(PropertyId::AB), -1) << "a property never stays without values";
    EXPECT_TRUE(node.IsModified());

    node.SetModified(false);
    EXPECT_FALSE(node.RemoveProperty(PropertyId::AB));
    EXPECT_FALSE(node.IsModified());
    EXPECT_TRUE(node.RemovePropertyByName(u"XX"));
    EXPECT_TRUE(node.IsModified());

    node.AddValue(PropertyId::B, u"dd");
    EXPECT_TRUE(node.HasMove());
    node.RemoveProperty(PropertyId::B);
    EXPECT_TRUE(node.HasMove()) << "the move flag is never cleared";
}

TEST(GameNode, RemovePointValueMatchesTheFirstTwoLetters) {
    NodeHandle nodeHandle = NewGameNode();
    GameNode& node = *nodeHandle;
    node.AddValue(PropertyId::LB, u"aa:1");
    node.AddValue(PropertyId::LB, u"dc:A");
    node.AddValue(PropertyId::LB, u"dc:B");
    const std::int32_t lb = node.FindProperty(PropertyId::LB);
    // Row 3, column 2 would be written cd, which no label has. Row 2, column 3 is dc and has two
    // labels; one call takes only the first of them, so A goes and B stays.
    EXPECT_FALSE(node.RemovePointValue(lb, 3, 2));
    EXPECT_TRUE(node.RemovePointValue(lb, 2, 3));
    EXPECT_EQ(node.Properties()[lb].values.ToStrings(),
              (std::vector<std::u16string>{u"aa:1", u"dc:B"}));
    // Each call removes one value. The one after this empties the list and drops the property, and
    // then the old index has nothing behind it and is refused.
    EXPECT_TRUE(node.RemovePointValue(lb, 2, 3));
    EXPECT_TRUE(node.RemovePointValue(lb, 0, 0));
    EXPECT_EQ(node.FindProperty(PropertyId::LB), -1);
    EXPECT_FALSE(node.RemovePointValue(lb, 0, 0));
}

TEST(GameNode, DuplicateIdentifiersAreFoundFirstFirst) {
    NodeHandle nodeHandle = NewGameNode();
    GameNode& node = *nodeHandle;
    // AppendProperty starts a new property even when the identifier is already there, and
    // AppendValue fills the one appended last. A file that repeats an identifier is therefore kept
    // as it was written.
    node.AppendProperty(PropertyCatalogue::Describe(u"AB"));
    node.AppendValue(u"aa");
    node.AppendProperty(PropertyCatalogue::Describe(u"AB"));
    node.AppendValue(u"bb");
    EXPECT_FALSE(node.IsModified()) << "building does not mark the node";
    EXPECT_EQ(node.FindProperty(PropertyId::AB), 0);
    EXPECT_EQ(node.GetValue(PropertyId::AB), u"aa");
    // AddValue goes to the first property with the identifier, the same one the lookups find: cc
    // joins aa, and the second property keeps bb alone.
    node.AddValue(PropertyId::AB, u"cc");
    EXPECT_EQ(node.Properties()[0].values.size(), 2u);
    EXPECT_EQ(node.Properties()[1].values.size(), 1u);
}

TEST(GameNode, FindChildWithMove) {
    NodeHandle rootHandle = NewGameNode();
    GameNode& root = *rootHandle;
    Add(&root, u"B:dd");
    GameNode* w = Add(&root, u"W:cc");
    GameNode* b = Add(&root, u"B:cc");
    GameNode* pass = Add(&root, u"B:");
    // Point and colour must both match. W:cc stands earlier in the list on the same point and is
    // passed over when Black is asked for.
    EXPECT_EQ(root.FindChildWithMove(2, 2, StoneColor::Black), b);
    EXPECT_EQ(root.FindChildWithMove(2, 2, StoneColor::White), w);
    // A pass is asked for as -1, -1 and found by the empty value. Only Black has a pass child
    // here, so the same search for White finds nothing.
    EXPECT_EQ(root.FindChildWithMove(-1, -1, StoneColor::Black), pass);
    EXPECT_EQ(root.FindChildWithMove(-1, -1, StoneColor::White), nullptr);
    EXPECT_EQ(root.FindChildWithMove(0, 0, StoneColor::Black), nullptr);
}

TEST(GameNode, FindChildWithMoveOnABoardReadsTheOlderPassForm) {
    struct Case {
        const char16_t* stored;  // the child's B value
        std::int32_t boardSize;
        Point played;
        bool followed;
    };
    const Case cases[] = {
        {u"tt", 19, kPass, true},  // the older pass form
        {u"tt", 9, kPass, true},
        {u"", 19, kPass, true},
        {u"tt", 21, kPass, false},    // tt is a point there...
        {u"tt", 21, {19, 19}, true},  // ...and is followed as one
        {u"tt", 19, {19, 19}, false},
        {u"dd", 19, {3, 3}, true},
        {u"dd", 19, kPass, false},
        {u"zz", 19, {25, 25}, false},  // off the board: no move to follow
    };
    for (const Case& c : cases) {
        NodeHandle rootHandle = NewGameNode();
        GameNode& root = *rootHandle;
        // A white child with the pass form stands in front, so a search that ignored the colour
        // would return it in place of the black child under test.
        Add(&root, u"W:tt");
        GameNode* child = Add(&root, std::u16string(u"B:") + c.stored);
        EXPECT_EQ(
            root.FindChildWithMove(c.played.row, c.played.col, StoneColor::Black, c.boardSize),
            c.followed ? child : nullptr)
            << "B["
            << std::string(c.stored, c.stored + std::char_traits<char16_t>::length(c.stored))
            << "] on " << c.boardSize;
    }
    // Without the board size only the empty value is the pass.
    NodeHandle rootHandle = NewGameNode();
    GameNode& root = *rootHandle;
    Add(&root, u"B:tt");
    EXPECT_EQ(root.FindChildWithMove(-1, -1, StoneColor::Black), nullptr);
}

TEST(GameNode, ChildListKeepsItsEndThroughDetachAndMoveToFront) {
    NodeHandle rootHandle = NewGameNode();
    GameNode& root = *rootHandle;
    GameNode* a = Add(&root, u"B:aa");
    GameNode* b = Add(&root, u"B:bb");
    GameNode* c = Add(&root, u"B:cc");
    EXPECT_EQ(root.LastChild(), c);
    // Moving the last child makes bb the last one, so the parent's record of its end has to step
    // back. The appends further down depend on it.
    c->MoveToFront();
    EXPECT_EQ(ChildrenText(&root), u"cc aa bb");
    EXPECT_EQ(root.LastChild(), b);
    // The handle holds the cut node until the end of the test, while the list has to close up
    // behind it with aa as its new end.
    NodeHandle detached = root.DetachChild(b);
    EXPECT_EQ(root.LastChild(), a);
    GameNode* d = Add(&root, u"B:dd");
    EXPECT_EQ(ChildrenText(&root), u"cc aa dd");
    EXPECT_EQ(d->PrevSibling(), a);
    // The returned handles are dropped at once and the cut nodes go with them, so c, a and d must
    // not be followed after these lines.
    root.DetachChild(c);
    root.DetachChild(a);
    root.DetachChild(d);
    EXPECT_EQ(root.LastChild(), nullptr);
    EXPECT_EQ(root.SelectedChild(), nullptr);
    // An emptied list starts afresh: the next child has no sibling before it and is selected, as
    // the first child of a new node is.
    EXPECT_EQ(Add(&root, u"B:ee")->PrevSibling(), nullptr);
    EXPECT_EQ(root.SelectedChild(), root.FirstChild());
}

TEST(GameNode, AddChildSelectsTheNewChildAndMarksTheParent) {
    NodeHandle rootHandle = NewGameNode();
    GameNode& root = *rootHandle;
    GameNode* first = Add(&root, u"B:aa");
    EXPECT_EQ(root.SelectedChild(), first);
    // Still clear, because Add builds without marking. The flag found set further down therefore
    // comes from AddChild.
    EXPECT_FALSE(root.IsModified());
    GameNode* second = root.AddChild();
    EXPECT_EQ(root.SelectedChild(), second);
    EXPECT_EQ(second->PrevSibling(), first);
    EXPECT_EQ(second->Parent(), &root);
    EXPECT_TRUE(root.IsModified());
    EXPECT_EQ(root.ChildCount(), 2);
    NodeHandle otherHandle = NewGameNode();
    GameNode& other = *otherHandle;
    // A node that is not a child of root is refused, and the earlier selection stays in place.
    EXPECT_FALSE(root.SetSelectedChild(&other));
    EXPECT_EQ(root.SelectedChild(), second);
}

// root - B:aa - W:bb - B:cc - W:dd   (main line)
//             \ W:ee - B:ff          (second child of B:aa)
//             \ W:gg                 (third child of B:aa)
struct Tree {
    GameTree game;
    // These point into game and are named after the point each node plays. They hold only while
    // game keeps the node: deleting at ee leaves both ee and ff dangling.
    GameNode* aa;
    GameNode* bb;
    GameNode* cc;
    GameNode* dd;
    GameNode* ee;
    GameNode* ff;
    GameNode* gg;

    Tree() {
        // The order of the calls gives the shape. bb is attached to aa before ee and gg, so it is
        // selected and the starting path is aa bb cc dd, with the cursor still on the root.
        aa = Add(game.root.get(), u"B:aa");
        bb = Add(aa, u"W:bb");
        cc = Add(bb, u"B:cc");
        dd = Add(cc, u"W:dd");
        ee = Add(aa, u"W:ee");
        ff = Add(ee, u"B:ff");
        gg = Add(aa, u"W:gg");
    }
};

TEST(GameTree, StepsBackAndForward) {
    Tree t;
    GameTree& g = t.game;
    // A step returns true if the cursor moved at all. Back(10) from move 3 stops at the root and
    // succeeds, while false means there was nowhere to go.
    EXPECT_FALSE(g.Back());
    EXPECT_TRUE(g.Forward(3));
    EXPECT_EQ(PathText(g), u"- aa bb cc* dd");
    EXPECT_EQ(g.moveNumber, 3);
    EXPECT_TRUE(g.Back(10));
    EXPECT_EQ(g.current, g.root.get());
    EXPECT_EQ(g.moveNumber, 0);
    EXPECT_TRUE(g.Forward(2));
    EXPECT_TRUE(g.Forward(10));
    EXPECT_EQ(g.current, t.dd);
    EXPECT_EQ(g.moveNumber, 4);
    EXPECT_FALSE(g.Forward());
    EXPECT_FALSE(g.GoToEnd());
    // GoToMove works in both directions, here from move 4 back to 2. A number past the last move
    // takes the cursor to the end and still succeeds.
    EXPECT_TRUE(g.GoToMove(2));
    EXPECT_EQ(PathText(g), u"- aa bb* cc dd");
    EXPECT_TRUE(g.GoToMove(99));
    EXPECT_EQ(g.current, t.dd);
    g.GoToRoot();
    EXPECT_TRUE(g.GoToEnd());
    EXPECT_EQ(g.moveNumber, 4);
}

TEST(GameTree, NodesWithoutMovesDoNotCount) {
    GameTree g;
    // This node has no move, so the end of the path lies two nodes below the root but is only move
    // 1.
    GameNode* setup = Add(g.root.get(), u"");
    Add(setup, u"B:aa");
    EXPECT_TRUE(g.GoToEnd());
    EXPECT_EQ(g.moveNumber, 1);
    // Back rests on the setup node, which has the same number 0 as the root. The number alone
    // doesn't tell the two apart, and GoToMove(1) has to step over no further node than the next
    // one.
    EXPECT_TRUE(g.Back());
    EXPECT_EQ(g.moveNumber, 0);
    EXPECT_TRUE(g.GoToMove(1));
    EXPECT_EQ(g.moveNumber, 1);
    EXPECT_FALSE(g.GoToEnd());
}

TEST(GameTree, NextVariationCyclesThroughTheAlternatives) {
    Tree t;
    GameTree& g = t.game;
    // The cursor is on bb. NextVariation goes through its siblings in list order and moves the
    // parent's selection along, so the path below the cursor changes while the move number stays
    // at 2.
    g.Forward(2);
    EXPECT_TRUE(g.NextVariation());
    EXPECT_EQ(PathText(g), u"- aa ee* ff");
    EXPECT_EQ(g.moveNumber, 2);
    EXPECT_TRUE(g.NextVariation());
    EXPECT_EQ(PathText(g), u"- aa gg*");
    EXPECT_TRUE(g.NextVariation());
    EXPECT_EQ(PathText(g), u"- aa bb* cc dd") << "from the last it wraps to the first";
    g.GoToEnd();
    EXPECT_TRUE(g.NextVariation()) << "an only child stays";
    EXPECT_EQ(g.current, t.dd);
    EXPECT_EQ(g.moveNumber, 4);
    g.GoToRoot();
    // The root has no parent and so no siblings to go to, which is a failure, unlike the only
    // child above.
    EXPECT_FALSE(g.NextVariation());
}

TEST(GameTree, StartOfVariation) {
    Tree t;
    GameTree& g = t.game;
    Add(t.ff, u"W:fg");
    // Inside a side variation: to the node after the branch point.
    ASSERT_TRUE(g.GoToMove(2));
    // This goes from bb to ee, and GoToEnd then follows the line below it down to the added fg.
    g.NextVariation();
    g.GoToEnd();
    ASSERT_EQ(PathText(g), u"- aa ee ff fg*");
    // The path leaves the first children at ee, the second child of aa, so the cursor stops there
    // at move 2. The nodes below remain selected, and Forward would lead back to fg.
    EXPECT_TRUE(g.StartOfVariation());
    EXPECT_EQ(PathText(g), u"- aa ee* ff fg");
    EXPECT_EQ(g.moveNumber, 2);
    // On the first node of a variation: to the first alternative.
    EXPECT_TRUE(g.StartOfVariation());
    EXPECT_EQ(PathText(g), u"- aa bb* cc dd");
    EXPECT_EQ(g.moveNumber, 2);
    // A path that selects first children only: the first alternative of the
    // current node, here the node itself.
    g.GoToEnd();
    EXPECT_TRUE(g.StartOfVariation());
    EXPECT_EQ(g.current, t.dd);
    EXPECT_EQ(g.moveNumber, 4);
    g.GoToRoot();
    // On the root the cursor stays where it is, and the call still succeeds.
    EXPECT_TRUE(g.StartOfVariation());
    EXPECT_EQ(g.current, g.root.get());
}

TEST(GameTree, PromoteToMainLineKeepsTheOldOrderBehind) {
    Tree t;
    GameTree& g = t.game;
    // ff gets two children, so the promotion has two levels to reorder: ee under aa and fi under
    // ff.
    GameNode* fh = Add(t.ff, u"W:fh");
    GameNode* fi = Add(t.ff, u"W:fi");
    g.GoToMove(2);
    g.NextVariation();
    g.Forward();
    g.Forward();
    g.NextVariation();
    ASSERT_EQ(PathText(g), u"- aa ee ff fi*");
    EXPECT_FALSE(g.IsOnMainLine());
    g.Back();  // promote from ff: the path below it (fi) goes too
    // On each level the selected child goes to the front and the others keep their order: bb ee gg
    // becomes ee bb gg, and fh fi becomes fi fh.
    EXPECT_TRUE(g.PromoteToMainLine());
    EXPECT_EQ(g.current, t.ff);
    EXPECT_EQ(g.moveNumber, 3);
    EXPECT_TRUE(g.IsOnMainLine());
    EXPECT_EQ(ChildrenText(t.aa), u"ee bb gg");
    EXPECT_EQ(ChildrenText(t.ff), u"fi fh");
    // Moving ee changes three back links: its own, that of the old first child bb, and that of gg,
    // which used to follow ee.
    EXPECT_EQ(t.bb->PrevSibling(), t.ee);
    EXPECT_EQ(t.ee->PrevSibling(), nullptr);
    EXPECT_EQ(t.gg->PrevSibling(), t.bb);
    EXPECT_EQ(fh->PrevSibling(), fi);
    EXPECT_EQ(PathText(g), u"- aa ee ff* fi");
}

TEST(GameTree, PromoteToMainLineIsAChangeToSave) {
    // The new order of the variations is what a save writes.
    Tree t;
    GameTree& g = t.game;
    g.GoToMove(2);
    g.NextVariation();
    // Choosing another variation moves the selection but is not an edit, so there is still nothing
    // to save.
    ASSERT_FALSE(g.IsModified());
    ASSERT_TRUE(g.PromoteToMainLine());
    EXPECT_TRUE(g.IsModified());
    // The order belongs to the parent, so aa carries the flag. ee and the game's own flag stay
    // clear, and IsModified finds the change by the node.
    EXPECT_TRUE(t.aa->IsModified());
    EXPECT_FALSE(t.ee->IsModified());
    EXPECT_FALSE(g.modified);

    // Promoting the main line again changes nothing.
    g.SetModified(false);
    ASSERT_TRUE(g.PromoteToMainLine());
    EXPECT_EQ(ChildrenText(t.aa), u"ee bb gg");
    EXPECT_FALSE(g.IsModified());
}

TEST(GameTree, DeleteCurrentRemovesTheSubtree) {
    Tree t;
    GameTree& g = t.game;
    // The root can't be deleted, and the refused call leaves no mark.
    EXPECT_FALSE(g.DeleteCurrent());
    EXPECT_FALSE(g.IsModified());
    g.GoToMove(2);
    g.NextVariation();
    ASSERT_EQ(g.current, t.ee);
    // ee and ff are gone after this, so t.ee and t.ff must not be followed again. The cursor goes
    // to the parent, the number falls to 1 and the selection goes to the first child left.
    EXPECT_TRUE(g.DeleteCurrent());
    EXPECT_EQ(g.current, t.aa);
    EXPECT_EQ(g.moveNumber, 1);
    EXPECT_EQ(ChildrenText(t.aa), u"bb gg");
    EXPECT_EQ(t.aa->SelectedChild(), t.bb);
    EXPECT_EQ(t.gg->PrevSibling(), t.bb);
    // Deleting sets the game's own flag, where promoting a line marks only a node.
    EXPECT_TRUE(g.modified);
    EXPECT_TRUE(g.IsModified());

    // The leaf at the end, then the only child.
    g.SetModified(false);
    g.GoToEnd();
    EXPECT_TRUE(g.DeleteCurrent());
    EXPECT_EQ(g.current, t.cc);
    EXPECT_EQ(t.cc->SelectedChild(), nullptr);
    EXPECT_TRUE(g.IsModified());
}

TEST(GameTree, FindsAndJumpsToNodesOnThePath) {
    Tree t;
    GameTree& g = t.game;
    // cc is row 2, column 2, and ff is row 5, column 5. The cursor is still on the root, so the
    // search has to look at the path ahead of it.
    EXPECT_EQ(g.FindMoveOnPath(2, 2, StoneColor::Black), t.cc);
    EXPECT_EQ(g.FindMoveOnPath(2, 2, StoneColor::White), nullptr);
    EXPECT_EQ(g.FindMoveOnPath(5, 5, StoneColor::Black), nullptr) << "ff is off the path";
    EXPECT_TRUE(g.GoToNodeOnPath(t.cc));
    EXPECT_EQ(g.current, t.cc);
    EXPECT_EQ(g.moveNumber, 3);
    // Only nodes on the selected path can be reached. A node on another variation is refused, and
    // the cursor stays at cc.
    EXPECT_FALSE(g.GoToNodeOnPath(t.ff));
    EXPECT_EQ(g.current, t.cc);
    EXPECT_TRUE(g.GoToNodeOnPath(g.root.get()));
    EXPECT_EQ(g.moveNumber, 0);
}

TEST(GameTree, CloneCopiesTreeSelectionAndCursor) {
    Tree t;
    // These steps end on ff at move 3, inside the second variation, so a copy that fell back to
    // the first children or to the root would show a different path.
    t.game.GoToMove(2);
    t.game.NextVariation();
    t.game.Forward();
    t.game.leadingText = u"header\n";
    GameTree copy = t.game.Clone();
    EXPECT_EQ(PathText(copy), PathText(t.game));
    EXPECT_EQ(copy.moveNumber, 3);
    EXPECT_EQ(copy.leadingText, u"header\n");
    // The copy's cursor must point at a node of its own tree. An address taken over from the
    // original would tie the copy to nodes it doesn't own.
    EXPECT_NE(copy.current, t.game.current);
    EXPECT_EQ(ChildrenText(copy.root->FirstChild()), u"bb ee gg");
}

TEST(GameCollection, ModifiedFlagsAcrossGamesAndNodes) {
    GameCollection collection;
    // A new collection has no game at all: its root is null, and steps and edits return false.
    EXPECT_EQ(collection.Root(), nullptr);
    EXPECT_FALSE(collection.Forward());
    EXPECT_FALSE(collection.SetCurrentValue(PropertyId::C, u"x"));

    std::vector<GameTree> games(2);
    Add(games[1].root.get(), u"B:aa");
    // The new games start out unmodified with the first one current. The second has a move, so
    // that the steps below have somewhere to go.
    collection.ReplaceGames(std::move(games), u"\n");
    EXPECT_EQ(collection.GameCount(), 2);
    EXPECT_EQ(collection.CurrentGameIndex(), 0);
    EXPECT_FALSE(collection.IsModified());
    EXPECT_FALSE(collection.SelectGame(2));
    ASSERT_TRUE(collection.SelectGame(1));
    ASSERT_TRUE(collection.Forward());
    collection.Current()->SetModified(true);
    EXPECT_TRUE(collection.IsModified());
    collection.SetModified(false);
    EXPECT_FALSE(collection.IsModified());
    EXPECT_FALSE(collection.Current()->IsModified());

    EXPECT_TRUE(collection.SetCurrentNumber(PropertyId::MN, 12));
    EXPECT_TRUE(collection.games[1].modified);
    EXPECT_EQ(collection.GetCurrentValue(PropertyId::MN), u"12");
    // Setting the flag marks the games and leaves their nodes alone, while the clearing above
    // reached the current node too. The two calls are not mirror images.
    collection.SetModified(true);
    EXPECT_TRUE(collection.games[0].modified);
    EXPECT_FALSE(collection.games[0].root->IsModified());
}

TEST(GameCollection, NewGameLeavesOneEmptyGameInUtf8) {
    GameCollection collection;
    // Encoding, file name, games and trailing text all get other values first, so the checks below
    // show that NewGame resets each of them.
    collection.encoding = "GB18030";
    collection.fileName = u"/tmp/x.sgf";
    std::vector<GameTree> games(3);
    collection.ReplaceGames(std::move(games), u"tail");
    collection.NewGame();
    EXPECT_EQ(collection.GameCount(), 1);
    EXPECT_EQ(collection.CurrentGameIndex(), 0);
    EXPECT_EQ(collection.trailingText, u"");
    EXPECT_EQ(collection.fileName, u"");
    EXPECT_EQ(collection.encoding, "UTF-8");
    ASSERT_NE(collection.Root(), nullptr);
    EXPECT_EQ(collection.Current(), collection.Root());
    EXPECT_FALSE(collection.Root()->HasChildren());
    EXPECT_EQ(collection.Root()->PropertyCount(), 0);
    EXPECT_FALSE(collection.IsModified());
}

// The links of every node agree with each other, the cursor lies on the
// current path and the move number counts the moves down to it.
void ExpectConsistent(const GameTree& game) {
    // A list of nodes still to visit takes the place of recursion, so the depth of the tree costs
    // no stack.
    std::vector<const GameNode*> pending{game.root.get()};
    while (!pending.empty()) {
        const GameNode* node = pending.back();
        pending.pop_back();
        const GameNode* previous = nullptr;
        bool selectedIsChild = false;
        for (const GameNode* c = node->FirstChild(); c; c = c->NextSibling()) {
            ASSERT_EQ(c->Parent(), node);
            ASSERT_EQ(c->PrevSibling(), previous);
            selectedIsChild = selectedIsChild || c == node->SelectedChild();
            previous = c;
            pending.push_back(c);
        }
        ASSERT_EQ(node->LastChild(), previous);
        // A node with children must have one of them selected. Without children the loop above
        // never runs, and both sides are false.
        ASSERT_EQ(selectedIsChild, node->HasChildren());
    }
    std::int32_t moves = 0;
    const GameNode* n = game.root.get();
    // Counts the moves above the cursor, leaving out the root; the cursor's own move is added in
    // the last check. If the cursor is off the path, n ends as null, and the check after the loop
    // returns before n is read.
    for (; n && n != game.current; n = n->SelectedChild()) {
        moves += n != game.root.get() && n->HasMove() ? 1 : 0;
    }
    ASSERT_EQ(n, game.current) << "the cursor is off the current path";
    ASSERT_EQ(game.moveNumber, moves + (n != game.root.get() && n->HasMove() ? 1 : 0));
}

TEST(GameTree, RandomEditsAndStepsKeepTheCursorAndLinksConsistent) {
    // The fixed seed gives the same sequence of numbers on every run, so a failure can be reached
    // again by its round and step.
    std::mt19937 random(1222);
    for (int round = 0; round < 40; ++round) {
        GameTree game;
        for (int step = 0; step < 400; ++step) {
            // Two of the 13 numbers add a node. Deleting has one and goes through a third of the
            // time, so there are about 6 additions to each deletion and the trees can grow.
            const auto op = random() % 13;
            switch (op) {
                case 0:
                case 1: {
                    // A new node at the cursor, with a move or (sometimes) none.
                    GameNode* child = game.current->AddChild();
                    if (random() % 4 != 0) {
                        child->AddValue(random() % 2 ? PropertyId::B : PropertyId::W, u"aa");
                    }
                    // AddChild selects the new node, so Forward lands on it. Otherwise the cursor
                    // stays above, and another addition at the same place makes a variation.
                    if (random() % 2) {
                        game.Forward();
                    }
                    break;
                }
                case 2:
                    game.Back();
                    break;
                case 3:
                    game.Forward();
                    break;
                case 4:
                    // The count runs from 0 to 4, so asking for no step at all and for more steps
                    // than the path has are both covered.
                    game.Back(static_cast<std::int32_t>(random() % 5));
                    break;
                case 5:
                    game.Forward(static_cast<std::int32_t>(random() % 5));
                    break;
                case 6:
                    game.GoToEnd();
                    break;
                case 7:
                    game.GoToMove(static_cast<std::int32_t>(random() % 12));
                    break;
                case 8:
                    game.NextVariation();
                    break;
                case 9:
                    game.StartOfVariation();
                    break;
                case 10:
                    game.PromoteToMainLine();
                    ASSERT_TRUE(game.IsOnMainLine());
                    break;
                case 11:
                    if (random() % 3 == 0) {
                        game.DeleteCurrent();
                    }
                    break;
                default: {
                    // A jump to some node of the current path.
                    std::vector<const GameNode*> path;
                    for (const GameNode* n = game.root.get(); n; n = n->SelectedChild()) {
                        path.push_back(n);
                    }
                    // The path holds at least the root, so the remainder is never taken by zero.
                    ASSERT_TRUE(game.GoToNodeOnPath(path[random() % path.size()]));
                    break;
                }
            }
            ExpectConsistent(game);
            // An ASSERT that fails inside ExpectConsistent returns from that function only. Asking
            // for the fatal failure here ends the test and tells which edit caused it.
            if (testing::Test::HasFatalFailure()) {
                FAIL() << "round " << round << ", step " << step << ", operation " << op;
            }
        }
    }
}

// Long lines and deep nests must be freed, copied and walked without deep
// recursion; a recursive free of these trees overflows an 8 MB stack.
TEST(GameTreeScale, MillionNodeLine) {
    GameCollection collection;
    collection.NewGame();
    GameNode* n = collection.Root();
    for (int i = 0; i < 1'000'000; ++i) {
        // AddChild selects what it adds, so the path already leads to the last node and GoToEnd
        // has the full million steps to take.
        n = n->AddChild();
        n->AddValue(i % 2 ? PropertyId::W : PropertyId::B, u"aa");
    }
    EXPECT_TRUE(collection.GoToEnd());
    EXPECT_EQ(collection.MoveNumber(), 1'000'000);
    EXPECT_TRUE(collection.IsModified());
    collection.SetModified(false);
    EXPECT_FALSE(collection.IsModified());
    EXPECT_TRUE(collection.GoToMove(500'000));
    EXPECT_TRUE(collection.PromoteToMainLine());
    collection.NewGame();
    EXPECT_EQ(collection.Root()->ChildCount(), 0);
}

TEST(GameTreeScale, HundredThousandDeepNestOfVariations) {
    // Every level has a leaf as its first child and the next level as its
    // second: (;B[aa](;W[bb])(;W[cc](;B[dd])(;B[ee] ...
    GameTree game;
    GameNode* n = game.root.get();
    for (int i = 0; i < 100'000; ++i) {
        Add(n, u"W:bb");
        n = Add(n, u"W:cc");
    }
    // Select the second child all the way down and go to the bottom.
    for (GameNode* m = game.root.get(); m->HasChildren(); m = m->SelectedChild()) {
        // Add leaves the first child selected, which is the leaf, so the path would end after one
        // move. Choosing the last child on each level sends it down the nest, and the loop's own
        // step then follows the selection just made.
        m->SetSelectedChild(m->LastChild());
    }
    EXPECT_TRUE(game.GoToEnd());
    EXPECT_EQ(game.moveNumber, 100'000);
    EXPECT_FALSE(game.IsOnMainLine());
    // Neither building with Add nor selecting a child marks a node, so even a tree of this size is
    // still unmodified.
    EXPECT_FALSE(game.IsModified());
    GameTree copy = game.Clone();
    EXPECT_EQ(copy.moveNumber, 100'000);
    EXPECT_TRUE(game.PromoteToMainLine());
    EXPECT_TRUE(game.IsOnMainLine());
    game.SetModified(false);
    EXPECT_TRUE(game.StartOfVariation());
    EXPECT_TRUE(game.current->HasMove());
    game.GoToRoot();
    // After the promotion the nest is the first child of the root, so one step reaches its top.
    // Deleting there leaves the leaf W:bb that used to stand before it.
    EXPECT_TRUE(game.Forward());
    EXPECT_TRUE(game.DeleteCurrent());  // frees the whole nest below the root
    EXPECT_EQ(game.root->ChildCount(), 1);
}

TEST(GameTreeScale, TwoHundredThousandVariationsOfOneNode) {
    // (;(;B[aa])(;B[aa])...: the reader appends each variation at the end of
    // the child list, which must not walk the list every time.
    GameTree game;
    GameNode* last = nullptr;
    for (int i = 0; i < 200'000; ++i) {
        last = Add(game.root.get(), u"B:aa");
    }
    EXPECT_EQ(game.root->LastChild(), last);
    EXPECT_EQ(game.root->ChildCount(), 200'000);
    ASSERT_TRUE(game.Forward());
    // From the first of 200,000 children, 199,999 steps reach the last. Looking for the place from
    // the start of the list each time would cost about 20 billion visits.
    for (int i = 0; i < 199'999; ++i) {
        ASSERT_TRUE(game.NextVariation());
    }
    EXPECT_EQ(game.current, last);
    // Brings the last child to the front and then deletes it, so the end of the list changes first
    // and its beginning after that.
    EXPECT_TRUE(game.PromoteToMainLine());
    EXPECT_EQ(game.root->FirstChild(), last);
    EXPECT_TRUE(game.DeleteCurrent());
    EXPECT_EQ(game.root->ChildCount(), 199'999);
    // The new child must follow one of the old B:aa nodes, which shows that the list still knows
    // its end after its former last node was moved and deleted.
    EXPECT_EQ(Add(game.root.get(), u"W:bb")->PrevSibling()->GetValue(PropertyId::B), u"aa");
}

// The node's properties against a plain model of them, after a long run of
// random edits: values grow past the record's own slot, properties past
// their block, and removals take them back down.
TEST(GameNodeStorage, EditsMatchAPlainModelOfTheProperties) {
    using Model = std::vector<std::pair<std::u16string, std::vector<std::u16string>>>;
    const std::u16string names[] = {u"AB", u"LB", u"C", u"B", u"XA", u"XB", u"TT"};
    std::mt19937 random(7);
    NodeHandle handle = NewGameNode();
    GameNode& node = *handle;
    Model model;
    // The index found in the model is used as the node's own property index in RemoveValue. That
    // works only while both keep their properties in the same order, which the comparison after
    // every step makes sure of.
    auto find = [&](const std::u16string& name) {
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (model[i].first == name) return static_cast<std::int32_t>(i);
        }
        return -1;
    };
    for (int step = 0; step < 20'000; ++step) {
        const std::u16string& name = names[random() % std::size(names)];
        // Values of every length class, the empty one included.
        const std::u16string value(random() % 40, static_cast<char16_t>(u'a' + random() % 26));
        const std::int32_t at = find(name);
        switch (random() % 5) {
            case 0:
            case 1:
                node.AddValueByName(name, value);
                if (at < 0)
                    model.push_back({name, {value}});
                else
                    model[at].second.push_back(value);
                break;
            case 2:
                node.SetValueByName(name, value);
                if (at < 0)
                    model.push_back({name, {value}});
                else
                    model[at].second = {value};
                break;
            case 3:
                if (at >= 0 && !model[at].second.empty()) {
                    const std::u16string doomed =
                        model[at].second[random() % model[at].second.size()];
                    // The same value may be in the list twice. Both sides take out the first equal
                    // one, so the values left must agree in order as well as in number.
                    ASSERT_TRUE(node.RemoveValue(at, doomed));
                    auto& values = model[at].second;
                    values.erase(std::find(values.begin(), values.end(), doomed));
                    // An emptied list takes its property with it, as in the node, and the
                    // properties after it move down by one.
                    if (values.empty()) model.erase(model.begin() + at);
                }
                break;
            default:
                // Removing a name that isn't there must return false, so the result is compared
                // with what the model knew before the edit.
                EXPECT_EQ(node.RemovePropertyByName(name), at >= 0);
                if (at >= 0) model.erase(model.begin() + at);
        }
        // Comparing after each of the 20,000 steps ties a difference to the edit that made it. The
        // sizes come first, so the indexes below are in range on both sides.
        ASSERT_EQ(node.Properties().size(), model.size()) << "step " << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            const NodeProperty property = node.Properties()[i];
            ASSERT_EQ(std::u16string(property.name), model[i].first) << "step " << step;
            ASSERT_EQ(property.values.ToStrings(), model[i].second) << "step " << step;
        }
    }
}

TEST(GameNodeStorage, ADeletedSubtreeLeavesItsNodesForTheNextOnes) {
    GameTree game;
    std::set<const GameNode*> freed;
    GameNode* n = Add(game.root.get(), u"B:aa");
    for (int i = 0; i < 1000; ++i) {
        // The first node and the 1000 below it make 1001 addresses, the same number as the last
        // loop adds. The set is only compared against after the deletion; its pointers are not
        // followed.
        freed.insert(n);
        n = Add(n, u"W:bb");
        n->AddValue(PropertyId::C, std::u16string(100, u'x'));
    }
    freed.insert(n);
    ASSERT_TRUE(game.Forward());
    ASSERT_TRUE(game.DeleteCurrent());
    n = game.root.get();
    for (int i = 0; i < 1001; ++i) {
        n = Add(n, u"B:cc");
        EXPECT_EQ(freed.count(n), 1u) << "node " << i << " came from fresh storage";
    }
}

TEST(GameNodeStorage, ASubtreeFromOtherStorageIsCopiedIn) {
    NodeHandle other = NewGameNode();
    other->AddValueByName(u"XY", u"unknown");
    GameNode* first = Add(other.get(), u"B:aa");
    GameNode* second = Add(other.get(), u"B:bb");
    Add(first, u"W:cc");
    // The second child is selected on purpose: a copy that fell back on the first would otherwise
    // go unnoticed.
    ASSERT_TRUE(other->SetSelectedChild(second));

    GameTree game;
    // Attaching takes the handle over and copies the nodes into the game's storage, so first and
    // second are not to be used after this line. The checks below go through the returned node.
    GameNode* attached = game.root->AttachChild(std::move(other));
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->Parent(), game.root.get());
    EXPECT_EQ(attached->GetValueByName(u"XY"), u"unknown");
    EXPECT_TRUE(attached->IsModified());
    EXPECT_EQ(ChildrenText(attached), u"aa bb");
    EXPECT_EQ(attached->SelectedChild()->GetValue(PropertyId::B), u"bb");
    EXPECT_EQ(attached->FirstChild()->FirstChild()->GetValue(PropertyId::W), u"cc");

    // A copy is storage of its own: changing it leaves the original alone.
    GameTree copy = game.Clone();
    copy.root->FirstChild()->SetValueByName(u"XY", u"changed");
    EXPECT_EQ(attached->GetValueByName(u"XY"), u"unknown");
}

// The links against a plain model of the tree, after a long run of random
// changes over thousands of nodes (many pages of storage): adding, selecting,
// moving to the front, detaching, and clones of the result.
TEST(GameNodeStorage, LinksMatchAPlainModelOfTheTree) {
    struct ModelNode {
        std::vector<int> children;  // model ids in order
        int selected = -1;          // a model id, -1 for none
        int parent = -1;
    };
    // A model id is an index into model, and real holds the game's node at the same index, so the
    // two must grow together. Ids are never reused; live lists those still in the tree.
    std::vector<ModelNode> model(1);
    std::vector<GameNode*> real;
    // Declared before root and so destroyed after it: the cut subtrees kept here outlive the tree
    // they were taken from.
    std::vector<NodeHandle> detached;
    NodeHandle root = NewGameNode();
    real.push_back(root.get());
    std::vector<int> live{0};
    std::mt19937 random(11);
    // Compares one node's children, their links in both directions and the selection with the
    // model. The step is there for the message, and -1 stands for the final pass over the whole
    // tree.
    auto check = [&](const GameNode* node, int id, int step) {
        const ModelNode& m = model[id];
        std::vector<const GameNode*> children;
        for (const GameNode* c = node->FirstChild(); c; c = c->NextSibling()) children.push_back(c);
        ASSERT_EQ(children.size(), m.children.size()) << "step " << step;
        for (std::size_t i = 0; i < children.size(); ++i) {
            ASSERT_EQ(children[i], real[m.children[i]]) << "step " << step;
            ASSERT_EQ(children[i]->Parent(), node) << "step " << step;
            ASSERT_EQ(children[i]->PrevSibling(), i ? children[i - 1] : nullptr) << "step " << step;
        }
        ASSERT_EQ(node->LastChild(), children.empty() ? nullptr : children.back());
        ASSERT_EQ(node->SelectedChild(), m.selected < 0 ? nullptr : real[m.selected])
            << "step " << step;
    };
    for (int step = 0; step < 30'000; ++step) {
        const int id = live[random() % live.size()];
        GameNode* node = real[id];
        // This reference is good only until model grows. The cases that add a node go through
        // model[id] again after push_back, and the others may use m because they add nothing.
        ModelNode& m = model[id];
        switch (random() % 8) {
            case 0:
            case 1:
            case 2: {  // a new child, selected
                GameNode* child = node->AddChild();
                const int childId = static_cast<int>(model.size());
                model.push_back({{}, -1, id});
                real.push_back(child);
                live.push_back(childId);
                model[id].children.push_back(childId);
                model[id].selected = childId;
                break;
            }
            case 3:  // a new child as the reader adds it
                Add(node, u"B:dd");
                model.push_back({{}, -1, id});
                // Taken from the end of the list and not from Add's result, so the later
                // comparison also proves that the child was appended last.
                real.push_back(node->LastChild());
                live.push_back(static_cast<int>(model.size()) - 1);
                // (the model grew, so m may have moved)
                if (model[id].children.empty())
                    model[id].selected = static_cast<int>(model.size()) - 1;
                // Has to come after the test for an empty list: only the first child added this
                // way takes the selection, and by now the list would no longer be empty.
                model[id].children.push_back(static_cast<int>(model.size()) - 1);
                break;
            case 4:
                if (!m.children.empty()) {
                    const int pick = m.children[random() % m.children.size()];
                    ASSERT_TRUE(node->SetSelectedChild(real[pick]));
                    m.selected = pick;
                }
                break;
            case 5:
                if (m.parent >= 0) {
                    ASSERT_TRUE(node->MoveToFront());
                    // Only the order changes in the model. The parent's selection stays with the
                    // same node wherever that node now stands.
                    auto& siblings = model[m.parent].children;
                    siblings.erase(std::find(siblings.begin(), siblings.end(), id));
                    siblings.insert(siblings.begin(), id);
                }
                break;
            case 6:
                // The root can't be cut, and other nodes are cut one time in four. Half of all
                // steps add a node against about 1 in 32 that cut, so the tree gets large.
                if (m.parent >= 0 && random() % 4 == 0) {
                    ModelNode& parent = model[m.parent];
                    detached.push_back(real[m.parent]->DetachChild(node));
                    ASSERT_TRUE(detached.back());
                    parent.children.erase(
                        std::find(parent.children.begin(), parent.children.end(), id));
                    // When the selected child is cut, the selection goes to the first one left, or
                    // to none. The id has already been erased, so front() is a child that remains.
                    if (parent.selected == id)
                        parent.selected = parent.children.empty() ? -1 : parent.children.front();
                    // The subtree leaves the tree; its nodes are no longer picked.
                    std::vector<int> gone{id};
                    // Collects the cut node and all its descendants. The list grows while it is
                    // read, so it is walked by index; an iterator could be left behind when
                    // push_back moves the elements.
                    for (std::size_t g = 0; g < gone.size(); ++g)
                        for (int c : model[gone[g]].children) gone.push_back(c);
                    for (int g : gone) live.erase(std::find(live.begin(), live.end(), g));
                    model[id].parent = -1;
                    // About half of the cut subtrees are dropped now and the rest are held, so
                    // later nodes are added beside both. The pointers in real to dropped nodes are
                    // stale, but their ids have left live and are not looked up.
                    if (random() % 2) detached.back().reset();
                }
                break;
            default:
                // One step in eight looks at a single node and its parent, which keeps 30,000
                // steps cheap. The full comparison waits until after the loop.
                check(node, id, step);
                if (m.parent >= 0) check(real[m.parent], m.parent, step);
        }
    }
    for (int id : live) check(real[id], id, -1);
    // A clone keeps the shape and every selection.
    NodeHandle clone = root->CloneSubtree();
    std::vector<std::pair<const GameNode*, const GameNode*>> pairs{{root.get(), clone.get()}};
    while (!pairs.empty()) {
        auto [a, b] = pairs.back();
        pairs.pop_back();
        // Equal child counts are checked first, so cb can't run out before ca in the loop below.
        ASSERT_EQ(a->ChildCount(), b->ChildCount());
        const GameNode* cb = b->FirstChild();
        for (const GameNode* ca = a->FirstChild(); ca;
             ca = ca->NextSibling(), cb = cb->NextSibling()) {
            // Nodes of the clone have other addresses, so the selection is compared by its place
            // in the list: both or neither of a pair must be the selected one.
            ASSERT_EQ(ca == a->SelectedChild(), cb == b->SelectedChild());
            ASSERT_EQ(ca->GetValue(PropertyId::B), cb->GetValue(PropertyId::B));
            pairs.emplace_back(ca, cb);
        }
    }
}

// Every kind of change, anywhere in the collection, gives a new stamp; a
// look that changes nothing keeps it.
TEST(GameCollectionStamp, EveryChangeAnywhereGivesANewStamp) {
    struct Change {
        const char* name;
        void (*apply)(GameCollection&);
    };
    // Two games; the second holds a line with a variation.
    auto build = [] {
        GameCollection collection;
        std::vector<GameTree> games(2);
        GameNode* a = Add(games[1].root.get(), u"B:aa");
        // Add returns the new node, so cc goes below bb, and dd becomes the second child of aa.
        Add(Add(a, u"W:bb"), u"B:cc");
        Add(a, u"W:dd");
        collection.ReplaceGames(std::move(games), u"");
        return collection;
    };
    // Yields W:bb in the second game while the first is the current one, so a stamp that followed
    // only the current game would miss these changes.
    auto deep = [](GameCollection& c) { return c.games[1].root->FirstChild()->FirstChild(); };
    // The table holds plain function pointers, and a lambda turns into one only if it captures
    // nothing. A static variable can be used without a capture, so the entries reach the helper
    // through it.
    static GameNode* (*deepOf)(GameCollection&) = deep;
    const Change changes[] = {
        {"value deep in another game",
         [](GameCollection& c) { deepOf(c)->SetValue(PropertyId::C, u"x"); }},
        {"move value replaced",
         [](GameCollection& c) { deepOf(c)->SetValue(PropertyId::W, u"ee"); }},
        {"property removed", [](GameCollection& c) { deepOf(c)->RemoveProperty(PropertyId::W); }},
        {"child added", [](GameCollection& c) { deepOf(c)->AddChild(); }},
        {"selection",
         [](GameCollection& c) {
             GameNode* a = c.games[1].root->FirstChild();
             a->SetSelectedChild(a->LastChild());
         }},
        {"line order",
         [](GameCollection& c) { c.games[1].root->FirstChild()->LastChild()->MoveToFront(); }},
        {"subtree cut",
         [](GameCollection& c) {
             GameNode* a = c.games[1].root->FirstChild();
             a->DetachChild(a->LastChild());
         }},
        {"node flag", [](GameCollection& c) { deepOf(c)->SetModified(true); }},
        {"game flag", [](GameCollection& c) { c.games[0].SetModified(true); }},
        {"saved",
         [](GameCollection& c) {
             c.SetModified(true);
             // This entry makes two changes, and the comparison at the end of the test would
             // accept either. The reading between them shows that clearing the flags gives a new
             // stamp by itself.
             const std::uint64_t before = c.ChangeStamp();
             c.SetModified(false);
             EXPECT_NE(c.ChangeStamp(), before);
         }},
        {"games replaced",
         [](GameCollection& c) { c.ReplaceGames(std::vector<GameTree>(2), u""); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Each change gets a collection of its own, so the stamp it is compared with owes nothing
        // to the changes before it.
        GameCollection collection = build();
        const std::uint64_t before = collection.ChangeStamp();
        EXPECT_EQ(collection.ChangeStamp(), before);
        GameTree& game = collection.games[1];
        // Moving the cursor counts as looking, and so does asking IsModified. Selecting another
        // child is different and stands in the table above.
        game.GoToEnd();
        game.GoToRoot();
        collection.IsModified();
        EXPECT_EQ(collection.ChangeStamp(), before) << "looking is no change";
        change.apply(collection);
        EXPECT_NE(collection.ChangeStamp(), before);
    }
}

// IsModified answers from a count of the modified nodes when there are
// none; it must agree with a look at every node through marks, clears,
// cut subtrees and reused nodes.
TEST(GameNodeStorage, IsModifiedAgreesWithEveryNodesFlag) {
    GameTree game;
    std::vector<GameNode*> nodes{game.root.get()};
    std::mt19937 random(3);
    // The slow but plain answer: it visits every node of the tree. The game's own flag is left
    // out, as this test only ever clears it.
    auto anyFlag = [&] {
        bool any = false;
        std::vector<const GameNode*> pending{game.root.get()};
        while (!pending.empty()) {
            const GameNode* n = pending.back();
            pending.pop_back();
            any = any || n->IsModified();
            for (const GameNode* c = n->FirstChild(); c; c = c->NextSibling()) pending.push_back(c);
        }
        return any;
    };
    for (int step = 0; step < 5000; ++step) {
        GameNode* node = nodes[random() % nodes.size()];
        switch (random() % 5) {
            case 0:
                // Add marks nothing, so a node that takes the place of a freed one must come up
                // without the old one's flag.
                nodes.push_back(Add(node, u"B:aa"));
                break;
            case 1:
                node->SetModified(true);
                break;
            case 2:
                node->SetModified(false);
                break;
            case 3:
                if (node != game.root.get() && random() % 3 == 0) {
                    // Dropping the handle frees the subtree, and marked nodes in it must leave the
                    // count. The list may still point at those nodes, so it is built again from
                    // the root before the next pick.
                    node->Parent()->DetachChild(node).reset();
                    nodes.clear();
                    std::vector<GameNode*> pending{game.root.get()};
                    while (!pending.empty()) {
                        GameNode* n = pending.back();
                        pending.pop_back();
                        nodes.push_back(n);
                        for (GameNode* c = n->FirstChild(); c; c = c->NextSibling())
                            pending.push_back(c);
                    }
                }
                break;
            default:
                // Takes every mark away, which brings back the state where IsModified can answer
                // from the count alone.
                game.SetModified(false);
        }
        ASSERT_EQ(game.IsModified(), anyFlag()) << "step " << step;
    }
}

}  // namespace
}  // namespace kalvano
