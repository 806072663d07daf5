/*
 * Checks the text helpers for conversion between Windows-1251 bytes, UTF-16 and UTF-8, for reading
 * numbers from the start of a string, for printing them, and for filling printf-like templates.
 * Most tests walk a table of inputs and expected results, naming the failing row in the message.
 * Conversions are also run in both directions, so an error in one half shows up as a broken round
 * trip. The number printers are compared with snprintf, which ties those expectations to the "C"
 * locale being active.
 */
#include "text/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kalvano {
namespace {

std::string Hex(std::u16string_view s) {
    std::string out;
    char buf[8];
    for (char16_t c : s) {
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

TEST(Ansi, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::u16string text = AnsiToUtf16(all);
    ASSERT_EQ(text.size(), 256u);
    // Windows-1251 assigns no character to 0x98. Mapping it to the control code of the same value
    // keeps the round trip lossless for all 256 bytes.
    EXPECT_EQ(text[0x98], u'\u0098');
    EXPECT_EQ(Utf16ToAnsi(text), all);
}

// 0x41 is the Latin A and 0xC0 the Cyrillic letter that looks the same, so the two literals in the
// table are different characters and must not be retyped as one.
TEST(Ansi, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t code;
    };
    const Case kCases[] = {
        {0x41, u'A'}, {0xC0, u'А'}, {0xFF, u'я'},      {0xA8, u'Ё'},      {0xB8, u'ё'},
        {0x88, u'€'}, {0xB9, u'№'}, {0x96, u'\u2013'}, {0xA0, u'\u00A0'}, {0x80, u'Ђ'},
    };
    for (const Case& c : kCases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(AnsiToUtf16(byte), std::u16string(1, c.code)) << int(c.byte);
        EXPECT_EQ(Utf16ToAnsi(std::u16string(1, c.code)), byte) << int(c.byte);
    }
}

// The literal is split after \xD800 because a hex escape takes every hex digit that follows, and
// the "d" would become part of the number. That unpaired surrogate also counts as one character
// and gives one "?".
TEST(Ansi, UnmappableCharactersBecomeOneQuestionMark) {
    // U+1F600 is a surrogate pair: one character, one "?".
    EXPECT_EQ(Utf16ToAnsi(u"a\u4E2Db\U0001F600c\xD800"
                          u"d"),
              "a?b?c?d");
    EXPECT_FALSE(FitsAnsi(u"Ход\u4E2D"));
    EXPECT_TRUE(FitsAnsi(u"Ход КПК: Пас"));
    // The explicit length 3 keeps the embedded NUL; without it both strings would end after "x".
    EXPECT_EQ(Utf16ToAnsi(std::u16string(u"x\0y", 3)), std::string("x\0y", 3));
}

TEST(Utf8, RoundTripOfEveryCodePointKind) {
    // The encoded lengths run 1, 2, 2, 3, 3, 4 and 4 bytes, up to the last code point, U+10FFFF.
    // U+FFFF is a noncharacter but still encodable, so it must not turn into U+FFFD.
    const std::u16string text = u"A\u00E9\u0416\u20AC\uFFFF\U0001F600\U0010FFFF";
    std::string bytes = Utf16ToUtf8(text);
    EXPECT_EQ(bytes, "A\xC3\xA9\xD0\x96\xE2\x82\xAC\xEF\xBF\xBF\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_TRUE(IsValidUtf8(bytes));
    EXPECT_EQ(Utf8ToUtf16(bytes), text);
}

// A cut-off sequence that was well formed so far becomes a single U+FFFD: E2 82 gives one. Bytes
// that cannot begin or continue a sequence are replaced one by one: after E0 the byte 80 is not
// allowed, so E0 80 AF gives three. Decoding resumes at the offending byte, which is why C3 C3 A9
// still yields é after one replacement.
TEST(Utf8, IllFormedInputDecodesToReplacementCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string expected;
    };
    const Case kCases[] = {
        {"LoneContinuation", "a\x80z", u"a\uFFFDz"},
        {"TruncatedAtEnd", "a\xE2\x82", u"a\uFFFD"},
        {"TruncatedFourByte", "\xF0\x9F\x98", u"\uFFFD"},
        {"TruncatedBeforeAscii", "\xE2\x82z", u"\uFFFDz"},
        {"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"InvalidLeadBytes", "\xF5\xFF\xFE", u"\uFFFD\uFFFD\uFFFD"},
        {"Cp1251Text", "\xCF\xE0\xF1", u"\uFFFD\uFFFD\uFFFD"},
        {"ValidAfterInvalid", "\xC3\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Hex(Utf8ToUtf16(c.bytes)), Hex(c.expected)) << c.name;
        EXPECT_FALSE(IsValidUtf8(c.bytes)) << c.name;
    }
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // a written-out U+FFFD is valid
    EXPECT_TRUE(IsValidUtf8(""));
}

TEST(Utf8, LoneSurrogatesAreWrittenAsReplacement) {
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00z"), "\xEF\xBF\xBDz");
}

TEST(Utf8, RandomBytesNeverBreakTheDecoder) {
    // Any input: the decoder ends, every unit is a character or U+FFFD, and a
    // second round through UTF-8 is stable.
    std::mt19937 random(7);
    // The fixed seed repeats the same inputs on every run; lengths go from 0 to 39, so the empty
    // string can occur too.
    for (int round = 0; round < 2000; ++round) {
        std::string bytes(random() % 40, '\0');
        for (char& b : bytes) b = static_cast<char>(random() % 256);
        std::u16string text = Utf8ToUtf16(bytes);
        std::string again = Utf16ToUtf8(text);
        EXPECT_TRUE(IsValidUtf8(again));
        EXPECT_EQ(Utf8ToUtf16(again), text);
        // Only valid input must come back byte for byte; in other input the replacements change
        // the bytes.
        if (IsValidUtf8(bytes)) {
            EXPECT_EQ(again, bytes);
        }
    }
}

// The length counts skipped white space and the sign: "  -12abc" is 2 + 1 + 2 = 5. Length 0 means
// no number was found, which a value of 0 alone cannot tell. Out-of-range numbers clamp to INT_MIN
// or INT_MAX, yet all their digits are consumed.
TEST(ReadNumbers, IntegerPrefixes) {
    struct Case {
        const char* text;
        int value;
        std::size_t length;
    };
    const Case kCases[] = {
        {"42", 42, 2},
        {"  -12abc", -12, 5},
        {"+7", 7, 2},
        {"\t\n 3", 3, 4},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"- 5", 0, 0},
        {"6.5", 6, 1},
        {"007", 7, 3},
        {"2147483647", INT_MAX, 10},
        {"-2147483648", INT_MIN, 11},
        {"2147483648", INT_MAX, 10},
        {"-99999999999999999999", INT_MIN, 21},
        {"99999999999999999999x", INT_MAX, 20},
    };
    for (const Case& c : kCases) {
        IntPrefix p = ReadIntPrefix(std::string_view(c.text));
        EXPECT_EQ(p.value, c.value) << c.text;
        EXPECT_EQ(p.length, c.length) << c.text;
        std::u16string wide = AsciiToUtf16(c.text);
        EXPECT_EQ(ReadIntPrefix(std::u16string_view(wide)).value, c.value) << c.text;
    }
}

// An exponent counts only when it has digits, so "1e" stops after the 1, while "2E-2z" reads four
// characters. "0x10" is a zero followed by text, and the words "inf" and "nan" are not numbers
// here.
TEST(ReadNumbers, DecimalPrefixes) {
    struct Case {
        const char* text;
        double value;
        std::size_t length;
    };
    const Case kCases[] = {
        {"6.5", 6.5, 3}, {" -0.5x", -0.5, 5}, {".5", 0.5, 2},    {"5.", 5.0, 2},
        {"6,5", 6.0, 1}, {"1e3", 1000.0, 3},  {"1e", 1.0, 1},    {"2E-2z", 0.02, 4},
        {"+3", 3.0, 2},  {".", 0.0, 0},       {"inf", 0.0, 0},   {"0x10", 0.0, 1},
        {"nan", 0.0, 0}, {"1e-400", 0.0, 6},  {"0.000", 0.0, 5},
    };
    for (const Case& c : kCases) {
        DecimalPrefix p = ReadDecimalPrefix(std::string_view(c.text));
        EXPECT_DOUBLE_EQ(p.value, c.value) << c.text;
        EXPECT_EQ(p.length, c.length) << c.text;
        std::u16string wide = AsciiToUtf16(c.text);
        EXPECT_DOUBLE_EQ(ReadDecimalPrefix(std::u16string_view(wide)).value, c.value) << c.text;
    }
    EXPECT_EQ(ReadDecimal("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadDecimal("-1e99999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ReadDecimal(std::string(400, '9')), std::numeric_limits<double>::infinity());
    // -0.0 compares equal to 0.0, so only the sign bit shows that the minus was kept.
    EXPECT_TRUE(std::signbit(ReadDecimal("-0")));
}

// The padded width includes the minus sign: -5 at width 3 is "-05", and at width 2 it stays "-5".
TEST(PrintNumbers, MatchesPrintfInTheCLocale) {
    for (int v : {0, 1, -1, 5, -5, 9, 10, 99, 100, 999, 1000, -1000, INT_MAX, INT_MIN}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%i", v);
        EXPECT_EQ(FormatInt(v), expected);
        std::snprintf(expected, sizeof expected, "%02i", v);
        EXPECT_EQ(FormatIntPadded(v, 2), expected);
        std::snprintf(expected, sizeof expected, "%03i", v);
        EXPECT_EQ(FormatIntPadded(v, 3), expected);
        EXPECT_EQ(Utf16ToAscii(FormatIntPaddedU16(v, 3)), expected);
        EXPECT_EQ(Utf16ToAscii(FormatIntU16(v)), FormatInt(v));
    }
    for (double v : {0.0, -0.0, 0.5, 6.5, -6.5, 0.0000005, 0.0000015, 1.0 / 3, 123456789.125, -1e-7,
                     1e300, 2.5e-6, 0.1234565}) {
        // 1e300 in "%f" form needs 301 digits, a point and six decimals, far more than the 64
        // bytes used for integers.
        char expected[512];
        std::snprintf(expected, sizeof expected, "%f", v);
        EXPECT_EQ(FormatFixed6(v), expected) << v;
        EXPECT_EQ(Utf16ToAscii(FormatFixed6U16(v)), expected) << v;
    }
    EXPECT_EQ(FormatFixed6(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(FormatFixed6(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(FormatFixed6(std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ(FormatIntDotInt(6, 5), "6.5");
    EXPECT_EQ(FormatIntDotInt(12, 0), "12.0");
    EXPECT_EQ(FormatIntDotIntU16(0, 7), u"0.7");
}

TEST(PrintNumbers, IgnoresTheUsersLocale) {
    // Under a locale with a decimal comma, printf would write "6,500000".
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatFixed6(6.5), "6.500000");
    EXPECT_DOUBLE_EQ(ReadDecimal("6.5"), 6.5);
    // The locale belongs to the whole process; left changed, it would make snprintf write a
    // decimal comma in tests run later.
    std::setlocale(LC_ALL, "C");
}

// Arguments are taken in order and converted to what the directive wants: -6.9 under %i is cut to
// -6, and 2 under %f prints as 2.000000. A directive with no argument left prints nothing, while
// an unknown one, or a lone % at the end, is copied as it stands.
TEST(FormatText, FillsTemplates) {
    struct Case {
        const char* name;
        std::u16string format;
        std::u16string expected;
        std::vector<FormatArg> args;
    };
    const Case kCases[] = {
        {"Result", u"%s выиграли %i%s", u"Черные выиграли 3.5", {u"Черные", 3, u".5"}},
        {"EngineMove", u"Ход КПК: %C%i", u"Ход КПК: D16", {int(u'D'), 16}},
        {"ErrorCode", u"Ошибка: %d", u"Ошибка: -104", {-104}},
        {"Padded", u"%02i:%03i", u"07:045", {7, 45}},
        {"Fixed", u"%f", u"0.500000", {0.5}},
        {"Percent", u"100%% %i", u"100% 1", {1}},
        {"MissingArgument", u"a%ib%s", u"ab", {}},
        {"UnknownDirective", u"%q%", u"%q%", {}},
        {"DoubleForInt", u"%i", u"-6", {-6.9}},
        {"IntForFixed", u"%f", u"2.000000", {2}},
        {"NumberForText", u"%s", u"12", {12}},
    };
    for (const Case& c : kCases) EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.name;
}

}  // namespace
}  // namespace kalvano
