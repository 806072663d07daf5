#pragma once

// Text inside the program is UTF-16 (std::u16string). This header converts
// at the edges (files, the engine conversation) and reads and prints numbers
// without looking at the C library's locale: Qt hands the user's locale to
// the C library, and a Russian locale would read and print "6,5".

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kalvano {

// ---- Encodings -------------------------------------------------------------

// Windows-1251 (the program's 8-bit "ANSI" code page) to UTF-16. Lossless for
// every byte: the one byte the code page leaves undefined, 0x98, becomes
// U+0098, so Utf16ToAnsi(AnsiToUtf16(bytes)) == bytes for any input.
std::u16string AnsiToUtf16(std::string_view bytes);
void AppendAnsiToUtf16(std::u16string& out, std::string_view bytes);

// UTF-16 to Windows-1251. A character the code page cannot hold becomes one
// "?" (a surrogate pair, or a lone surrogate, is one character).
std::string Utf16ToAnsi(std::u16string_view text);
void AppendUtf16ToAnsi(std::string& out, std::u16string_view text);

// Can every character of the text be written in Windows-1251?
bool FitsAnsi(std::u16string_view text);

// UTF-8 to UTF-16. Invalid, overlong, surrogate-coded or truncated sequences
// decode to U+FFFD (one per maximal ill-formed part, as the Unicode standard
// recommends); nothing is dropped silently and nothing reads past the end.
std::u16string Utf8ToUtf16(std::string_view bytes);
void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes);

// UTF-16 to UTF-8. A lone surrogate is written as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
void AppendUtf16ToUtf8(std::string& out, std::u16string_view text);

// Is the whole byte string well-formed UTF-8 (no overlongs, no surrogates,
// nothing above U+10FFFF, nothing truncated)? Pure ASCII is.
bool IsValidUtf8(std::string_view bytes);

// ASCII widening and narrowing, for texts known to be ASCII (numbers, GTP
// keywords, SGF identifiers). Narrowing writes "?" for anything above 0x7F.
std::u16string AsciiToUtf16(std::string_view ascii);
std::string Utf16ToAscii(std::u16string_view text);

// ---- Reading numbers ------------------------------------------------------
// These read a prefix the way C's atoi and atof do: leading white space
// (space, \t, \n, \v, \f, \r), an optional sign, then as many digits as
// follow; the rest of the text is ignored. They never look at the locale.

struct IntPrefix {
    int value = 0;  // saturated at INT_MIN / INT_MAX on overflow
    std::size_t length =
        0;  // characters read, white space and sign included; 0 when no digit was found
};
struct DecimalPrefix {
    double value =
        0.0;  // ±infinity when too large (as strtod's HUGE_VAL); 0 or a denormal when too small
    std::size_t length = 0;  // 0 when no digit was found
};

// Integer prefix: "  -12abc" gives -12 (length 5). No digits gives 0.
// Overflow saturates: "99999999999" gives INT_MAX, "-99999999999" INT_MIN.
IntPrefix ReadIntPrefix(std::string_view text);
IntPrefix ReadIntPrefix(std::u16string_view text);
inline int ReadInt(std::string_view text) {
    return ReadIntPrefix(text).value;
}
inline int ReadInt(std::u16string_view text) {
    return ReadIntPrefix(text).value;
}

// Decimal prefix: digits with an optional point and fraction (".5" and "5."
// are numbers), then an optional exponent ("1e3"). Always a point, never a
// comma. Hexadecimal, "inf" and "nan" are not read (they give 0, length 0).
DecimalPrefix ReadDecimalPrefix(std::string_view text);
DecimalPrefix ReadDecimalPrefix(std::u16string_view text);
inline double ReadDecimal(std::string_view text) {
    return ReadDecimalPrefix(text).value;
}
inline double ReadDecimal(std::u16string_view text) {
    return ReadDecimalPrefix(text).value;
}

// ---- Printing numbers -----------------------------------------------------
// Each prints exactly what printf would with the format named, in the "C"
// locale. Append* add to an existing string without a temporary.

// "%i"
std::string FormatInt(int value);
std::u16string FormatIntU16(int value);
void AppendInt(std::string& out, int value);
void AppendInt(std::u16string& out, int value);

// "%0Ni" for a width N of 1 to 20: "%02i" of 5 is "05", of -5 is "-5"; "%03i"
// of -5 is "-05"; a wider value is printed whole.
std::string FormatIntPadded(int value, int width);
std::u16string FormatIntPaddedU16(int value, int width);
void AppendIntPadded(std::string& out, int value, int width);
void AppendIntPadded(std::u16string& out, int value, int width);

// "%i.%01i" of (whole, fraction): 6, 5 gives "6.5"; 12, 0 gives "12.0".
// "%i.%03i" is whole + "." + FormatIntPadded(fraction, 3).
std::string FormatIntDotInt(int whole, int fraction);
std::u16string FormatIntDotIntU16(int whole, int fraction);

// "%f": six decimals, rounded to nearest (ties as printf does, on the exact
// binary value): 6.5 gives "6.500000", -0.0 gives "-0.000000". Infinity and
// NaN print as "inf", "-inf", "nan", "-nan".
std::string FormatFixed6(double value);
std::u16string FormatFixed6U16(double value);
void AppendFixed6(std::string& out, double value);
void AppendFixed6(std::u16string& out, double value);

// ---- Plural forms ---------------------------------------------------------

// The Russian plural form a count takes: 0 for 1, 21, 101 ("вариант"), 1 for
// 2-4, 22-24 ("варианта"), 2 for 0, 5-20, 25-30, 111-114 ("вариантов").
int RussianPluralForm(long long n);

// ---- Filling message templates -------------------------------------------

// One argument of FormatText: a number or a text.
class FormatArg {
  public:
    FormatArg(int value) : kind_(Kind::Int), int_(value) {}
    FormatArg(double value) : kind_(Kind::Double), double_(value) {}
    FormatArg(std::u16string_view text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const char16_t* text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const std::u16string& text) : kind_(Kind::Text), text_(text) {}

    enum class Kind { Int, Double, Text };
    Kind kind() const { return kind_; }
    int intValue() const { return int_; }
    double doubleValue() const { return double_; }
    std::u16string_view text() const { return text_; }

  private:
    Kind kind_;
    int int_ = 0;
    double double_ = 0.0;
    std::u16string_view text_;
};

// Fills a printf-style template from the string table, locale-free:
// "%s" (text), "%i" / "%d" (int), "%0Ni" (padded int), "%f" (six decimals),
// "%c" / "%C" (an int taken as one UTF-16 character), "%%". Arguments are taken in order; a number
// meets %s as %i (int) or %f (double) would print it, a double meets %i truncated towards zero
// (saturated), an int meets %f as a double, a text meets %i or %f as text. A missing argument
// prints nothing; an unknown directive is copied as it stands. Never reads
// past the arguments given.
std::u16string FormatText(std::u16string_view format, std::span<const FormatArg> args);
inline std::u16string FormatText(std::u16string_view format,
                                 std::initializer_list<FormatArg> args) {
    return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}

}  // namespace kalvano
