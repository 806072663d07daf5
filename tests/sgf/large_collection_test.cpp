#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "model/GameCollection.h"
#include "sgf/SgfFile.h"
#include "tests/TempFolder.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// A collection of several megabytes (large inputs are read in parts, side by
// side) read from a file must give exactly what the one-pass parse of its
// text gives: the games, the text around them and everything the report
// says. Each case puts something into the middle of the collection, where a
// part boundary lies, or at its end.
struct LargeCase {
    const char* name;
    const char* middle;  // written after half of the games
    const char* end;     // written after the last game
};

const LargeCase kLargeCases[] = {
    {"Plain", "", ""},
    {"ParenthesesInsideValues",
     "(;GM[1]C[ a ) b ( c \\] )\n(;B[aa]) ]N[)(];B[cc]C[\\\\](;W[dd])(;W[ee]C[)]))\n", ""},
    {"TextBetweenGamesWithBrackets", "note [ ] ( x\n", ""},
    {"BrokenGame", "(;GM[1]SZ[19];B[aa]ab[x];W[bb])\n", ""},
    {"UnbalancedClose", ")))\n", ""},
    {"FirstNodeWithoutSemicolon", "(GM[1]SZ[19];B[aa])\n", ""},
    {"NodeAfterVariation", "(;GM[1](;B[aa]);W[bb](;B[cc])(;B[dd]))\n", ""},
    {"TrailingTextAndFailedLastGame", "", " tail (;B[aa]]) \n"},
    {"CutLastGame", "", "(;GM[1];B[aa];W[bb]C[open"},
    {"UnclosedValueMidway", "(;GM[1]C[never closed\n", ""},
    {"NonAsciiText", "(;GM[1]C[Ход чёрных: \\] ( ок ])\n", "конец"},
};

std::string LargeCollection(const LargeCase& c) {
    std::string game =
        "(;GM[1]FF[4]CA[UTF-8]SZ[19]PB[Black]PW[White]RE[B+R]\n"
        ";B[pd];W[dp];B[pp];W[dd];B[fq]C[a comment (with parentheses\\] ) inside]";
    for (int i = 0; i < 120; ++i) game += i % 2 == 0 ? ";W[qc]" : ";B[cq]";
    game += "(;W[aa];B[bb])(;W[cc]LB[dd:x])\n)\n";
    std::string out = "header text\n";
    constexpr int kGames = 7000;  // about 6 MB
    for (int i = 0; i < kGames; ++i) {
        if (i == kGames / 2) out += c.middle;
        out += game;
    }
    out += c.end;
    return out;
}

TEST(LargeCollection, ReadsAsTheOnePassParseOfItsText) {
    test::TempFolder temp{"kalvano-large"};
    for (const LargeCase& c : kLargeCases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = LargeCollection(c);
        const std::string path = temp / "large.sgf";
        std::ofstream(path, std::ios::binary) << bytes;

        GameCollection read;
        ReadReport report;
        ASSERT_TRUE(ReadFile(read, path, nullptr, &report));
        GameCollection expected;
        ReadReport expectedReport;
        ASSERT_TRUE(ReadText(expected, Utf8ToUtf16(bytes), &expectedReport));
        expected.encoding = read.encoding;

        ASSERT_EQ(read.GameCount(), expected.GameCount());
        EXPECT_EQ(read.encoding, "UTF-8");
        EXPECT_EQ(read.currentGame, 0);
        for (int i = 0; i < read.GameCount(); ++i) {
            if (read.games[i].leadingText != expected.games[i].leadingText) {
                ADD_FAILURE() << "leading text of game " << i;
                break;
            }
        }
        EXPECT_EQ(read.trailingText, expected.trailingText);
        EXPECT_TRUE(WriteBytes(read) == WriteBytes(expected));
        EXPECT_EQ(report.failure, expectedReport.failure);
        EXPECT_EQ(report.cut, expectedReport.cut);
        EXPECT_EQ(report.unopened, expectedReport.unopened);
        // Columns count bytes in a file and characters in text: the cases
        // place what is reported on lines of ASCII.
        EXPECT_EQ(report.line, expectedReport.line);
        EXPECT_EQ(report.column, expectedReport.column);
        EXPECT_EQ(report.unopenedLine, expectedReport.unopenedLine);
        EXPECT_EQ(report.unopenedColumn, expectedReport.unopenedColumn);
    }
}

}  // namespace
}  // namespace kalvano
