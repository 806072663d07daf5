// The analysis lines of kata-analyze and lz-analyze, in the engines'
// documented formats, and every way a line can be broken.

#include <gtest/gtest.h>

#include <string>

#include "engine/AnalysisInfo.h"

namespace kalvano {
namespace {

// Feeds hand-written analysis lines to ParseAnalysisLine and checks the update that comes back, or
// that none does. Good lines cover both dialects, with candidates sorted by their order key and an
// optional ownership list; a table of broken lines must be refused whole. The last test converts
// vertices to points and back. The helper here builds an ownership section of equal values, with a
// leading space so that it can be appended to a line.
std::string Ownership(int cells, const char* value) {
    std::string text = " ownership";
    for (int i = 0; i < cells; ++i) {
        text += ' ';
        text += value;
    }
    return text;
}

TEST(AnalysisInfo, KataGoLinesGiveEveryCandidateBestFirst) {
    // Two candidates as KataGo writes them, the second one first (order
    // decides), with the keys this program does not use in between.
    std::string line =
        "info move Q16 visits 80 edgeVisits 80 utility -0.05 winrate 0.4812 scoreMean -0.4 "
        "scoreStdev 20.1 scoreLead -0.42 scoreSelfplay -0.5 prior 0.09 lcb 0.47 utilityLcb -0.1 "
        "weight 79.2 order 1 pv Q16 D4 Q3 pvVisits 80 40 10 pvEdgeVisits 80 40 10 "
        "info move D16 visits 120 utility 0.01 winrate 0.5034 scoreMean 0.2 scoreStdev 19.9 "
        "scoreLead 0.25 scoreSelfplay 0.3 prior 0.1 lcb 0.49 utilityLcb 0 order 0 "
        "isSymmetryOf Q4 pv D16 Q4 pass";
    auto update = ParseAnalysisLine(line, AnalysisDialect::Kata, 19);
    ASSERT_TRUE(update);
    ASSERT_EQ(update->candidates.size(), 2u);
    const AnalysisCandidate& best = update->candidates[0];
    EXPECT_EQ(best.move, "D16");
    // Points are row then column, counted from zero at the top left: row 16 of 19 gives 19 - 16 =
    // 3, and D is column 3.
    EXPECT_EQ(best.point, (Point{3, 3}));
    EXPECT_EQ(best.visits, 120);
    EXPECT_DOUBLE_EQ(best.winrate, 0.5034);
    ASSERT_TRUE(best.lead);
    EXPECT_DOUBLE_EQ(*best.lead, 0.25);
    // Moves are kept in capitals, so the line's "pass" becomes "PASS" here.
    EXPECT_EQ(best.pv, (std::vector<std::string>{"D16", "Q4", "PASS"}));
    EXPECT_EQ(best.pvPoints.back(), kPass);
    EXPECT_EQ(update->candidates[1].pv.size(), 3u);  // the visit lists are no moves
    // Visits are summed, 80 + 120, while the win rate is the best candidate's own, not an average.
    EXPECT_EQ(update->visits, 200);
    EXPECT_DOUBLE_EQ(update->winrate, 0.5034);
    EXPECT_TRUE(update->ownership.empty());

    // Ownership closes the line: a value per point, rows from the top.
    auto owned = ParseAnalysisLine(
        "info move C3 visits 5 winrate 0.7 scoreLead 3 order 0 pv C3 movesOwnership" +
            Ownership(81, "0.1").substr(10) + Ownership(81, "-0.25") + " ownershipStdev" +
            Ownership(81, "0.5").substr(10),
        AnalysisDialect::Kata, 9);
    ASSERT_TRUE(owned);
    ASSERT_EQ(owned->ownership.size(), 81u);
    // Index 40 is row 4, column 4 (4 * 9 + 4). The three lists differ in value, so -0.25 shows
    // that neither movesOwnership (0.1) nor ownershipStdev (0.5) was taken for ownership. In the
    // input, substr(10) cuts off the helper's key, a space and nine letters, so that its numbers
    // can follow another key.
    EXPECT_FLOAT_EQ(owned->ownership[40], -0.25f);
}

TEST(AnalysisInfo, LeelaZeroLinesAreInHundredthsOfAPercent) {
    auto update = ParseAnalysisLine(
        "info move D16 visits 6 winrate 4197 prior 1760 lcb 3838 order 0 pv D16 Q16 D4 Q4 "
        "info move d4 visits 4 winrate 4198 prior 1730 lcb 2346 order 1 pv d4 q16",
        AnalysisDialect::Leela, 19);
    ASSERT_TRUE(update);
    ASSERT_EQ(update->candidates.size(), 2u);
    // Leela's rates are divided by 10000, so 4197 becomes 0.4197. The other candidate has the
    // higher rate, 4198, yet stays second because order decides.
    EXPECT_DOUBLE_EQ(update->candidates[0].winrate, 0.4197);
    EXPECT_DOUBLE_EQ(update->candidates[0].prior, 0.176);
    EXPECT_FALSE(update->candidates[0].lead);
    EXPECT_EQ(update->candidates[1].move, "D4");
    EXPECT_EQ(update->candidates[1].pv, (std::vector<std::string>{"D4", "Q16"}));
    EXPECT_EQ(update->visits, 10);
}

TEST(AnalysisInfo, AMalformedLineIsSkippedWhole) {
    struct Case {
        const char* line;
        AnalysisDialect dialect;
        int size;
    };
    // Limits depend on dialect and board: a win rate of 1.5 is above 1 for Kata, 12000 is 1.2
    // after Leela's division, and J10 fails on 9 x 9 by its row. Two ownership values where 9 x 9
    // needs 81 also refuse the line.
    const Case kCases[] = {
        {"", AnalysisDialect::Kata, 19},
        {"= ", AnalysisDialect::Kata, 19},
        {"info", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 pv D4", AnalysisDialect::Kata, 19},      // no win rate
        {"info visits 3 winrate 0.5 pv D4", AnalysisDialect::Kata, 19},  // no move
        {"info move D4 winrate 0.5 pv D4", AnalysisDialect::Kata, 19},   // no visits
        {"info move Z99 visits 3 winrate 0.5 pv Z99", AnalysisDialect::Kata, 19},
        {"info move J10 visits 3 winrate 0.5 pv J10", AnalysisDialect::Kata, 9},  // off 9 x 9
        {"info move I5 visits 3 winrate 0.5 pv I5", AnalysisDialect::Kata, 19},   // no column I
        {"info move D4 visits many winrate 0.5 pv D4", AnalysisDialect::Kata, 19},
        {"info move D4 visits -3 winrate 0.5 pv D4", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 winrate 1.5 pv D4", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 winrate 12000 pv D4", AnalysisDialect::Leela, 19},
        {"info move D4 visits 3 winrate nan pv D4", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 winrate 0.5 scoreLead x pv D4", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 winrate 0.5 pv", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 winrate 0.5 order", AnalysisDialect::Kata, 19},
        {"info move D4 visits 3 winrate 0.5 pv D4 ownership 0.1 0.2", AnalysisDialect::Kata, 9},
        {"info move D4 visits 3 winrate 0.5 pv D4 ownership 0.1 0.2 junk", AnalysisDialect::Kata,
         2},
        // A good candidate does not save a broken one beside it.
        {"info move D4 visits 3 winrate 0.5 pv D4 info move C3 visits x winrate 0.5 pv C3",
         AnalysisDialect::Kata, 19},
    };
    for (const Case& c : kCases) {
        EXPECT_FALSE(ParseAnalysisLine(c.line, c.dialect, c.size)) << c.line;
    }
}

TEST(AnalysisInfo, AVeryLongVariationKeepsItsStart) {
    std::string line = "info move A1 visits 1 winrate 0.5 pv";
    for (int i = 0; i < 500; ++i) {
        line += i % 2 ? " A1" : " B2";
    }
    auto update = ParseAnalysisLine(line, AnalysisDialect::Kata, 19);
    ASSERT_TRUE(update);
    // The 500 moves are cut to kMaxVariation, and the line is still accepted: excess length is not
    // an error.
    EXPECT_EQ(update->candidates[0].pv.size(), kMaxVariation);
}

TEST(AnalysisInfo, Vertices) {
    EXPECT_EQ(ParseGtpVertex("A1", 19), (Point{18, 0}));
    // T is column 18, not 19, because GTP leaves out the letter I.
    EXPECT_EQ(ParseGtpVertex("t19", 19), (Point{0, 18}));
    EXPECT_EQ(ParseGtpVertex("PASS", 9), kPass);
    EXPECT_FALSE(ParseGtpVertex("A0", 19));
    EXPECT_FALSE(ParseGtpVertex("A01", 19));
    EXPECT_FALSE(ParseGtpVertex("K10", 9));
    EXPECT_EQ(GtpVertexUpper(Point{18, 8}, 19), "J1");
    // A pass is written in lower case here, unlike the "PASS" in a parsed variation.
    EXPECT_EQ(GtpVertexUpper(kPass, 19), "pass");
}

}  // namespace
}  // namespace kalvano
