#pragma once

// Character sets other than the program's two built-in ones, through the C
// library's iconv, and the escapes that carry undecodable bytes.
//
// A byte that cannot be decoded in the file's character set becomes one
// lone low surrogate, U+DC00 plus the byte (U+DC80..U+DCFF for the bytes
// that occur in practice). Encoding turns such a character back into its
// byte, so a record read and written unchanged keeps every byte; on screen
// it shows as U+FFFD.

#include <optional>
#include <string>
#include <string_view>

namespace kalvano {

// A character set the program can read and write.
struct Charset {
    std::string name;   // as written into CA and shown: "GB18030", "Windows-1251"
    std::string iconv;  // the iconv name used to convert
};

// The set a name stands for, compared case-insensitively and ignoring "-",
// "_", " " and "." ("utf8", "Latin1", "shift_jis", "cp1251"), or any other
// name iconv knows. Empty for a name iconv does not know or one that is not
// a plain name (only letters, digits and "-_.:", at most 40 characters).
std::optional<Charset> FindCharset(std::string_view name);

// Does the set read every printable ASCII character, tab and line break as
// itself, so that SGF's structure is what it seems on the bytes? False for
// UTF-16, UTF-7, EBCDIC and the like; a CA naming such a set in a file of
// ASCII structure is taken for a mistake.
bool KeepsAscii(const Charset& charset);

// Do the two names mean the same set ("UTF-16" is also "UTF-16LE/BE")?
bool SameCharset(std::string_view a, std::string_view b);

// The two sets the reader and writer convert without iconv.
bool IsUtf8Charset(std::string_view name);
bool IsAnsiCharset(std::string_view name);

// Decodes the bytes, appending UTF-16. Undecodable or truncated bytes become
// escapes (one per byte). False only when iconv cannot open the set.
bool AppendDecoded(std::u16string& out, std::string_view bytes, const Charset& charset);

// Encodes the text, appending bytes; escapes become their bytes. A character
// the set cannot hold becomes "?" and makes the result false (everything is
// still written); false also when iconv cannot open the set (nothing
// written).
bool AppendEncoded(std::string& out, std::u16string_view text, const Charset& charset);

// Can the set hold every character of the text (escapes always fit)?
bool FitsCharset(std::u16string_view text, const Charset& charset);

// UTF-8 as AppendUtf8ToUtf16 reads it, but each byte of an invalid or
// truncated sequence becomes its escape instead of U+FFFD.
void AppendUtf8ToUtf16Escaped(std::u16string& out, std::string_view bytes);

// UTF-16 to UTF-8 or to Windows-1251 with the escapes written as their bytes
// (otherwise as AppendUtf16ToUtf8 and AppendUtf16ToAnsi).
void AppendUtf16ToUtf8Escaped(std::string& out, std::u16string_view text);
void AppendUtf16ToAnsiEscaped(std::string& out, std::u16string_view text);

// The escape of a byte, and the byte of an escape (empty for any other
// character). A low surrogate right after a high one is part of a pair,
// never an escape: callers look at the previous character.
inline char16_t EscapeByte(unsigned char byte) {
    return static_cast<char16_t>(0xDC00 + byte);
}
inline bool IsEscape(char16_t c) {
    return c >= 0xDC00 && c <= 0xDCFF;
}

// The text with every escape and every other lone surrogate shown as U+FFFD.
std::u16string ShownText(std::u16string_view text);

}  // namespace kalvano
