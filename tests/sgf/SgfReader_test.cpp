#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "model/GameCollection.h"
#include "sgf/SgfFile.h"
#include "tests/sgf/TreeText.h"
#include "text/Text.h"

namespace kalvano {
namespace {

using test::CollectionText;

struct GrammarCase {
    const char* name;
    const char* input;     // UTF-8 source text
    const char* expected;  // CollectionText, or nullptr when no game is read
    const char* leading;   // leading text of the first game read
    const char* trailing;
};

const GrammarCase kGrammarCases[] = {
    {"Variations", "(;B[aa](;W[bb])(;W[cc]))", ";B[aa](;W[bb])(;W[cc])", "", ""},
    {"EmptyNodeAndEmptyValue", "(;;B[])", ";;B[]", "", ""},
    {"ValuesOfOneProperty", "(;AB[aa] \t\r\n\v[bb]AB[cc])", ";AB[aa][bb]AB[cc]", "", ""},
    {"SpaceInsideIdentifier", "(; G\nM [1])", ";GM[1]", "", ""},
    {"Escapes", "(;C[a\\]b]C[a\\\\b]C[\\x]C[x\\\ny]C[a[b])", ";C[a]b]C[a\\b]C[x]C[x\ny]C[a[b]", "",
     ""},
    {"LineBreaksKept", "(;C[one\r\ntwo\nthree])", ";C[one\r\ntwo\nthree]", "", ""},
    {"CompressedAndComposedValuesStayWhole", "(;AB[aa:cc]LB[dc:A])", ";AB[aa:cc]LB[dc:A]", "", ""},
    {"NodeAfterVariationJoinsAsFurtherChild", "(;B[aa](;W[bb]);W[cc];B[dd])",
     ";B[aa](;W[bb])(;W[cc];B[dd])", "", ""},
    {"TextAroundGames", "header\r\n(;B[aa])\n\n(;W[bb]) tail\n", ";B[aa]|;W[bb]", "header\r\n",
     " tail\n"},
    {"LowerCaseIdentifierFailsGame", "(;GM[1]ab[x])", nullptr, "", ""},
    {"FailedGameJoinsNextLeadingText", "x(;GM[1]ab[x])\n(;B[aa])", ";B[aa]", "x(;GM[1]ab[x])\n",
     ""},
    {"FailedGameAfterLastIsTrailing", "(;B[aa])(;B[aa]", ";B[aa]", "", "(;B[aa]"},
    {"ParenthesisBeforeFirstNodeRestarts", "((;B[aa]))", ";B[aa]", "(", ")"},
    {"EmptyTree", "()", nullptr, "", ""},
    {"PropertiesWithoutSemicolon", "(B[aa])", nullptr, "", ""},
    {"StrayCloseBracket", "(;B[aa]])", nullptr, "", ""},
    {"DigitInIdentifier", "(;B2[aa])", nullptr, "", ""},
    {"FormFeedIsNotSpace", "(;\fB[aa])", nullptr, "", ""},
    {"CutInsideValue", "(;C[abc", nullptr, "", ""},
    {"CutAfterValue", "(;C[abc]", nullptr, "", ""},
    {"CutAfterBackslash", "(;C[abc\\", nullptr, "", ""},
    {"CutInsideVariation", "(;B[aa](;W[bb])", nullptr, "", ""},
    {"Empty", "", nullptr, "", ""},
    {"NoParenthesis", "just some text;B[aa]", nullptr, "", ""},
};

class GrammarTest : public testing::TestWithParam<GrammarCase> {};

TEST_P(GrammarTest, ReadsTheStructure) {
    const GrammarCase& c = GetParam();
    GameCollection collection;
    const bool read = ReadText(collection, Utf8ToUtf16(c.input));
    if (c.expected == nullptr) {
        EXPECT_FALSE(read);
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(CollectionText(collection), c.expected);
    EXPECT_EQ(Utf16ToUtf8(collection.games.front().leadingText), c.leading);
    EXPECT_EQ(Utf16ToUtf8(collection.trailingText), c.trailing);
    EXPECT_EQ(collection.currentGame, 0);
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

INSTANTIATE_TEST_SUITE_P(Sgf, GrammarTest, testing::ValuesIn(kGrammarCases),
                         [](const testing::TestParamInfo<GrammarCase>& param) {
                             return param.param.name;
                         });

TEST(SgfReader, FirstChildIsSelectedAndSiblingsAreLinked) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"(;B[aa](;W[bb])(;W[cc])(;W[dd]))"));
    const GameNode* root = collection.Root();
    const GameNode* first = root->FirstChild();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(root->SelectedChild(), first);
    EXPECT_EQ(first->Parent(), root);
    const GameNode* second = first->NextSibling();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->PrevSibling(), first);
    EXPECT_EQ(second->NextSibling()->PrevSibling(), second);
    EXPECT_EQ(second->NextSibling()->Parent(), root);
}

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

TEST(SgfReader, FailedReadLeavesTheCollectionAlone) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"lead(;B[aa];W[bb])trail"));
    collection.Forward();
    collection.fileName = u"/some/file.sgf";
    for (const char16_t* bad : {u"", u"no game here", u"(;GM[1]ab[x])", u"(;B[aa]"}) {
        EXPECT_FALSE(ReadText(collection, bad));
        EXPECT_EQ(CollectionText(collection), ";B[aa];W[bb]");
        EXPECT_EQ(collection.games[0].leadingText, u"lead");
        EXPECT_EQ(collection.trailingText, u"trail");
        EXPECT_EQ(collection.MoveNumber(), 1);
    }
    static const char kUtf16[] = "\xFF\xFE(\0;\0B\0[\0a\0a\0]\0)\0";
    EXPECT_FALSE(ReadBytes(collection, std::string(kUtf16, sizeof kUtf16 - 1)));
    EXPECT_EQ(CollectionText(collection), ";B[aa];W[bb]");
    EXPECT_EQ(collection.fileName, u"/some/file.sgf");
}

TEST(SgfReader, SuccessfulReadReplacesEveryGame) {
    GameCollection collection;
    ASSERT_TRUE(ReadText(collection, u"(;B[aa])(;B[bb])(;B[cc])"));
    collection.SelectGame(2);
    ASSERT_TRUE(ReadText(collection, u"(;W[dd])"));
    EXPECT_EQ(CollectionText(collection), ";W[dd]");
    EXPECT_EQ(collection.currentGame, 0);
}

struct EncodingCase {
    const char* name;
    std::string bytes;
    bool ansi;
    std::u16string comment;  // first value of the first C, wherever it is
};

const EncodingCase kEncodingCases[] = {
    {"Utf8", "(;CA[UTF-8]C[\xD0\x96\xE4\xB8\xAD])", false, u"\u0416\u4E2D"},
    {"OtherCaseIsAnsi", "(;CA[utf-8]C[\xC6])", true, u"\u0416"},
    {"NoCaIsAnsi", "(;C[\xC6\x98])", true, u"\u0416\u0098"},
    {"OnlyTheFirstRootDecides", "(;C[\xC6])(;CA[UTF-8])", true, u"\u0416"},
    {"ProbeSkipsWhatIsNoNode", "(CA[UTF-8])(;CA[UTF-8]C[\xD0\x96])", false, u"\u0416"},
    {"EscapedCaValue", "(;CA[UTF\\-8]C[\xD0\x96])", false, u"\u0416"},
    {"FirstCaOfTheNodeDecides", "(;CA[x]CA[UTF-8]C[\xC6])", true, u"\u0416"},
    {"CutUtf8BeforeBracket", "(;CA[UTF-8]C[\xE5\x9B])", false, u"\uFFFD"},
    {"InvalidUtf8", "(;CA[UTF-8]C[a\xFF\xC0\x80z])", false, u"a\uFFFD\uFFFD\uFFFDz"},
    {"NulBytes", std::string("(;C[a\0b])", 9), true, std::u16string(u"a\0b", 3)},
    {"Utf8ByteOrderMarkStaysInLeadingText", "\xEF\xBB\xBF(;CA[UTF-8]C[\xD0\x96])", false,
     u"\u0416"},
};

class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, DecodesAsTheFirstRootSays) {
    const EncodingCase& c = GetParam();
    GameCollection collection;
    collection.ansiEncoding = !c.ansi;
    ASSERT_TRUE(ReadBytes(collection, c.bytes));
    EXPECT_EQ(collection.ansiEncoding, c.ansi);
    std::u16string comment;
    for (const GameTree& game : collection.games) {
        for (const GameNode* node = game.root.get(); node && comment.empty();
             node = node->FirstChild())
            comment = node->GetValue(PropertyId::C);
    }
    EXPECT_EQ(comment, c.comment);
    // Whatever the decoding, writing gives back the bytes read when they
    // were valid in it.
    if (c.bytes.find('\xFF') == std::string::npos &&
        c.bytes.find("\xE5\x9B") == std::string::npos &&
        c.bytes.find("UTF\\-8") == std::string::npos) {
        EXPECT_EQ(WriteBytes(collection), c.bytes);
    }
}

// Shown by name in test listings and failure reports, not as raw bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sgf, EncodingTest, testing::ValuesIn(kEncodingCases),
                         [](const testing::TestParamInfo<EncodingCase>& param) {
                             return param.param.name;
                         });

// Inputs that once took parsers down: each must come back quickly, without
// a crash, and with the structure it really has.
TEST(SgfReader, HugeInputsNeitherOverflowNorHang) {
    constexpr int kCount = 1000000;
    std::u16string deep;
    deep.reserve(kCount * 3);
    for (int i = 0; i < kCount; ++i) deep += u"(;";
    {
        GameCollection collection;
        EXPECT_FALSE(ReadText(collection, deep));  // never closed
    }
    deep.append(kCount, u')');
    {
        GameCollection collection;
        ASSERT_TRUE(ReadText(collection, deep));
        int depth = 0;
        for (const GameNode* node = collection.Root(); node; node = node->FirstChild()) ++depth;
        EXPECT_EQ(depth, kCount);
        // Only children print without parentheses: "(;" then "\r\n;" per node, then ")".
        EXPECT_EQ(WriteText(collection).size(), 3u * kCount);
    }
    {
        GameCollection collection;
        EXPECT_FALSE(ReadText(collection, std::u16string(kCount, u'(')));
    }
    std::u16string line = u"(";
    for (int i = 0; i < kCount; ++i) line += i % 2 ? u";W[bb]" : u";B[aa]";
    line += u")";
    {
        GameCollection collection;
        ASSERT_TRUE(ReadText(collection, line));
        collection.GoToEnd();
        EXPECT_EQ(collection.MoveNumber(), kCount - 1);  // the root's move is not counted
        GameCollection again;
        ASSERT_TRUE(ReadBytes(again, WriteBytes(collection)));
        EXPECT_TRUE(test::SameGames(collection, again));
    }
    std::string big = "(;C[" + std::string(50 * 1000 * 1000, 'x') + "])";
    {
        GameCollection collection;
        ASSERT_TRUE(ReadBytes(collection, big));
        EXPECT_EQ(collection.Root()->GetValue(PropertyId::C).size(), 50u * 1000 * 1000);
        EXPECT_EQ(WriteBytes(collection), big);
    }
}

}  // namespace
}  // namespace kalvano
