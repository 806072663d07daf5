/*
 * Tests finding a character set by name and converting text between its bytes and UTF-16.
 * Undecodable bytes become escape units in the text, which encoding turns back into the same
 * bytes, while characters a set lacks become "?" and make the conversion report a loss. UTF-8 has
 * its own pair of escaping functions; the other sets go through AppendDecoded and AppendEncoded.
 */
#include "text/Charset.h"

#include <gtest/gtest.h>

#include <string>

#include "text/Text.h"

namespace kalvano {
namespace {

TEST(Charset, NamesAreFoundByTheirAliases) {
    struct Case {
        const char* asked;
        const char* name;  // nullptr: no such set
    };
    // Whatever spelling is asked for, the answer carries one fixed name, so "cp1251" gives
    // "Windows-1251". Text that isn't purely a name must find nothing, such as one with an iconv
    // option after "//".
    const Case kCases[] = {
        {"UTF-8", "UTF-8"},
        {"utf8", "UTF-8"},
        {"cp1251", "Windows-1251"},
        {"windows-1251", "Windows-1251"},
        {"Latin1", "ISO-8859-1"},
        {"iso_8859-1", "ISO-8859-1"},
        {"KOI8-R", "KOI8-R"},
        {"gb2312", "GB2312"},
        {"GBK", "GBK"},
        {"GB18030", "GB18030"},
        {"big5", "Big5"},
        {"shift_jis", "Shift_JIS"},
        {"SJIS", "Shift_JIS"},
        {"euc-kr", "EUC-KR"},
        {"EUC-JP", "EUC-JP"},
        {"ISO-2022-JP", "ISO-2022-JP"},
        {"MacRoman", "MacRoman"},
        {"utf-16le", "UTF-16LE"},
        {"ISO-8859-3", "ISO-8859-3"},  // not in the table, but iconv knows it
        {"no-such-set", nullptr},
        {"", nullptr},
        {"UTF-8//IGNORE", nullptr},
        {"../../etc/passwd", nullptr},
        {"UTF 8 with a very long name that no set has at all", nullptr},
    };
    for (const Case& c : kCases) {
        const auto found = FindCharset(c.asked);
        if (c.name == nullptr) {
            EXPECT_FALSE(found) << c.asked;
        } else {
            ASSERT_TRUE(found) << c.asked;
            EXPECT_EQ(found->name, c.name) << c.asked;
        }
    }
    EXPECT_TRUE(SameCharset("UTF-16", "utf-16le"));
    EXPECT_TRUE(SameCharset("Latin1", "ISO-8859-1"));
    EXPECT_FALSE(SameCharset("GB2312", "GB18030"));
    for (const char* set : {"UTF-8", "GB18030", "Big5", "Shift_JIS", "ISO-2022-JP", "KOI8-R"})
        EXPECT_TRUE(KeepsAscii(*FindCharset(set))) << set;
    // Checked only where FindCharset knows the set, as the installed iconv may lack some of them.
    for (const char* set : {"UTF-16LE", "UTF-7", "IBM037", "HZ-GB-2312"})
        if (const auto charset = FindCharset(set)) {
            EXPECT_FALSE(KeepsAscii(*charset)) << set;
        }
    EXPECT_TRUE(IsAnsiCharset("cp1251"));
    EXPECT_FALSE(IsAnsiCharset("KOI8-R"));
}

// Bytes a set cannot decode come back as they were, whatever surrounds
// them; on screen each is U+FFFD.
TEST(Charset, UndecodableBytesSurviveARoundTrip) {
    std::string every;
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    struct Case {
        const char* set;
        std::string bytes;
    };
    // In the Big5 and Shift_JIS rows a backslash is the second byte of a character, not an escape.
    // One literal is split before "b" because the compiler would read that letter as another hex
    // digit.
    const Case kCases[] = {
        {"UTF-8", every + "\xE4\xB8\xAD\xE4\xB8"},  // ends with a character cut short
        {"UTF-16LE", every + "x"},                  // lone surrogates and an odd last byte
        {"GB18030",
         "a\xD6\xD0\xFF\x80"
         "b\xD6"},
        {"Big5", "\xA5\\\xFF\x80\xA5"},
        {"Shift_JIS", "\x95\\\xA0\xFD\x95"},
        {"EUC-KR", "\xC7\xD1\xFF\xC7"},
        {"ISO-2022-JP", "a\x1B$B\x46\x7C\x1B(Bb\xFF"},
        {"KOI8-R", every},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.set);
        const Charset charset = *FindCharset(c.set);
        std::u16string text;
        if (IsUtf8Charset(c.set)) {
            AppendUtf8ToUtf16Escaped(text, c.bytes);
        } else {
            ASSERT_TRUE(AppendDecoded(text, c.bytes, charset));
        }
        // Escaped bytes count as fitting, since they can be written back exactly.
        EXPECT_TRUE(FitsCharset(text, charset));
        std::string back;
        if (IsUtf8Charset(c.set)) {
            AppendUtf16ToUtf8Escaped(back, text);
        } else {
            EXPECT_TRUE(AppendEncoded(back, text, charset));
        }
        EXPECT_EQ(back, c.bytes);
    }
    std::u16string text;
    // Each undecodable byte becomes DC00 plus its value, so FF gives DCFF. The cut character E4 B8
    // gives two units, not one.
    AppendUtf8ToUtf16Escaped(text, "a\xFF\xE4\xB8");
    EXPECT_EQ(text, u"a\xDCFF\xDCE4\xDCB8");
    EXPECT_EQ(ShownText(text), u"a\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    // A pair whose low half lies in the escape range is a character.
    EXPECT_EQ(ShownText(u"\xD83D\xDC80"), u"\xD83D\xDC80");
    std::string pair;
    AppendUtf16ToUtf8Escaped(pair, u"\xD83D\xDC80");
    EXPECT_EQ(pair, "\xF0\x9F\x92\x80");
}

TEST(Charset, CharactersASetLacksBecomeOneQuestionMark) {
    std::string out;
    // The second character takes two UTF-16 units but yields a single "?".
    EXPECT_FALSE(AppendEncoded(out, u"a\u4E2D\U0001F600b", *FindCharset("KOI8-R")));
    EXPECT_EQ(out, "a??b");
    EXPECT_FALSE(FitsCharset(u"\u4E2D", *FindCharset("Windows-1251")));
    // DC98 stands for the byte 98, which this set leaves undefined, so it fits; D800 below is
    // outside the escape range and does not.
    EXPECT_TRUE(FitsCharset(u"\u0416\xDC98", *FindCharset("Windows-1251")));
    EXPECT_FALSE(FitsCharset(u"\xD800", *FindCharset("UTF-8")));
}

}  // namespace
}  // namespace kalvano
