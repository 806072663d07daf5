#include <array>
#include <cstdint>
#include <cstring>

#include "text/Charset.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Bytes 0x80..0xFF of Windows-1251. 0x98 is undefined in the code page and
// maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kAnsiHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The reverse of kAnsiHigh for the characters outside ASCII and outside the
// contiguous Cyrillic block: a sorted list searched by bisection.
struct AnsiPair {
    char16_t code;
    unsigned char byte;
};

constexpr std::array<AnsiPair, 64> MakeReverse() {
    std::array<AnsiPair, 64> pairs{};
    for (int i = 0; i < 64; ++i) pairs[i] = {kAnsiHigh[i], static_cast<unsigned char>(0x80 + i)};
    for (int i = 1; i < 64; ++i)  // insertion sort: fine at compile time
        for (int j = i; j > 0 && pairs[j - 1].code > pairs[j].code; --j) {
            AnsiPair t = pairs[j];
            pairs[j] = pairs[j - 1];
            pairs[j - 1] = t;
        }
    return pairs;
}
constexpr std::array<AnsiPair, 64> kAnsiReverse = MakeReverse();

// 0 when the character has no byte (U+0000 is handled before).
unsigned char AnsiByte(char16_t c) {
    if (c < 0x80) return static_cast<unsigned char>(c);
    if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(c - 0x0410 + 0xC0);
    std::size_t lo = 0, hi = kAnsiReverse.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        if (kAnsiReverse[mid].code < c)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < kAnsiReverse.size() && kAnsiReverse[lo].code == c) return kAnsiReverse[lo].byte;
    return 0;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Eight bytes at once: true when none has its top bit set.
bool AllAscii8(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return (word & 0x8080808080808080ULL) == 0;
}

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Decodes one UTF-8 sequence starting at p[0] (which is >= 0x80). Returns the
// code point, or 0xFFFD with `used` set to the maximal ill-formed part.
char32_t DecodeSequence(const unsigned char* p, std::size_t left, std::size_t& used) {
    unsigned char b0 = p[0];
    int need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        used = 1;
        return 0xFFFD;
    }
    used = 1;
    for (int k = 1; k <= need; ++k) {
        if (static_cast<std::size_t>(k) >= left) return 0xFFFD;  // truncated
        unsigned char b = p[k];
        bool ok = k == 1 ? (b >= lo && b <= hi) : IsContinuation(b);
        if (!ok) return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
        used = k + 1;
    }
    return cp;
}

}  // namespace

void AppendAnsiToUtf16(std::u16string& out, std::string_view bytes) {
    std::size_t base = out.size();
    out.resize(base + bytes.size());
    char16_t* dst = out.data() + base;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        dst[i] = b < 0x80 ? static_cast<char16_t>(b) : kAnsiHigh[b - 0x80];
    }
}

std::u16string AnsiToUtf16(std::string_view bytes) {
    std::u16string out;
    AppendAnsiToUtf16(out, bytes);
    return out;
}

void AppendUtf16ToAnsi(std::string& out, std::u16string_view text) {
    // One byte per character at most: write into place, trim at the end.
    std::size_t base = out.size();
    out.resize(base + text.size());
    char* dst = out.data() + base;
    std::size_t w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x80) {
            dst[w++] = static_cast<char>(c);
            continue;
        }
        unsigned char b = AnsiByte(c);
        if (b == 0 && IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        dst[w++] = b != 0 ? static_cast<char>(b) : '?';
    }
    out.resize(base + w);
}

std::string Utf16ToAnsi(std::u16string_view text) {
    std::string out;
    AppendUtf16ToAnsi(out, text);
    return out;
}

bool FitsAnsi(std::u16string_view text) {
    for (char16_t c : text)
        if (c != 0 && AnsiByte(c) == 0) return false;
    return true;
}

namespace {

template <bool Escape>
void DecodeUtf8(std::u16string& out, std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::size_t base = out.size();
    // A UTF-8 text never has more UTF-16 units than bytes, so write into a
    // buffer of that size and trim afterwards.
    out.resize(base + n);
    char16_t* dst = out.data() + base;
    std::size_t w = 0;
    std::size_t i = 0;
    while (i < n) {
        while (i + 8 <= n && AllAscii8(p + i)) {
            for (int k = 0; k < 8; ++k) dst[w + k] = p[i + k];
            w += 8;
            i += 8;
        }
        if (i >= n) break;
        unsigned char b = p[i];
        if (b < 0x80) {
            dst[w++] = b;
            ++i;
            continue;
        }
        std::size_t used = 1;
        char32_t cp = DecodeSequence(p + i, n - i, used);
        if constexpr (Escape) {
            // A decoded U+FFFD is three bytes EF BF BD; a replacement is not.
            if (cp == 0xFFFD &&
                !(used == 3 && p[i] == 0xEF && p[i + 1] == 0xBF && p[i + 2] == 0xBD)) {
                for (std::size_t k = 0; k < used; ++k) dst[w++] = EscapeByte(p[i + k]);
                i += used;
                continue;
            }
        }
        i += used;
        if (cp < 0x10000) {
            dst[w++] = static_cast<char16_t>(cp);
        } else {  // four bytes in, two units out
            cp -= 0x10000;
            dst[w++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            dst[w++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    out.resize(base + w);
}

}  // namespace

void AppendUtf8ToUtf16(std::u16string& out, std::string_view bytes) {
    DecodeUtf8<false>(out, bytes);
}

void AppendUtf8ToUtf16Escaped(std::u16string& out, std::string_view bytes) {
    DecodeUtf8<true>(out, bytes);
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    AppendUtf8ToUtf16(out, bytes);
    return out;
}

void AppendUtf16ToUtf8(std::string& out, std::u16string_view text) {
    // At most three bytes per UTF-16 unit (a pair gives four for two units).
    std::size_t base = out.size();
    out.resize(base + text.size() * 3);
    auto* dst = reinterpret_cast<unsigned char*>(out.data() + base);
    std::size_t w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp < 0x80) {
            dst[w++] = static_cast<unsigned char>(cp);
            continue;
        }
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            cp = 0xFFFD;
        }
        if (cp < 0x800) {
            dst[w++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            dst[w++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            dst[w++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            dst[w++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            dst[w++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            dst[w++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            dst[w++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            dst[w++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            dst[w++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
    }
    out.resize(base + w);
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    AppendUtf16ToUtf8(out, text);
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        while (i + 8 <= n && AllAscii8(p + i)) i += 8;
        if (i >= n) break;
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t used = 1;
        char32_t cp = DecodeSequence(p + i, n - i, used);
        // U+FFFD written out as EF BF BD is valid; a replacement is not.
        if (cp == 0xFFFD && used != 3) return false;
        if (cp == 0xFFFD && !(p[i] == 0xEF && p[i + 1] == 0xBF && p[i + 2] == 0xBD)) return false;
        i += used;
    }
    return true;
}

namespace {

// Converts the runs between escapes with the given converter and writes each
// escape as its byte. A low surrogate that completes a pair is no escape.
template <typename Convert>
void EncodeWithEscapes(std::string& out, std::u16string_view text, Convert convert) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsEscape(text[i]) || (i > 0 && IsHighSurrogate(text[i - 1]))) continue;
        convert(out, text.substr(run, i - run));
        out.push_back(static_cast<char>(text[i] - 0xDC00));
        run = i + 1;
    }
    convert(out, text.substr(run));
}

}  // namespace

void AppendUtf16ToUtf8Escaped(std::string& out, std::u16string_view text) {
    EncodeWithEscapes(out, text, [](std::string& to, std::u16string_view piece) {
        AppendUtf16ToUtf8(to, piece);
    });
}

void AppendUtf16ToAnsiEscaped(std::string& out, std::u16string_view text) {
    EncodeWithEscapes(out, text, [](std::string& to, std::u16string_view piece) {
        AppendUtf16ToAnsi(to, piece);
    });
}

std::u16string ShownText(std::u16string_view text) {
    std::u16string shown(text);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (IsHighSurrogate(shown[i]) && i + 1 < shown.size() && IsLowSurrogate(shown[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(shown[i]) || IsLowSurrogate(shown[i])) {
            shown[i] = 0xFFFD;
        }
    }
    return shown;
}

std::u16string AsciiToUtf16(std::string_view ascii) {
    std::u16string out(ascii.size(), u'\0');
    for (std::size_t i = 0; i < ascii.size(); ++i) out[i] = static_cast<unsigned char>(ascii[i]);
    return out;
}

std::string Utf16ToAscii(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return out;
}

}  // namespace kalvano
