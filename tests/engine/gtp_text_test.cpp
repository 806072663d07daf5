/*
 * Checks the conversion between board points or record nodes and GTP, the line protocol Go engines
 * speak, in both directions: commands out, replies back in as moves or events. Points are
 * zero-based row and column from the top left, while GTP numbers rows from the bottom. The tests
 * need no engine process.
 */
#include <gtest/gtest.h>

#include "engine/GtpText.h"
#include "model/GameNode.h"
#include "text/Text.h"

namespace kalvano {
namespace {

struct VertexCase {
    Point point;
    int size;
    const char* vertex;
};

TEST(GtpText, VertexSkipsIAndCountsRowsFromTheBottom) {
    // Row 3 of 19 becomes 19 - 3 = 16 and column 3 is d, giving d16. Columns from 8 on shift by
    // one letter, so 24 is z and 25 has no letter left: the result is then empty, as for a point
    // off the board.
    const VertexCase kCases[] = {
        {{3, 3}, 19, "d16"},  // SGF dd
        {{9, 9}, 19, "k10"},  // SGF jj: j comes after h, so it is sent as k
        {{0, 7}, 19, "h19"},  // h is the last letter sent as itself
        {{0, 8}, 19, "j19"}, {{18, 18}, 19, "t1"},
        {{8, 0}, 9, "a1"},   {{0, 24}, 25, "z25"},  // the last column GTP can name
        {{0, 25}, 26, ""},   {{9, 0}, 9, ""},       // off the board
        {{-1, 0}, 9, ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(GtpVertex(c.point, c.size), c.vertex) << c.point.row << "," << c.point.col;
    }
}

TEST(GtpText, ConfigurationCommandsPrintNumbersWithoutLocale) {
    EXPECT_EQ(GtpIntCommand("boardsize", 19), "boardsize 19");
    EXPECT_EQ(GtpIntCommand("fixed_handicap", 4), "fixed_handicap 4");
    EXPECT_EQ(GtpKomiCommand(6.5), "komi 6.500000");
    EXPECT_EQ(GtpKomiCommand(0.5f), "komi 0.500000");
    EXPECT_EQ(GtpKomiCommand(-3), "komi -3.000000");
}

TEST(GtpText, NodeCommandsFollowThePropertyOrder) {
    NodeHandle handle = NewGameNode();
    GameNode& node = *handle;
    node.AddValue(PropertyId::AW, u"aa");
    node.AddValue(PropertyId::AB, u"dd");
    node.AddValue(PropertyId::AB, u"pp");
    node.AddValue(PropertyId::AB, u"zz");    // off a 19 x 19 board: skipped
    node.AddValue(PropertyId::AB, u"j\nq");  // not a point: skipped, never sent raw
    node.AddValue(PropertyId::C, u"a comment");
    node.AddValue(PropertyId::AE, u"cc");
    node.AddValue(PropertyId::B, u"jj");
    std::vector<std::string> lines;
    AppendNodeCommands(node, 19, lines);
    // The leading number is the command id and depends on the property: 22 for AW, 11 for AB, 1
    // for B. Both AB stones share theirs, and C and AE give no line. pp is column 15, q once i is
    // skipped, and row 19 - 15 = 4.
    const std::vector<std::string> expected = {"22 play white a19", "11 play black d16",
                                               "11 play black q4", "1 play black k10"};
    EXPECT_EQ(lines, expected);
}

TEST(GtpText, PassesAndTt) {
    struct Case {
        PropertyId id;
        const char16_t* value;
        int size;
        const char* line;
    };
    // tt is column 19, row 19: outside a 19 board, so a pass, but at size 21 it is u and 21 - 19 =
    // 2.
    const Case kCases[] = {
        {PropertyId::B, u"", 19, "1 play black pass"},
        {PropertyId::W, u"tt", 19, "2 play white pass"},
        {PropertyId::W, u"tt", 21, "2 play white u2"},   // on a big board tt is a point
        {PropertyId::W, u"cd:x", 9, "2 play white c6"},  // first two letters only
    };
    for (const auto& c : kCases) {
        NodeHandle handle = NewGameNode();
        GameNode& node = *handle;
        node.AddValue(c.id, c.value);
        std::vector<std::string> lines;
        AppendNodeCommands(node, c.size, lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST(GtpText, MoveReplies) {
    struct Case {
        const char16_t* line;
        int size;
        // Three outcomes: a point, kPass, or nullopt when the reply names no usable move, which
        // keeps a garbled reply distinct from a pass.
        std::optional<Point> move;
    };
    const Case kCases[] = {
        {u"=3 Q16", 19, Point{3, 15}},
        {u"=3 D4", 19, Point{15, 3}},
        {u"=3 J9", 9, Point{0, 8}},  // J is the ninth column: I is skipped
        {u"=3 A1", 9, Point{8, 0}},
        {u"=3 H5", 9, Point{4, 7}},
        {u"=3 PASS", 9, kPass},
        {u"=3 resign", 9, kPass},  // a resignation is played as a pass
        {u"=3 I5", 9, std::nullopt},
        {u"=3 Z9", 9, std::nullopt},  // off the board
        {u"=3 A10", 9, std::nullopt},
        {u"=3 A0", 9, std::nullopt},
        {u"=3 d4", 9, Point{5, 3}},  // vertices are case-insensitive
        {u"=3 pass", 9, kPass},      // as Leela Zero passes
        {u"=3 i5", 9, std::nullopt},
        {u"=3 A", 9, std::nullopt},
        {u"=0 3.8", 9, std::nullopt},
        {u"=3", 9, std::nullopt},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(ParseMoveReply(c.line, c.size), c.move) << Utf16ToUtf8(c.line);
    }
    // ParseMoveReply gives kPass for both of these replies, so a resignation has to be recognised
    // separately.
    EXPECT_TRUE(IsResignReply(u"=3 resign"));
    EXPECT_FALSE(IsResignReply(u"=3 PASS"));
}

TEST(GtpText, MoveRepliesAsEvents) {
    using Kind = EngineEvent::Kind;
    struct Case {
        const char16_t* line;
        // Resign, pass and unreadable each have their own kind but all carry kPass as the point,
        // so the kind must be looked at first.
        EngineEvent event;
    };
    const Case kCases[] = {
        {u"=3 C7", {Kind::Move, Point{2, 2}, {}}},
        {u"=3 PASS", {Kind::Pass, kPass, {}}},
        {u"=3 resign", {Kind::Resign, kPass, {}}},
        {u"=3 RESIGN", {Kind::Resign, kPass, {}}},
        {u"=3 pass", {Kind::Pass, kPass, {}}},
        {u"=3 Z9", {Kind::Unreadable, kPass, {}}},  // off the board
        {u"=3", {Kind::Unreadable, kPass, {}}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(MoveEventOf(c.line, 9), c.event) << Utf16ToUtf8(c.line);
    }
}

TEST(GtpText, EngineArgumentsSplitAtSpaces) {
    EXPECT_EQ(SplitEngineArguments(u""), std::vector<std::string>{});
    const std::vector<std::string> expected = {"--seed", "42", "--chinese-rules", "$(rm", "-rf)"};
    // Runs of spaces, also at either end, give no empty arguments. Shell syntax is ordinary text:
    // the parenthesised command is cut at its space and not expanded.
    EXPECT_EQ(SplitEngineArguments(u"  --seed 42   --chinese-rules $(rm -rf) "), expected);
}

}  // namespace
}  // namespace kalvano
