/*
 * Reads a number from the start of a text and prints numbers back as text, for 8-bit and UTF-16
 * strings alike. The parsing and printing logic sits in templates over the character or string
 * type, and the public overloads forward to them, so both encodings give the same result. Digits
 * go through from_chars and to_chars, which work on plain chars; UTF-16 input is narrowed before
 * the call and output is widened after it. Template filling is built on the same printing
 * functions. No state is kept between calls: readers return value and length together, and the
 * Append functions only add to the caller's string.
 */
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "text/Text.h"

namespace kalvano {
namespace {

// Spelled out instead of calling isspace, whose answer depends on the C locale and whose argument
// must fit an unsigned char; this also accepts any char16_t.
template <typename Char>
bool IsCSpace(Char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <typename Char>
bool IsDigit(Char c) {
    return c >= '0' && c <= '9';
}

// Skips white space, takes one optional sign, then consumes the whole run of digits. The length
// covers that run even when the value has saturated, so a caller can continue after the number.
template <typename Char>
IntPrefix ReadIntImpl(std::basic_string_view<Char> text) {
    std::size_t i = 0, n = text.size();
    while (i < n && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // White space or a sign with no digit behind it is not a number: "  -x" gives length 0, not 3.
    if (i >= n || !IsDigit(text[i])) return {};
    // Accumulate negatively: INT_MIN has no positive counterpart.
    long long value = 0;
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    while (i < n && IsDigit(text[i])) {
        // Once the value reaches 2147483648 it stops growing, while the digits are still consumed.
        // The largest value that can arise is 2147483647 * 10 + 9, which long long holds easily,
        // so input of any length cannot overflow.
        if (value < kLimit) value = value * 10 + (text[i] - '0');
        ++i;
    }
    IntPrefix result;
    result.length = i;
    // The limit is one above INT_MAX, so "-2147483648" gives INT_MIN exactly, and anything below
    // it gives INT_MIN too.
    if (negative)
        result.value = value >= kLimit ? INT_MIN : static_cast<int>(-value);
    else
        result.value = value > INT_MAX ? INT_MAX : static_cast<int>(value);
    return result;
}

// Finds the extent of the number by hand, then lets from_chars convert just that part. The scan
// also records where the first nonzero digit stands, because from_chars reports too large and too
// small with the same error code.
template <typename Char>
DecimalPrefix ReadDecimalImpl(std::basic_string_view<Char> text) {
    std::size_t i = 0, n = text.size();
    while (i < n && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t start = i;
    std::size_t intDigits = 0, fracDigits = 0;
    // Decimal magnitude of the first significant digit, for telling overflow
    // from underflow when from_chars reports out of range.
    long long leadPosition = 0;
    bool seenNonZero = false;
    while (i < n && IsDigit(text[i])) {
        if (text[i] != '0') seenNonZero = true;
        // Counts integer digits from the first nonzero one: "0123" gives 3. In the fraction each
        // zero before the first nonzero digit subtracts one, so "0.5" gives 0 and "0.001" gives
        // -2.
        if (seenNonZero) ++leadPosition;
        ++i;
        ++intDigits;
    }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) {
            if (!seenNonZero) {
                if (text[i] != '0')
                    seenNonZero = true;
                else
                    --leadPosition;
            }
            ++i;
            ++fracDigits;
        }
    }
    // A lone point or sign ends here with length 0; one digit on either side of the point is
    // enough.
    if (intDigits + fracDigits == 0) return {};
    std::size_t end = i;
    long long exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with its own index, so an "e" without digits is left unread:
        // "2e+" is read as 2 with length 1.
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-')) expNegative = text[j++] == '-';
        if (j < n && IsDigit(text[j])) {
            while (j < n && IsDigit(text[j])) {
                // Capped so that a long run of exponent digits cannot overflow; the value stays
                // below 1000000000, far beyond the range of a double either way.
                if (exponent < 100000000) exponent = exponent * 10 + (text[j] - '0');
                ++j;
            }
            if (expNegative) exponent = -exponent;
            end = j;
        }
    }

    DecimalPrefix result;
    result.length = end;
    // Zero is settled here, with its sign kept, so the range test below always has a nonzero digit
    // to work from.
    if (!seenNonZero) {
        result.value = negative ? -0.0 : 0.0;
        return result;
    }
    // from_chars wants plain chars and no sign.
    std::string digits;
    digits.reserve(end - start);
    // The range holds only digits, a point, "e" or "E" and an exponent sign, so narrowing from
    // UTF-16 loses nothing.
    for (std::size_t k = start; k < end; ++k) digits.push_back(static_cast<char>(text[k]));
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    (void)ptr;
    // The sum is the decimal magnitude of the number: "1e400" gives 1 + 400 and becomes infinity,
    // "1e-400" gives 1 - 400 and becomes 0.
    if (ec == std::errc::result_out_of_range)
        value = leadPosition + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    result.value = negative ? -value : value;
    return result;
}

template <typename Str>
void AppendAscii(Str& out, const char* first, const char* last) {
    out.append(first, last);
}
// Being no template, this overload wins for UTF-16 strings and widens each char in turn.
void AppendAscii(std::u16string& out, const char* first, const char* last) {
    for (const char* p = first; p != last; ++p) out.push_back(static_cast<char16_t>(*p));
}

template <typename Str>
void AppendIntImpl(Str& out, int value) {
    // The longest int, "-2147483648", takes 11 characters, so to_chars cannot run out of room and
    // its error code can be ignored.
    char buffer[16];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    AppendAscii(out, buffer, end);
}

template <typename Str>
void AppendIntPaddedImpl(Str& out, int value, int width) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    const char* first = digits;
    // The length includes the minus sign, so the sign counts towards the width: -5 at width 3 has
    // length 2, gets one zero and prints "-05".
    int length = static_cast<int>(end - digits);
    if (width > 20) width = 20;
    if (value < 0) {  // the sign comes before the zeros
        out.push_back('-');
        ++first;
    }
    for (int k = length; k < width; ++k) out.push_back('0');
    AppendAscii(out, first, end);
}

template <typename Str>
void AppendFixed6Impl(Str& out, double value) {
    // NaN is written by hand to fix its spelling; infinities go through to_chars below.
    if (std::isnan(value)) {
        const char* text = std::signbit(value) ? "-nan" : "nan";
        AppendAscii(out, text, text + std::char_traits<char>::length(text));
        return;
    }
    // Large enough for DBL_MAX in fixed notation.
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    (void)ec;
    AppendAscii(out, buffer, end);
}

}  // namespace

IntPrefix ReadIntPrefix(std::string_view text) {
    return ReadIntImpl(text);
}
IntPrefix ReadIntPrefix(std::u16string_view text) {
    return ReadIntImpl(text);
}
DecimalPrefix ReadDecimalPrefix(std::string_view text) {
    return ReadDecimalImpl(text);
}
DecimalPrefix ReadDecimalPrefix(std::u16string_view text) {
    return ReadDecimalImpl(text);
}

void AppendInt(std::string& out, int value) {
    AppendIntImpl(out, value);
}
void AppendInt(std::u16string& out, int value) {
    AppendIntImpl(out, value);
}
std::string FormatInt(int value) {
    std::string out;
    AppendInt(out, value);
    return out;
}
std::u16string FormatIntU16(int value) {
    std::u16string out;
    AppendInt(out, value);
    return out;
}

void AppendIntPadded(std::string& out, int value, int width) {
    AppendIntPaddedImpl(out, value, width);
}
void AppendIntPadded(std::u16string& out, int value, int width) {
    AppendIntPaddedImpl(out, value, width);
}
std::string FormatIntPadded(int value, int width) {
    std::string out;
    AppendIntPadded(out, value, width);
    return out;
}
std::u16string FormatIntPaddedU16(int value, int width) {
    std::u16string out;
    AppendIntPadded(out, value, width);
    return out;
}

std::string FormatIntDotInt(int whole, int fraction) {
    std::string out;
    AppendInt(out, whole);
    out.push_back('.');
    AppendInt(out, fraction);
    return out;
}
std::u16string FormatIntDotIntU16(int whole, int fraction) {
    std::u16string out;
    AppendInt(out, whole);
    out.push_back(u'.');
    AppendInt(out, fraction);
    return out;
}

void AppendFixed6(std::string& out, double value) {
    AppendFixed6Impl(out, value);
}
void AppendFixed6(std::u16string& out, double value) {
    AppendFixed6Impl(out, value);
}
std::string FormatFixed6(double value) {
    std::string out;
    AppendFixed6(out, value);
    return out;
}
std::u16string FormatFixed6U16(double value) {
    std::u16string out;
    AppendFixed6(out, value);
    return out;
}

int RussianPluralForm(long long n) {
    // Reducing before negating keeps the smallest long long from overflowing, and the last two
    // digits are all that the tests need: -121 becomes 21 and gives form 0.
    if (n < 0) n = -(n % 100);  // the sign does not change the word
    const long long tens = n % 100, ones = n % 10;
    if (ones == 1 && tens != 11) return 0;
    if (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) return 1;
    return 2;
}

// Copies the template and replaces directives in one pass. Inserted text is not scanned again, so
// a "%" inside an argument is plain text. Text arguments are views, so their strings must live
// until the call returns.
std::u16string FormatText(std::u16string_view format, std::span<const FormatArg> args) {
    std::u16string out;
    out.reserve(format.size() + 16);
    const FormatArg* next = args.data();
    const FormatArg* last = args.data() + args.size();
    std::size_t i = 0, n = format.size();
    while (i < n) {
        char16_t c = format[i];
        // A "%" at the very end has nothing to introduce and is copied like any other character.
        if (c != u'%' || i + 1 >= n) {
            out.push_back(c);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        if (format[j] == u'%') {
            out.push_back(u'%');
            i = j + 1;
            continue;
        }
        int width = 0;
        bool zeroPad = false;
        if (format[j] == u'0') {
            zeroPad = true;
            ++j;
        }
        // Reading stops once the width has three digits, which bounds it at 999. A fourth digit
        // then stands where the conversion letter belongs, so "%1234i" is copied unchanged.
        while (j < n && IsDigit(format[j]) && width < 100)
            width = width * 10 + (format[j++] - u'0');
        if (j >= n || std::u16string_view(u"sidfcC").find(format[j]) == std::u16string_view::npos) {
            out.push_back(c);  // not a directive we know: copy it as it stands
            // Only the "%" is copied and the scan resumes right behind it, so the rest follows as
            // ordinary text and no argument is used up.
            ++i;
            continue;
        }
        char16_t conversion = format[j];
        i = j + 1;
        // The directive has already been skipped, so without an argument it simply disappears.
        if (next == last) continue;
        const FormatArg& arg = *next++;
        if (arg.kind() == FormatArg::Kind::Text) {
            out.append(arg.text());
            continue;
        }
        // A code of 0, below 0 or above 0xFFFF prints nothing. The range test comes before the
        // cast because converting a double that does not fit an int is undefined; NaN fails the
        // test and becomes 0.
        if (conversion == u'c' || conversion == u'C') {
            double d = arg.doubleValue();
            int code = arg.kind() == FormatArg::Kind::Int
                           ? arg.intValue()
                           : (d > 0 && d < 65536 ? static_cast<int>(d) : 0);
            if (code > 0 && code <= 0xFFFF) out.push_back(static_cast<char16_t>(code));
            continue;
        }
        bool asDouble =
            conversion == u'f' || (conversion == u's' && arg.kind() == FormatArg::Kind::Double);
        if (asDouble) {
            double v = arg.kind() == FormatArg::Kind::Double ? arg.doubleValue() : arg.intValue();
            AppendFixed6(out, v);
            continue;
        }
        int v = arg.intValue();
        if (arg.kind() == FormatArg::Kind::Double) {
            double d = arg.doubleValue();
            // NaN and the limits are sorted out before the cast for the same reason; what is left
            // is truncated, so -2.9 gives -2.
            v = std::isnan(d)        ? 0
                : d >= 2147483647.0  ? INT_MAX
                : d <= -2147483648.0 ? INT_MIN
                                     : static_cast<int>(d);
        }
        if (zeroPad)
            AppendIntPadded(out, v, width);
        else {
            // Space padding honours widths up to 999, while the zero-padded branch stops at 20.
            std::u16string digits = FormatIntU16(v);
            for (std::size_t k = digits.size(); k < static_cast<std::size_t>(width); ++k)
                out.push_back(u' ');
            out.append(digits);
        }
    }
    return out;
}

}  // namespace kalvano
