// Result, game information, comment, variation style and the time-system
// texts, written and read back.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/GameDocument.h"
#include "tests/model/document_fixture.h"

namespace kalvano {
namespace {

using testing::LoadGame;
using testing::NodeText;

// The margin carries the kind of ending as well: above zero it is a score, 0 a draw, -1 a
// resignation and -2 a loss on time. A draw ignores the winner.
TEST(DocumentResult, Texts) {
    struct ResultCase {
        double margin;
        StoneColor winner;
        const char16_t* text;
    };
    // An Empty winner is written as B. The float cases need rounding to one decimal: 3.3f is
    // slightly below 3.3 as a double, and cutting it off would give B+3.2.
    const ResultCase cases[] = {
        {0.5, StoneColor::White, u"W+0.5"},
        {6.5, StoneColor::White, u"W+6.5"},
        {7.0, StoneColor::Black, u"B+7.0"},
        {12.0, StoneColor::Empty, u"B+12.0"},
        {0.0, StoneColor::White, u"Draw"},
        {0.0, StoneColor::Black, u"Draw"},
        {-1.0, StoneColor::White, u"W+Resign"},
        {-2.0, StoneColor::Black, u"B+Time"},
        // A float score carried in a double: 0.699999988 is 0.7.
        {static_cast<double>(0.7f), StoneColor::White, u"W+0.7"},
        {static_cast<double>(3.3f), StoneColor::Black, u"B+3.3"},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.margin);
        GameDocument doc;
        // The arguments are size, komi, handicap, time system code, main time, period length and
        // number of periods, with times in seconds.
        doc.NewGame(9, 0.5f, 0, 0, 0, 0, 1);
        ASSERT_TRUE(doc.SetResult(c.margin, c.winner));
        EXPECT_EQ(doc.ResultText(), c.text);
        // The result lives in the root's RE, the same text that ResultText returns.
        EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::RE), c.text);
        EXPECT_TRUE(doc.resultSet);
    }
    GameDocument doc;
    doc.NewGame(9, 0.5f, 0, 0, 0, 0, 1);
    // A negative margin has a meaning only as -1 or -2; -0.5 is neither a score nor a code.
    EXPECT_FALSE(doc.SetResult(-0.5, StoneColor::White));
    // NaN fails every ordered comparison, so a plain test for negative values would let it
    // through.
    EXPECT_FALSE(doc.SetResult(std::nan(""), StoneColor::White));
    // A refused result leaves both the flag and the text untouched.
    EXPECT_FALSE(doc.resultSet);
    EXPECT_EQ(doc.ResultText(), u"");
}

// The texts are addressed by position: 0 is GN, 1 PW, 4 PB, 7 KM, 8 RE and 19 GC. The edits reach
// the record when ApplyGameInfo is called.
TEST(DocumentGameInfo, OkWritesRemovesAndRereads) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9]KM[0.5]PW[Ann]PB[Bob]RE[W+3.5]GC[old];B[aa];W[bb];B[cc];W[];B[])");
    ASSERT_TRUE(doc.GoToEnd());
    // Three stones and then two passes, so the game ends at move 5.
    ASSERT_EQ(doc.endMoveNumber, 5);
    GameInfoTexts texts = doc.ReadGameInfo();
    EXPECT_EQ(texts[1], u"Ann");
    EXPECT_EQ(texts[8], u"W+3.5");
    EXPECT_EQ(texts[19], u"old");
    // A property the root does not have reads as an empty text.
    EXPECT_EQ(texts[0], u"");

    texts[0] = u"Final";        // GN
    texts[4] = u"Carl";         // PB
    texts[7] = u"6.5";          // KM
    texts[8] = u"";             // RE: emptied, so the game counts as unfinished
    texts[19] = u"two\nlines";  // GC
    doc.ApplyGameInfo(texts);
    const GameNode& root = *doc.collection.Root();
    // Changed properties keep their place, a new one such as GN goes to the end, and an emptied
    // one such as RE disappears.
    EXPECT_EQ(NodeText(root), "SZ[9]KM[6.5]PW[Ann]PB[Carl]GC[two\nlines]GN[Final]");
    EXPECT_EQ(doc.blackName, u"Carl");
    EXPECT_FALSE(doc.resultSet);
    EXPECT_EQ(doc.board.komi, 6.5f) << "the root's KM, whatever node is shown";
    // Applying the texts rebuilds the position but leaves the cursor on the node it was on.
    EXPECT_EQ(doc.MoveNumber(), 5);
    EXPECT_EQ(doc.endMoveNumber, 5) << "the rebuild finds the two passes again";
    EXPECT_TRUE(doc.collection.IsModified());

    texts[7] = u"six";
    doc.ApplyGameInfo(texts);
    // A text with no number in it gives a komi of 0 instead of keeping the earlier 6.5.
    EXPECT_EQ(doc.board.komi, 0.0f);
}

TEST(DocumentGameInfo, OkWithoutChangesWritesTheSameTexts) {
    // OK writes every non-empty field back, so the record stays as it was
    // and the game counts as edited.
    GameDocument doc;
    LoadGame(doc, "(;SZ[9]KM[6.5]PW[Ann]PB[Bob]DT[2024-01-01];B[aa])");
    ASSERT_TRUE(doc.GoToEnd());
    doc.ApplyGameInfo(doc.ReadGameInfo());
    EXPECT_EQ(NodeText(*doc.collection.Root()), "SZ[9]KM[6.5]PW[Ann]PB[Bob]DT[2024-01-01]");
    EXPECT_TRUE(doc.collection.IsModified());
    // The black stone shows that the board still stands at move 1 after the rebuild.
    EXPECT_EQ(doc.board.ColorAt(0, 0), StoneColor::Black);
}

TEST(DocumentGameInfo, CommentAndVariationStyle) {
    GameDocument doc;
    LoadGame(doc, "(;SZ[9];B[aa]C[first];W[bb])");
    EXPECT_EQ(doc.Comment(), u"");
    // Without an ST property the marks are shown.
    EXPECT_TRUE(doc.ShowVariationMarks());
    ASSERT_TRUE(doc.Forward());
    EXPECT_EQ(doc.Comment(), u"first");
    doc.SetComment(u"");
    // Unlike an emptied game information field, an emptied comment keeps its property with an
    // empty value.
    EXPECT_EQ(NodeText(*doc.collection.Current()), "B[aa]C[]");
    EXPECT_TRUE(doc.collection.IsModified());
    // An empty comment is stored as one also on a node that had none.
    ASSERT_TRUE(doc.Forward());
    doc.SetComment(u"");
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[bb]C[]");
    doc.SetComment(u"second\nline");
    // The new text replaces the single C value; no second value is added.
    EXPECT_EQ(NodeText(*doc.collection.Current()), "W[bb]C[second\nline]");

    struct StyleCase {
        const char* root;
        bool show;
    };
    // The values 0 and 1 show the marks on the board, 2 and 3 hide them.
    const StyleCase styles[] = {
        {"ST[0]", true}, {"ST[1]", true}, {"", true}, {"ST[2]", false}, {"ST[3]", false}};
    for (const StyleCase& c : styles) {
        SCOPED_TRACE(c.root);
        GameDocument styled;
        LoadGame(styled, std::string("(;") + c.root + ")");
        EXPECT_EQ(styled.ShowVariationMarks(), c.show);
    }
    doc.SetShowVariationMarks(false);
    // The style belongs to the whole game, so it is written to the root although the cursor stands
    // two moves further on.
    EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::ST), u"2");
    doc.SetShowVariationMarks(true);
    EXPECT_EQ(doc.collection.Root()->GetValue(PropertyId::ST), u"1");
}

TEST(DocumentTime, SetupWritesTheTimeTexts) {
    struct SetupCase {
        // The code TimeSystemFromCode understands: 0 none, 1 absolute, 2 byo-yomi, 3 Canadian.
        int system;
        const char* texts;
    };
    const SetupCase cases[] = {
        {0, ""},
        {1, "TM[600]"},
        {2, "TM[600]OT[5x30 byo-yomi]"},
        {3, "TM[600]OT[5/30 Canadian]"},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.system);
        GameDocument doc;
        // The same times are passed for every system, so the expected texts show which of them
        // each system writes.
        doc.NewGame(9, 0.5f, 0, c.system, 600, 30, 5);
        std::string texts;
        // The root also holds size, komi and names; TM and OT are picked out to keep the expected
        // texts short.
        for (const NodeProperty& property : doc.collection.Root()->Properties()) {
            if (property.id == PropertyId::TM || property.id == PropertyId::OT) {
                texts +=
                    Utf16ToUtf8(property.name) + "[" + Utf16ToUtf8(property.values.front()) + "]";
            }
        }
        EXPECT_EQ(texts, c.texts);
        // The clock fields are filled from the arguments even with system 0, which writes no time
        // property.
        EXPECT_EQ(doc.whiteTime, 600.0);
        EXPECT_EQ(doc.blackPeriodsLeft, 5);
        EXPECT_FALSE(doc.whiteInOvertime);
    }
}

// During byo-yomi main time the recorded value includes the overtime still to come: 40.5 + 3 * 30
// = 130.500. Absolute and Canadian main time are written as they stand, and a clock below zero is
// written as 0.000. Canadian overtime adds the count in OB or OW.
TEST(DocumentTime, RecordTimeLeft) {
    struct RecordCase {
        const char* name;
        int system;
        bool overtime;
        double left;
        int periodsLeft;
        StoneColor mover;
        const char* node;
    };
    const RecordCase cases[] = {
        {"Absolute", 1, false, 512.25, 0, StoneColor::Black, "B[aa]BL[512.250]"},
        {"AbsoluteRunOut", 1, false, -0.3, 0, StoneColor::White, "W[aa]WL[0.000]"},
        {"ByoYomiMainTime", 2, false, 40.5, 3, StoneColor::Black, "B[aa]BL[130.500]"},
        {"ByoYomiOvertime", 2, true, 25.9, 2, StoneColor::White, "W[aa]WL[50]"},
        {"CanadianMainTime", 3, false, 7.0, 4, StoneColor::Black, "B[aa]BL[7.000]"},
        {"CanadianOvertime", 3, true, 250.0125, 4, StoneColor::White, "W[aa]WL[250.012]OW[4]"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameDocument doc;
        doc.NewGame(9, 0.5f, 0, c.system, 60, 30, 3);
        doc.clockRunning = true;
        ASSERT_TRUE(doc.PlayMove(0, 0, c.mover, false));
        (c.mover == StoneColor::Black ? doc.blackTime : doc.whiteTime) = c.left;
        (c.mover == StoneColor::Black ? doc.blackInOvertime : doc.whiteInOvertime) = c.overtime;
        (c.mover == StoneColor::Black ? doc.blackPeriodsLeft : doc.whitePeriodsLeft) =
            c.periodsLeft;
        // The time belongs to the player who just moved, not to the side now to move. The other
        // clock was set to 60 by NewGame, so reading the wrong one would change the text.
        doc.RecordTimeLeft();
        EXPECT_EQ(NodeText(*doc.collection.Current()), c.node);
    }
}

// A byo-yomi BL is compared with the total overtime, here 5 * 30 = 150. Above that, the rest is
// main time: 400 - 150 = 250. At or below it the player is in overtime with the whole periods that
// fit: 100 / 30 gives 3, and the period clock is set to a full 30.
TEST(DocumentTime, ReplayReadsTheClockBack) {
    struct ReplayCase {
        const char* name;
        const char* game;
        int system;
        double blackTime;
        bool blackOvertime;
        int blackPeriods;
    };
    // TM without OT leaves the system at 0, while OB makes it Canadian. A negative period count
    // becomes 1, so 100 - 1 * 30 leaves 70. Oversized counts and lengths stop at the largest int,
    // and their product has to be formed as a double because it does not fit an int.
    const ReplayCase cases[] = {
        {"OvertimeFromTheRecord", "(;TM[600]OT[5x30 byo-yomi];B[aa]BL[100])", 2, 30.0, true, 3},
        {"MainTimeLeft", "(;TM[600]OT[5x30 byo-yomi];B[aa]BL[400])", 2, 250.0, false, 5},
        {"ExactlyTheOvertime", "(;TM[600]OT[5x30 byo-yomi];B[aa]BL[150])", 2, 30.0, true, 5},
        {"Canadian", "(;TM[900]OT[20/300 Canadian];B[aa]BL[280.5]OB[12])", 3, 280.5, true, 12},
        {"AbsoluteTime", "(;TM[900];B[aa]BL[880.25])", 0, 880.25, false, 1},
        // The period length 0 divides nothing.
        {"ZeroPeriod", "(;TM[600]OT[5x0 byo-yomi];B[aa]BL[0])", 2, 0.0, true, 0},
        {"ZeroPeriodAbove", "(;TM[600]OT[5x0 byo-yomi];B[aa]BL[12])", 2, 12.0, false, 5},
        // Values that are no clock reading leave the clock as it was.
        {"NegativeTime", "(;TM[600];B[aa]BL[-5])", 0, 600.0, false, 1},
        {"NegativeMainTime", "(;TM[-600];B[aa])", 0, 0.0, false, 1},
        {"NegativeCount", "(;TM[600]OT[-5x30 byo-yomi];B[aa]BL[100])", 2, 70.0, false, 1},
        {"Overflowing", "(;TM[99999999999]OT[99999999999x99999999999 byo-yomi];B[aa]BL[1e300])", 2,
         1e300 - 2147483647.0 * 2147483647.0, false, 2147483647},
        {"NotANumber", "(;TM[600];B[aa]BL[soon]OB[x])", 3, 0.0, true, 0},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameDocument doc;
        LoadGame(doc, c.game);
        ASSERT_TRUE(doc.GoToEnd());
        EXPECT_EQ(doc.timeSystem, TimeSystemFromCode(c.system));
        EXPECT_DOUBLE_EQ(doc.blackTime, c.blackTime);
        EXPECT_EQ(doc.blackInOvertime, c.blackOvertime);
        EXPECT_EQ(doc.blackPeriodsLeft, c.blackPeriods);
    }
}

TEST(DocumentTime, ARebuildDoesNotRememberLaterNodes) {
    // The byo-yomi of the third node must not change how the first BL reads
    // once the end has been visited.
    GameDocument doc;
    LoadGame(doc, "(;TM[600];B[aa]BL[100];W[bb]OT[5x30 byo-yomi];B[cc]BL[100])");
    ASSERT_TRUE(doc.GoToEnd());
    // At the end the OT applies, and 100 lies within its 150 seconds, so Black is in overtime.
    EXPECT_EQ(doc.timeSystem, TimeSystem::ByoYomi);
    EXPECT_TRUE(doc.blackInOvertime);
    ASSERT_TRUE(doc.GoToMove(1));
    EXPECT_EQ(doc.timeSystem, TimeSystem::None);
    EXPECT_FALSE(doc.blackInOvertime);
    // With no period known at move 1, BL[100] is plain time left, not three periods of 30.
    EXPECT_EQ(doc.blackTime, 100.0);
}

// While the clock runs, its live values take precedence over BL and WL; with the clock stopped,
// replay fills them from the record again.
TEST(DocumentTime, RunningClockIgnoresTheRecord) {
    GameDocument doc;
    LoadGame(doc, "(;TM[600]OT[3x30 byo-yomi];B[aa]BL[80];W[bb]WL[12.5])");
    EXPECT_EQ(doc.timeSystem, TimeSystem::ByoYomi);
    EXPECT_EQ(doc.periodCount, 3);
    EXPECT_EQ(doc.periodTime, 30);
    doc.clockRunning = true;
    doc.whiteTime = 77.0;
    ASSERT_TRUE(doc.GoToEnd());
    EXPECT_EQ(doc.whiteTime, 77.0);
    // BL[80] lies within the 90 seconds of overtime and would have set this flag, had it been
    // read.
    EXPECT_FALSE(doc.blackInOvertime);
    doc.clockRunning = false;
    ASSERT_TRUE(doc.GoToStart());
    ASSERT_TRUE(doc.Forward());
    EXPECT_TRUE(doc.blackInOvertime);
    // 80 seconds hold two whole periods of 30.
    EXPECT_EQ(doc.blackPeriodsLeft, 2);
    ASSERT_TRUE(doc.Forward());
    EXPECT_TRUE(doc.whiteInOvertime);
    EXPECT_EQ(doc.whitePeriodsLeft, 0);
    EXPECT_EQ(doc.whiteTime, 30.0);
}

// From 200 upwards, in either sign, KM is taken as hundredths. The smaller ones count half the
// komi and are doubled: 375 is 3.75 and becomes 7.5, whereas 750 is 7.5 already. 199 stays 199. A
// small whole value such as 50 is read as hundredths only when AP names one of the known sources.
TEST(DocumentKomi, HundredthsAndFoxHandicapKomiAreReadAsMeant) {
    struct Case {
        const char* root;
        float komi;
    };
    const Case kCases[] = {
        {"KM[375]", 7.5f},          {"KM[750]", 7.5f},
        {"KM[325]", 6.5f},          {"KM[650]", 6.5f},
        {"KM[275]", 5.5f},          {"KM[550]", 5.5f},
        {"KM[350]", 7.0f},          {"KM[700]", 7.0f},
        {"KM[200]", 4.0f},          {"KM[-375]", -7.5f},
        {"KM[375]AP[foxwq]", 7.5f}, {"KM[750]AP[YuanYu]", 7.5f},
        {"KM[50]AP[foxwq]", 0.5f},  {"KM[50]", 50.0f},
        {"KM[50]AP[other]", 50.0f}, {"KM[50]AP[foxwq:1.0]", 0.5f},
        {"KM[199]", 199.0f},        {"KM[6.5]AP[foxwq]", 6.5f},
        {"KM[0]AP[foxwq]", 0.0f},   {"", 0.0f},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.root);
        GameDocument doc;
        LoadGame(doc, std::string("(;SZ[9]") + c.root + ";B[aa])");
        EXPECT_FLOAT_EQ(doc.board.komi, c.komi);
        // The stored text stays as written.
        EXPECT_EQ(NodeText(*doc.collection.Root()), std::string("SZ[9]") + c.root);
    }
}

}  // namespace
}  // namespace kalvano
