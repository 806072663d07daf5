/*
 * Feeds short SGF inputs to the reader and compares what comes out with written expectations: the
 * tree as text, the text around the games, the encoding, the read report and the bytes written
 * back. ReadText takes decoded UTF-16 and so tests grammar alone, while ReadBytes also has to
 * choose a character set. Grammar and encoding cases sit in tables run by parameterised tests, and
 * the remaining tests build their own collections. No state passes from one test to another. The
 * last test uses inputs of millions of characters to show that neither depth nor length breaks
 * reading, walking or writing.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/GameCollection.h"
#include "model/GameDocument.h"
#include "sgf/SgfFile.h"
#include "tests/sgf/TreeText.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using test::CollectionText;

// One grammar input with its expected result. A null expected means the read must fail, and then
// leading and trailing are not compared at all.
struct GrammarCase {
    const char* name;
    const char* input;     // UTF-8 source text
    const char* expected;  // CollectionText, or nullptr when no game is read
    const char* leading;   // leading text of the first game read
    const char* trailing;
};

// Backslashes here are escaped once for C++ and once for SGF: "a\\]b" reaches the reader as a\]b
// and is stored as a]b. Expanded ranges are listed row by row, the first letter running fastest,
// so aa:cc starts aa, ba, ca, ab. TreeText puts parentheses only around siblings, which is why a
// variation cut before its sibling, "(;B[aa](;W[bb])(", is expected as ";B[aa];W[bb]".
const GrammarCase kGrammarCases[] = {
    {"Variations", "(;B[aa](;W[bb])(;W[cc]))", ";B[aa](;W[bb])(;W[cc])", "", ""},
    {"EmptyNodeAndEmptyValue", "(;;B[])", ";;B[]", "", ""},
    {"ValuesOfOneProperty", "(;AB[aa] \t\r\n\v[bb]AB[cc])", ";AB[aa][bb]AB[cc]", "", ""},
    {"SpaceInsideIdentifier", "(; G\nM [1])", ";GM[1]", "", ""},
    {"Escapes", "(;C[a\\]b]C[a\\\\b]C[\\x]C[a[b])", ";C[a]b]C[a\\b]C[x]C[a[b]", "", ""},
    {"SoftLineBreaksGo", "(;C[a\\\nb]C[a\\\rb]C[a\\\r\nb]C[a\\\n\rb]C[a\\\n\nb]N[a\\\nb])",
     ";C[ab]C[ab]C[ab]C[ab]C[a\nb]N[ab]", "", ""},
    {"EscapedBackslashBeforeBreakIsHard", "(;C[a\\\\\nb])", ";C[a\\\nb]", "", ""},
    {"LineBreaksKept", "(;C[one\r\ntwo\nthree])", ";C[one\r\ntwo\nthree]", "", ""},
    {"CompressedPointListsExpand", "(;AB[aa:cc]LB[dc:A]AR[aa:bb])",
     ";AB[aa][ba][ca][ab][bb][cb][ac][bc][cc]LB[dc:A]AR[aa:bb]", "", ""},
    {"EveryPointListPropertyExpands",
     "(;SZ[3]AW[aa:ab]AE[aa:ab]TB[aa:ab]TW[aa:ab]MA[aa:ab]TR[aa:ab]CR[aa:ab]SQ[aa:ab]SL[aa:ab]"
     "DD[aa:ab]VW[aa:ab]C[aa:ab])",
     ";SZ[3]AW[aa][ab]AE[aa][ab]TB[aa][ab]TW[aa][ab]MA[aa][ab]TR[aa][ab]CR[aa][ab]SQ[aa][ab]SL[aa]["
     "ab]DD[aa][ab]VW[aa][ab]C[aa:ab]",
     "", ""},
    {"ReversedCornersAndSinglePointRanges", "(;AB[bb:aa][cc:cc][dd])",
     ";AB[aa][ba][ab][bb][cc][dd]", "", ""},
    {"MalformedRangesStayAsWritten", "(;SZ[3]AB[aa:][aa:dd][a:bb][aa:bb:cc][aa:b!];B[cc:aa])",
     ";SZ[3]AB[aa:][aa:dd][a:bb][aa:bb:cc][aa:b!];B[cc:aa]", "", ""},
    {"RangesBeforeSzUseTheLargestBoard", "(;AB[aa:ab]SZ[9])", ";AB[aa][ab]SZ[9]", "", ""},
    {"NodeAfterVariationJoinsAsFurtherChild", "(;B[aa](;W[bb]);W[cc];B[dd])",
     ";B[aa](;W[bb])(;W[cc];B[dd])", "", ""},
    {"TextAroundGames", "header\r\n(;B[aa])\n\n(;W[bb]) tail\n", ";B[aa]|;W[bb]", "header\r\n",
     " tail\n"},
    {"LowerCaseIdentifierFailsGame", "(;GM[1]ab[x])", nullptr, "", ""},
    {"OldLongNamesReadByTheirCapitals", "(;GM[1]CoPyright[x]VieW[]USer[u]\nGaMe[1])",
     ";GM[1]CP[x]VW[]US[u]GM[1]", "", ""},
    {"FailedGameJoinsNextLeadingText", "x(;GM[1]ab[x])\n(;B[aa])", ";B[aa]", "x(;GM[1]ab[x])\n",
     ""},
    {"FailedGameAfterLastIsTrailing", "(;B[aa])(;B[aa]])", ";B[aa]", "", "(;B[aa]])"},
    {"CutGameAfterOthersIsKept", "(;B[aa])(;B[aa]", ";B[aa]|;B[aa]", "", ""},
    {"ParenthesisBeforeFirstNodeRestarts", "((;B[aa]))", ";B[aa]", "(", ")"},
    {"EmptyTree", "()", nullptr, "", ""},
    {"FirstNodeWithoutSemicolon", "(B[aa])", ";B[aa]", "", ""},
    {"VariationWithoutSemicolon", "(;B[aa](W[bb]))", nullptr, "", ""},
    {"StrayCloseBracket", "(;B[aa]])", nullptr, "", ""},
    {"DigitInIdentifier", "(;B2[aa])", nullptr, "", ""},
    {"FormFeedIsNotSpace", "(;\fB[aa])", nullptr, "", ""},
    {"CutInsideRootValue", "(;C[abc", nullptr, "", ""},
    {"CutAfterValue", "(;C[abc]", ";C[abc]", "", ""},
    {"CutAfterValueAndSpace", "(;C[abc]\n  ", ";C[abc]", "", ""},
    {"CutAfterBackslash", "(;C[abc\\", nullptr, "", ""},
    {"CutInsideVariation", "(;B[aa](;W[bb])", ";B[aa];W[bb]", "", ""},
    {"CutInsideVariationOpen", "(;B[aa](;W[bb])(", ";B[aa];W[bb]", "", ""},
    {"CutDropsTheNodeItEndsIn", "(;B[aa];W[bb];B[cc]C[x", ";B[aa];W[bb]", "", ""},
    {"CutInsideIdentifier", "(;B[aa];W[bb]P", ";B[aa]", "", ""},
    {"CutBetweenValues", "(;B[aa];AB[bb][c", ";B[aa]", "", ""},
    {"CutAfterSemicolon", "(;B[aa];", ";B[aa];", "", ""},
    {"CutRootWithoutProperties", "(;", nullptr, "", ""},
    {"Empty", "", nullptr, "", ""},
    {"NoParenthesis", "just some text;B[aa]", nullptr, "", ""},
};

// Adds no state of its own; it gives the parameterised suite its name and its parameter type.
class GrammarTest : public testing::TestWithParam<GrammarCase> {};

TEST_P(GrammarTest, ReadsTheStructure) {
    const GrammarCase& c = GetParam();
    GameCollection collection;
    const bool read = ReadText(collection, Utf8ToUtf16(c.input));
    // The table holds UTF-8 and ReadText wants UTF-16, so the input is converted first and results
    // are converted back for comparison. No encoding detection takes part here.
    if (c.expected == nullptr) {
        EXPECT_FALSE(read);
        // A refused input leaves this fresh collection without games, so the checks below, which
        // take the first game, must not be reached.
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(CollectionText(collection), c.expected);
    EXPECT_EQ(Utf16ToUtf8(collection.games.front().leadingText), c.leading);
    EXPECT_EQ(Utf16ToUtf8(collection.trailingText), c.trailing);
    EXPECT_EQ(collection.currentGame, 0);
    // Every game must start at its root with move number 0, not just the current one. Changes the
    // reader makes itself, such as expanding a point range or joining a late node as a further
    // child, must not count as modifications.
    for (const GameTree& game : collection.games) {
        EXPECT_EQ(game.current, game.root.get());
        EXPECT_EQ(game.moveNumber, 0);
        EXPECT_FALSE(game.IsModified());
    }
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const GrammarCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest builds each test's name from the case name, so names must be unique in the table and
// hold only ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sgf, GrammarTest, testing::ValuesIn(kGrammarCases),
                         [](const testing::TestParamInfo<GrammarCase>& param) {
                             return param.param.name;
                         });

// Checks the links between nodes directly, since the text form shows only order and nesting. Three
// variations are needed so that the middle one has a neighbour on both sides.
TEST(SgfReader, FirstChildIsSelectedAndSiblingsAreLinked) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"(;B[aa](;W[bb])(;W[cc])(;W[dd]))"));
    const GameNode* root = collection.Root();
    const GameNode* first = root->FirstChild();
    // Fatal, because the pointer is followed a few lines below; the same goes for the second
    // sibling.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root->SelectedChild(), first);
    EXPECT_EQ(first->Parent(), root);
    const GameNode* second = first->NextSibling();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PrevSibling(), first);
    // Goes on to the third sibling and back again, so the backward link is checked beyond the
    // first pair too.
    EXPECT_EQ(second->NextSibling()->PrevSibling(), second);
    EXPECT_EQ(second->NextSibling()->Parent(), root);
}

// XY is an identifier the catalogue lacks: it keeps its name and its place, with Unknown as both
// id and category. C is known but is no move, so the root has none while its W[aa] child has one.
TEST(SgfReader, DescriptorsComeFromTheCatalogue) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"(;XY[1]C[c];W[aa])"));
    const GameNode* root = collection.Root();
    ASSERT_EQ(root->Properties().size(), 2u);
    EXPECT_EQ(root->Properties()[0].id, PropertyId::Unknown);
    EXPECT_EQ(root->Properties()[0].category, PropertyCategory::Unknown);
    EXPECT_EQ(root->Properties()[0].name, u"XY");
    EXPECT_EQ(root->Properties()[1].id, PropertyId::C);
    EXPECT_FALSE(root->HasMove());
    EXPECT_TRUE(root->FirstChild()->HasMove());
    EXPECT_FALSE(collection.IsModified());
}

// A read that fails must leave the games, the surrounding text, the position and the file name
// from the earlier read as they were, so callers can try a file without losing what is open.
TEST(SgfReader, FailedReadLeavesTheCollectionAlone) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"lead(;B[aa];W[bb])trail"));
    // Leaves the start position, so that a failed read which reset the current node would show as
    // move number 0 instead of 1.
    collection.Forward();
    collection.fileName = u"/some/file.sgf";
    // The inputs fail in different ways: nothing at all, no parenthesis, a lower-case identifier,
    // a stray closing bracket and a root cut inside its value. All run on the same collection, so
    // damage done by one would show at once.
    for (const char16_t* bad : {u"", u"no game here", u"(;GM[1]ab[x])", u"(;B[aa]])", u"(;C[a"}) {
        EXPECT_FALSE(ReadText(collection, bad));
        EXPECT_EQ(CollectionText(collection), ";B[aa];W[bb]");
        EXPECT_EQ(collection.games[0].leadingText, u"lead");
        EXPECT_EQ(collection.trailingText, u"trail");
        EXPECT_EQ(collection.MoveNumber(), 1);
    }
    // The text "no game" in UTF-16LE behind its byte order mark. The length is passed because the
    // zero bytes would otherwise end the string early, and sizeof less 1 leaves out only the
    // terminator the compiler adds: 2 + 7 * 2 = 16 bytes.
    static const char kUtf16[] = "\xFF\xFEn\0o\0 \0g\0a\0m\0e\0";
    EXPECT_FALSE(ReadBytes(collection, std::string(kUtf16, sizeof kUtf16 - 1)));
    EXPECT_EQ(CollectionText(collection), ";B[aa];W[bb]");
    EXPECT_EQ(collection.fileName, u"/some/file.sgf");
}

// Compressed point lists place every point of their rectangle; a range the
// reader could not expand places nothing, not its first corner.
TEST(SgfReader, PointRangesPlaceTheirRectangleAndMalformedOnesNothing) {
    // A whole document is needed here because the stones are looked up on its board. ReadText
    // fills only the collection, so AdoptCurrentGame has to come before any look at the board.
    GameDocument document;
    ASSERT_TRUE(ReadText(document.collection,
                         u"(;SZ[4]AB[aa:ba][dd:cc]AW[ab:]AW[ad:ae]AB[bc:b]AE[dd]TR[ab:bb])"));
    ASSERT_TRUE(document.AdoptCurrentGame(true));
    std::string stones;
    // SGF points name the column first and the row second, while ColorAt takes the row first: "ba"
    // is row 0, column 1.
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            const StoneColor colour = document.board.ColorAt(row, col);
            stones += colour == StoneColor::Black ? 'X' : colour == StoneColor::White ? 'O' : '.';
        }
        stones += '\n';
    }
    // AB[aa:ba] gives the first two stones of the top row. The reversed range dd:cc fills the
    // lower right 2 by 2 square, and AE[dd] then takes its corner away. The ranges ab:, bc:b and
    // ad:ae place nothing, the last because row e lies outside a board of 4.
    EXPECT_EQ(stones, "XX..\n....\n..XX\n..X.\n");
    const auto markup = [&](int row, int col) {
        return document.board.markup[static_cast<size_t>(document.board.Index(row, col))];
    };
    // TR[ab:bb] covers row 1, columns 0 and 1. The first point must carry some mark and the second
    // the same one, without tying the test to the mark's value.
    EXPECT_NE(markup(1, 0), 0);
    EXPECT_EQ(markup(1, 1), markup(1, 0));
}

// Failure and cut are separate answers: a cut record that still yields a game counts as read, with
// failure None and cut set.
TEST(SgfReader, TheReportSaysWhyAndWhere) {
    struct Case {
        const char* name;
        std::string bytes;
        ReadReport::Failure failure;
        bool cut;
        int line;
        int column;
    };
    const Case kCases[] = {
        {"Whole", "(;B[aa])", ReadReport::Failure::None, false, 0, 0},
        {"NoGame", "just text", ReadReport::Failure::NotSgf, false, 0, 0},
        {"Empty", "", ReadReport::Failure::NotSgf, false, 0, 0},
        {"SyntaxError", "(;GM[1]\n  SZ[9]B2[aa])", ReadReport::Failure::Syntax, false, 2, 9},
        {"CutInNode", "(;GM[1]\n;B[aa]\n;W[b", ReadReport::Failure::None, true, 3, 1},
        {"CutAtEnd", "(;GM[1];B[aa]", ReadReport::Failure::None, true, 1, 14},
        {"RootCut", "(;GM[1", ReadReport::Failure::Syntax, false, 1, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameCollection collection;
        ReadReport report;
        // Starts at a value no case expects, so the cases that expect 0 prove that the read sets
        // the line itself.
        report.line = -1;
        EXPECT_EQ(ReadBytes(collection, c.bytes, &report), c.failure == ReadReport::Failure::None);
        EXPECT_EQ(report.failure, c.failure);
        EXPECT_EQ(report.cut, c.cut);
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.column, c.column);
    }
    // Cut, the record still writes whole.
    GameCollection collection;
    // The cut falls inside the W node, which is dropped whole, its finished W[bb] included. The
    // variation that is left has no sibling, so it is written without parentheses of its own.
    ASSERT_TRUE(ReadBytes(collection, "(;GM[1](;B[aa];W[bb]C[x"));
    EXPECT_EQ(WriteBytes(collection), "(;GM[1]\r\n;B[aa])");
}

// Some servers write a game's first node without its ";": it is read as if
// the ";" were there, said where, and written with it.
TEST(SgfReader, AFirstNodeWithoutItsSemicolonIsReadAndWrittenWithIt) {
    // Line and column are the place where the missing ";" would stand, that is, the first
    // character of the node.
    struct Case {
        const char* name;
        std::string bytes;
        const char* written;  // empty: not read
        int line;
        int column;
        bool cut;
    };
    // In SecondGame the first game takes 8 characters and the next "(" is the ninth, so its node
    // starts in column 10. AndCut shows that one report can carry both the missing ";" and the
    // cut.
    const Case kCases[] = {
        {"FirstGame", "(\r\nFF[4]SZ[9]\r\n;B[aa])", "(;FF[4]SZ[9]\r\n;B[aa])", 2, 1, false},
        {"SecondGame", "(;FF[4])(GM[1]B[aa])", "(;FF[4])(;GM[1]B[aa])", 1, 10, false},
        {"AndCut", "(GM[1];B[aa];W[b", "(;GM[1]\r\n;B[aa])", 1, 2, true},
        // Only a game's first node: a variation still needs its ";".
        {"Prose", "(see the notes)", "", 0, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        GameCollection collection;
        ReadReport report;
        const bool read = ReadBytes(collection, c.bytes, &report);
        EXPECT_EQ(read, *c.written != '\0');
        // A line of 0 doubles as "nothing was missing", which works because reported lines start
        // at 1.
        EXPECT_EQ(report.unopened, c.line != 0);
        EXPECT_EQ(report.unopenedLine, c.line);
        EXPECT_EQ(report.unopenedColumn, c.column);
        EXPECT_EQ(report.cut, c.cut);
        if (read) {
            EXPECT_EQ(WriteBytes(collection), c.written);
        }
    }
    // Text of no game is still not SGF.
    GameCollection collection;
    ReadReport report;
    EXPECT_FALSE(ReadBytes(collection, "(see the notes)", &report));
    EXPECT_EQ(report.failure, ReadReport::Failure::NotSgf);
}

// The last of three games is selected first: if the index 2 outlived the read, it would point past
// the single game that replaces them.
TEST(SgfReader, SuccessfulReadReplacesEveryGame) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"(;B[aa])(;B[bb])(;B[cc])"));
    collection.SelectGame(2);
    ASSERT_TRUE(ReadText(collection, u"(;W[dd])"));
    EXPECT_EQ(CollectionText(collection), ";W[dd]");
    EXPECT_EQ(collection.currentGame, 0);
}

// One file as bytes, with the set it must be read in and the bytes it must be written as. The
// bytes and the comment are string objects rather than pointers because some cases contain zero
// bytes.
struct EncodingCase {
    const char* name;
    std::string bytes;
    const char* encoding;    // the set the record is read in
    std::u16string comment;  // first value of the first C, wherever it is
    std::string written;     // what WriteBytes gives; empty: the bytes read
};

// Builds UTF-16 bytes from ASCII-and-more text given as UTF-16.
std::string Utf16Bytes(std::u16string_view text, bool little, bool mark) {
    std::string out;
    const auto put = [&](char16_t c) {
        // Splits the unit into bytes by value, so the result does not depend on the machine's byte
        // order: U+4E2D gives 2D 4E when little and 4E 2D otherwise.
        const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
        // The braces build a string of exactly two characters, so the zero byte that goes with an
        // ASCII letter is kept.
        out += little ? std::string{low, high} : std::string{high, low};
    };
    // The mark goes through the same function as the text, so it comes out as FF FE or FE FF to
    // match.
    if (mark) put(0xFEFF);
    for (char16_t c : text) put(c);
    return out;
}

// A byte that cannot be decoded is kept as a lone surrogate, 0xDC00 plus the byte: E5 becomes
// U+DCE5, which lets the writer give the same byte back. In multibyte sets a second byte may equal
// "\" or "]" and must not be taken for syntax. In the Shift_JIS case 95 5C is one character and
// the following 5C 5C is an escaped backslash, so the value has two characters.
const EncodingCase kEncodingCases[] = {
    {"Utf8", "(;CA[UTF-8]C[\xD0\x96\xE4\xB8\xAD])", "UTF-8", u"\u0416\u4E2D", ""},
    {"CaComparedWithoutCaseAndDashes", "(;CA[utf8]C[\xD0\x96])", "UTF-8", u"\u0416", ""},
    {"NoCaInvalidUtf8IsWindows1251", "(;FF[4]C[\xC6\xE0\x98])", "Windows-1251",
     u"\u0416\u0430\u0098", "(;FF[4]CA[Windows-1251]C[\xC6\xE0\x98])"},
    {"NoCaValidUtf8IsUtf8", "(;GM[1]AP[foxwq]PB[\xE6\x9F\xAF\xE6\xB4\x81])", "UTF-8", u"",
     "(;GM[1]CA[UTF-8]AP[foxwq]PB[\xE6\x9F\xAF\xE6\xB4\x81])"},
    {"PureAsciiGetsNoCa", "(;C[abc])", "Windows-1251", u"abc", ""},
    {"OnlyTheFirstRootDecides", "(;C[\xC6])(;CA[UTF-8])", "Windows-1251", u"\u0416",
     "(;CA[Windows-1251]C[\xC6])(;CA[UTF-8])"},
    {"ProbeSkipsWhatIsNoNode", "(x CA[Windows-1251])(;CA[UTF-8]C[\xD0\x96])", "UTF-8", u"\u0416",
     ""},
    {"ProbeReadsAFirstNodeWithoutSemicolon", "(CA[ISO-8859-1]C[caf\xE9])", "ISO-8859-1",
     u"caf\u00E9", "(;CA[ISO-8859-1]C[caf\xE9])"},
    {"EscapedCaValue", "(;CA[UTF\\-8]C[\xD0\x96])", "UTF-8", u"\u0416", "(;CA[UTF-8]C[\xD0\x96])"},
    {"UnknownCaFallsBack", "(;CA[x]CA[UTF-8]C[\xC6])", "Windows-1251", u"\u0416",
     "(;CA[Windows-1251]CA[UTF-8]C[\xC6])"},
    {"CutUtf8KeepsItsBytes", "(;CA[UTF-8]C[\xE5\x9B])", "UTF-8", u"\xDCE5\xDC9B", ""},
    {"InvalidUtf8KeepsItsBytes", "(;CA[UTF-8]C[a\xFF\xC0\x80z])", "UTF-8", u"a\xDCFF\xDCC0\xDC80z",
     ""},
    {"NulBytes", std::string("(;C[a\0b])", 9), "Windows-1251", std::u16string(u"a\0b", 3), ""},
    {"Utf8ByteOrderMarkStaysInLeadingText", "\xEF\xBB\xBF(;CA[UTF-8]C[\xD0\x96])", "UTF-8",
     u"\u0416", ""},
    {"Utf8ByteOrderMarkWithoutCa", "\xEF\xBB\xBF(;C[a])", "UTF-8", u"a",
     "\xEF\xBB\xBF(;CA[UTF-8]C[a])"},
    {"Gb18030", "(;CA[gb18030]C[\xD6\xD0\xB9\xFA])", "GB18030", u"\u4E2D\u56FD", ""},
    {"Gb2312ReadsGbk", "(;CA[GB2312]C[\x81\x40])", "GB2312", u"\u4E02", ""},
    // The second byte of this Big5 character is "\", of the next "]".
    {"Big5", "(;CA[Big5]C[\xA5\\\xA4\x5D])", "Big5", u"\u529F\u4E5F", ""},
    {"Big5CaHiddenFromTheProbe", "(;PB[\xA5\\]CA[big5]C[x])", "Big5", u"x", ""},
    {"Latin1", "(;CA[ISO-8859-1]C[caf\xE9])", "ISO-8859-1", u"caf\u00E9", ""},
    {"Latin1Alias", "(;CA[Latin1]C[\xE9])", "ISO-8859-1", u"\u00E9", ""},
    {"Koi8r", "(;CA[KOI8-R]C[\xE6])", "KOI8-R", u"\u0424", ""},
    {"ShiftJisKeepsItsBackslash", "(;CA[Shift_JIS]C[\x95\x5C\x5C\x5C])", "Shift_JIS", u"\u8868\\",
     ""},
    {"EucKr", "(;CA[EUC-KR]C[\xC7\xD1])", "EUC-KR", u"\uD55C", ""},
    {"EucJp", "(;CA[EUC-JP]C[\xC6\xFC])", "EUC-JP", u"\u65E5", ""},
    {"Windows1252", "(;CA[windows-1252]C[\x80])", "Windows-1252", u"\u20AC", ""},
    {"UndecodableInAnotherSet", "(;CA[GB18030]C[a\xFF])", "GB18030", u"a\xDCFF", ""},
    {"Utf16LeWithMark", Utf16Bytes(u"(;CA[UTF-16]C[\u4E2D])", true, true), "UTF-16LE", u"\u4E2D",
     ""},
    {"Utf16BeWithMark", Utf16Bytes(u"(;C[\u4E2D])", false, true), "UTF-16BE", u"\u4E2D",
     Utf16Bytes(u"(;CA[UTF-16BE]C[\u4E2D])", false, true)},
    // Written back with a mark, by which a reader finds them again.
    {"Utf16LeWithoutMark", Utf16Bytes(u"(;CA[UTF-16LE]C[\u0416])", true, false), "UTF-16LE",
     u"\u0416", Utf16Bytes(u"(;CA[UTF-16LE]C[\u0416])", true, true)},
    {"Utf16BeWithoutMark", Utf16Bytes(u"(;CA[UTF-16]C[\u0416])", false, false), "UTF-16BE",
     u"\u0416", Utf16Bytes(u"(;CA[UTF-16]C[\u0416])", false, true)},
    {"Utf16LabelOnBytesThatAreNot", "(;CA[UTF-16]C[\xC6])", "Windows-1251", u"\u0416",
     "(;CA[Windows-1251]C[\xC6])"},
    // What makes the file Windows-1251 lies in a later game: the first root
    // says so, or a reader would take the file for UTF-8.
    {"FirstRootNamesTheSetOfTheWholeFile", "(;C[\xC3\xA1])(;C[\xC6\xE0])", "Windows-1251",
     u"\u0413\u040E", "(;CA[Windows-1251]C[\xC3\xA1])(;CA[Windows-1251]C[\xC6\xE0])"},
    // Zero bytes decide UTF-16 only beside the first "(".
    {"ZerosAfterAnAsciiParenthesisAreNoUtf16",
     "(;C[" + Utf16Bytes(u"abcdefghijklmnopqrstuvwxyz0123456789", true, false) + "])",
     "Windows-1251", Utf8ToUtf16(Utf16Bytes(u"abcdefghijklmnopqrstuvwxyz0123456789", true, false)),
     ""},
    {"SetsThatDoNotKeepAsciiAreNotTaken", "(;CA[UTF-7]C[a+-b])", "Windows-1251", u"a+-b", ""},
    // A game that does not parse comes first: the first game read names the
    // set, where a save puts it.
    {"FirstGameReadNamesTheSetAfterOneThatFailed", "(;;X])(;CA[KOI8-R]C[\xF0\xD2\xC9])", "KOI8-R",
     u"\u041F\u0440\u0438", ""},
};

// Adds nothing to the GoogleTest base; it keeps the encoding cases in a suite apart from the
// grammar ones.
class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, DecodesAsTheFileSaysAndWritesItBack) {
    const EncodingCase& c = GetParam();
    GameCollection collection;
    // A name no case expects, so a read that left the encoding untouched would fail the check
    // below.
    collection.encoding = "none";
    ASSERT_TRUE(ReadBytes(collection, c.bytes));
    EXPECT_EQ(collection.encoding, c.encoding);
    std::u16string comment;
    // Follows first children only, game by game, and stops at the first comment that is not empty.
    // A later game is searched only when the earlier ones had none, as when the first game's root
    // holds nothing but CA. A case without any comment expects the empty string.
    for (const GameTree& game : collection.games) {
        for (const GameNode* node = game.root.get(); node && comment.empty();
             node = node->FirstChild())
            comment = node->GetValue(PropertyId::C);
    }
    EXPECT_EQ(comment, c.comment);
    // Undecodable bytes come back as they were; the root's CA names the set
    // written when the record holds more than ASCII.
    EXPECT_EQ(WriteBytes(collection), c.written.empty() ? c.bytes : c.written);
    // Must hold even for the cases with undecodable bytes, because their surrogates turn back into
    // the original bytes.
    EXPECT_TRUE(CanWriteLosslessly(collection));
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

// The case name becomes part of the test's name here too, so the same limits on its characters and
// uniqueness apply.
INSTANTIATE_TEST_SUITE_P(Sgf, EncodingTest, testing::ValuesIn(kEncodingCases),
                         [](const testing::TestParamInfo<EncodingCase>& param) {
                             return param.param.name;
                         });

// Inputs that once took parsers down: each must come back quickly, without
// a crash, and with the structure it really has.
TEST(SgfReader, HugeInputsNeitherOverflowNorHang) {
    // Deep enough that one call frame per node would be likely to exhaust the stack. Reading,
    // writing and destroying such a tree therefore cannot recurse over its nodes.
    constexpr int kCount = 1000000;
    std::u16string deep;
    // Room for the two characters "(;" per level and for the ")" per level appended later.
    deep.reserve(kCount * 3);
    for (int i = 0; i < kCount; ++i) deep += u"(;";
    {
        // Each collection has its own block, so its tree is destroyed before the next input is
        // read. That saves memory and makes the destruction of a deep tree part of the test.
        GameCollection collection;
        EXPECT_FALSE(ReadText(collection, deep));  // never closed
    }
    deep.append(kCount, u')');
    {
        GameCollection collection;
        ASSERT_TRUE(ReadText(collection, deep));
        // Each level has one child, so following first children passes every node and must count
        // exactly a million.
        int depth = 0;
        for (const GameNode* node = collection.Root(); node; node = node->FirstChild()) ++depth;
        EXPECT_EQ(depth, kCount);
        // Only children print without parentheses: "(;" then "\r\n;" per node, then ")".
        EXPECT_EQ(WriteText(collection).size(), 3u * kCount);
    }
    {
        GameCollection collection;
        // A million open parentheses and no node: there is no game to keep, and the search for one
        // must still end quickly.
        EXPECT_FALSE(ReadText(collection, std::u16string(kCount, u'(')));
    }
    // One game a million nodes long without variations. Even numbers give Black moves and odd ones
    // White, so the root itself holds a move.
    std::u16string line = u"(";
    for (int i = 0; i < kCount; ++i) line += i % 2 ? u";W[bb]" : u";B[aa]";
    line += u")";
    {
        GameCollection collection;
        ASSERT_TRUE(ReadText(collection, line));
        collection.GoToEnd();
        EXPECT_EQ(collection.MoveNumber(), kCount - 1);  // the root's move is not counted
        GameCollection again;
        // The text is plain ASCII, so writing adds no CA to the root and the two collections can
        // be compared whole. SameGames keeps its own stack and copes with the length.
        ASSERT_TRUE(ReadBytes(again, WriteBytes(collection)));
        EXPECT_TRUE(test::SameGames(collection, again));
    }
    // A single value of 50 million characters, which tests the length of a value instead of the
    // number of nodes.
    std::string big = "(;C[" + std::string(50 * 1000 * 1000, 'x') + "])";
    {
        GameCollection collection;
        ASSERT_TRUE(ReadBytes(collection, big));
        EXPECT_EQ(collection.Root()->GetValue(PropertyId::C).size(), 50u * 1000 * 1000);
        // With one node there is no line break to insert, and ASCII text needs neither escapes nor
        // a CA here, so the output must equal the input byte for byte.
        EXPECT_EQ(WriteBytes(collection), big);
    }
}

}  // namespace
}  // namespace kalvano
