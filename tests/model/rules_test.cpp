/*
 * Checks how the rules model reads and writes SGF rules text, picks and clamps komi, and limits
 * and places handicap stones per board size. The first three tests compare against tables and
 * values held here. The last takes its expected points from a GNU Go process, fed with a script of
 * GTP commands; replies are matched to commands by position alone, so the writing and reading
 * loops must run through sizes and handicaps in the same order. It is skipped where the program
 * can't be executed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "model/GameRules.h"
#include "tests/TempFolder.h"

namespace kalvano {
namespace {

TEST(Rules, FromAndToSgf) {
    const struct {
        std::u16string_view ru;
        Rules rules;
    } kCases[] = {
        {u"Japanese", Rules::Japanese},  {u"", Rules::Japanese},
        {u"Korean", Rules::Japanese},    {u"Chinese", Rules::Chinese},
        {u" chinese ", Rules::Chinese},  {u"CN", Rules::Chinese},
        {u"AGA", Rules::Chinese},        {u"NZ", Rules::Chinese},
        {u"Chinesish", Rules::Japanese},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(RulesFromSgf(c.ru), c.rules) << std::string(c.ru.begin(), c.ru.end());
    EXPECT_EQ(RulesSgfText(Rules::Japanese), u"Japanese");
    EXPECT_EQ(RulesSgfText(Rules::Chinese), u"Chinese");
    EXPECT_STREQ(GnuGoRulesArgument(Rules::Japanese), "--japanese-rules");
    EXPECT_STREQ(GnuGoRulesArgument(Rules::Chinese), "--chinese-rules");
}

TEST(Rules, KomiDefaultsAndRange) {
    EXPECT_FLOAT_EQ(DefaultKomi(0, Rules::Japanese), 6.5f);
    EXPECT_FLOAT_EQ(DefaultKomi(0, Rules::Chinese), 7.5f);
    EXPECT_FLOAT_EQ(DefaultKomi(2, Rules::Japanese), 0.5f);
    EXPECT_FLOAT_EQ(DefaultKomi(9, Rules::Chinese), 0.5f);
    // Komi goes to the nearest half point and stays within -50 to 50: 6.3 gives 6.5, 6.2 gives
    // 6.0, and the tie 0.75 goes up to 1.0.
    const struct {
        float in, out;
    } kClamp[] = {{6.5f, 6.5f}, {-50.0f, -50.0f}, {50.0f, 50.0f}, {51.0f, 50.0f}, {-80.0f, -50.0f},
                  {6.3f, 6.5f}, {6.2f, 6.0f},     {-0.3f, -0.5f}, {0.75f, 1.0f},  {1e30f, 50.0f}};
    for (const auto& c : kClamp) EXPECT_FLOAT_EQ(ClampKomi(c.in), c.out) << c.in;
    EXPECT_FLOAT_EQ(ClampKomi(std::nanf("")), 0.0f);
}

TEST(Rules, LargestHandicapPerSize) {
    const int kMax[][2] = {{5, 0},  {6, 0},  {7, 4},  {8, 4},  {9, 5},  {10, 4}, {11, 9},
                           {12, 4}, {13, 9}, {14, 4}, {15, 9}, {17, 9}, {18, 4}, {19, 9}};
    for (const auto& c : kMax) EXPECT_EQ(MaxHandicap(c[0]), c[1]) << c[0];
    EXPECT_TRUE(HandicapStones(19, 1).empty());
    EXPECT_TRUE(HandicapStones(9, 6).empty());
    EXPECT_TRUE(HandicapStones(6, 2).empty());
}

// Every handicap of every size, against GNU Go's own fixed_handicap: the
// same points (it lists them sorted), and never more stones than it places.
TEST(Rules, HandicapPointsAreGnuGosFixedHandicap) {
    constexpr const char* kGnuGo = "/usr/games/gnugo";
    if (access(kGnuGo, X_OK) != 0) GTEST_SKIP() << "GNU Go is not installed at " << kGnuGo;
    kalvano::test::TempFolder temp;
    const std::string script = temp / "handicap.gtp";
    {
        // The inner block closes the stream, so the whole script is on disk before the shell opens
        // it.
        std::ofstream out(script);
        for (int size = 5; size <= 19; ++size)
            for (int n = 2; n <= 9; ++n)
                out << "boardsize " << size << "\nclear_board\nfixed_handicap " << n << "\n";
        out << "quit\n";
    }
    FILE* pipe = popen((std::string(kGnuGo) + " --mode gtp < " + script).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> replies;
    std::string reply;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        // GTP ends a response with an empty line. Empty lines are dropped here, so each line with
        // text is one reply.
        if (c != '\n') {
            reply.push_back(static_cast<char>(c));
        } else if (!reply.empty()) {
            replies.push_back(reply);
            reply.clear();
        }
    }
    pclose(pipe);
    // 15 sizes times 8 handicaps times 3 commands, plus quit, is 361. Any other count would shift
    // the indexes below.
    ASSERT_EQ(replies.size(), 15u * 8u * 3u + 1u);
    for (int size = 5; size <= 19; ++size)
        for (int n = 2; n <= 9; ++n) {
            SCOPED_TRACE(testing::Message() << size << "x" << size << " handicap " << n);
            // The third reply of each triple answers fixed_handicap: size 9 with 3 stones is (4 *
            // 8 + 1) * 3 + 2 = 101.
            const std::string& answer = replies[((size - 5) * 8 + (n - 2)) * 3 + 2];
            const std::vector<HandicapStone> ours = HandicapStones(size, n);
            if (answer[0] == '?') {
                EXPECT_TRUE(ours.empty());
                continue;
            }
            // GNU Go placed stones here, so an empty list is right only above our own limit.
            if (ours.empty()) {
                EXPECT_GT(n, MaxHandicap(size));
                continue;
            }
            std::vector<std::string> vertices;
            for (const HandicapStone& s : ours) {
                // GTP columns skip the letter I, so column 7 is H and column 8 is J. Its rows
                // count from the bottom: row 3 on a 19 board is 16.
                const char column = static_cast<char>('A' + s.col + (s.col >= 8 ? 1 : 0));
                vertices.push_back(std::string(1, column) + std::to_string(size - s.row));
            }
            std::istringstream words(answer.substr(1));
            std::vector<std::string> theirs;
            for (std::string word; words >> word;) theirs.push_back(word);
            std::sort(vertices.begin(), vertices.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(vertices, theirs);
        }
}

}  // namespace
}  // namespace kalvano
