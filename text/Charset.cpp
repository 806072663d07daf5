#include "text/Charset.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "text/Text.h"

namespace kalvano {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the program's UTF-16 is converted as UTF-16LE");

struct KnownCharset {
    const char* name;
    const char* iconv;
    std::array<const char*, 6> aliases;  // in the compared form
};

// The sets records are written in, under the names other programs write.
// Where a record's label names a subset of what writers of that label put
// in it (GB2312 files hold GBK characters, Shift_JIS files Windows' own),
// the superset converts, so nothing decodes as an error that the label's
// users would read.
constexpr KnownCharset kKnown[] = {
    {"UTF-8", "UTF-8", {"UTF8"}},
    {"Windows-1251", "CP1251", {"WINDOWS1251", "CP1251", "WIN1251", "MSCYRL"}},
    {"ISO-8859-1", "ISO-8859-1", {"ISO88591", "LATIN1", "L1", "ISO885911987", "CP819"}},
    {"Windows-1252", "CP1252", {"WINDOWS1252", "CP1252", "MSANSI"}},
    {"KOI8-R", "KOI8-R", {"KOI8R"}},
    {"GB2312", "GB18030", {"GB2312", "EUCCN", "CSGB2312"}},
    {"GBK", "GB18030", {"GBK", "CP936", "MS936", "WINDOWS936"}},
    {"GB18030", "GB18030", {"GB18030"}},
    {"Big5", "BIG5", {"BIG5", "CNBIG5", "CSBIG5"}},
    {"Shift_JIS", "CP932", {"SHIFTJIS", "SJIS", "MSKANJI", "CP932", "WINDOWS31J", "CSSHIFTJIS"}},
    {"EUC-JP", "EUC-JP", {"EUCJP", "UJIS"}},
    {"EUC-KR", "CP949", {"EUCKR", "CP949", "UHC", "KSC5601"}},
    {"ISO-2022-JP", "ISO-2022-JP", {"ISO2022JP", "CSISO2022JP"}},
    {"MacRoman", "MACINTOSH", {"MACROMAN", "MACINTOSH", "MAC", "CSMACINTOSH"}},
    {"UTF-16", "UTF-16", {"UTF16"}},
    {"UTF-16LE", "UTF-16LE", {"UTF16LE"}},
    {"UTF-16BE", "UTF-16BE", {"UTF16BE"}},
};

// Upper case without the separators names differ in.
std::string Compared(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ' || c == '.') continue;
        out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return out;
}

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

const KnownCharset* FindKnown(std::string_view name) {
    const std::string key = Compared(name);
    for (const KnownCharset& known : kKnown) {
        if (key == Compared(known.name)) return &known;
        for (const char* alias : known.aliases)
            if (alias != nullptr && key == alias) return &known;
    }
    return nullptr;
}

class Converter {
  public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // One step over the input: the iconv result and errno.
    size_t Step(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
        char* from = const_cast<char*>(in);
        const size_t result = iconv(cd_, &from, &inLeft, &out, &outLeft);
        in = from;
        return result;
    }

    // Back to the initial shift state, writing what that takes.
    void Reset(char*& out, size_t& outLeft) { iconv(cd_, nullptr, nullptr, &out, &outLeft); }

  private:
    iconv_t cd_;
};

}  // namespace

std::optional<Charset> FindCharset(std::string_view name) {
    if (!IsPlainName(name)) return std::nullopt;
    if (const KnownCharset* known = FindKnown(name)) return Charset{known->name, known->iconv};
    const std::string asked(name);
    const Converter probe("UTF-16LE", asked.c_str());
    if (!probe.ok()) return std::nullopt;
    return Charset{asked, asked};
}

bool KeepsAscii(const Charset& charset) {
    if (IsUtf8Charset(charset.name) || IsAnsiCharset(charset.name)) return true;
    std::string ascii = "\t\n\r";
    for (char c = 0x20; c < 0x7F; ++c) ascii.push_back(c);
    ascii += "+-~{~}+A-";  // the shifts of UTF-7 and HZ, which those sets read otherwise
    std::u16string decoded;
    if (!AppendDecoded(decoded, ascii, charset)) return false;
    return decoded == std::u16string(ascii.begin(), ascii.end());
}

bool SameCharset(std::string_view a, std::string_view b) {
    std::string left = Compared(a);
    std::string right = Compared(b);
    for (std::string* key : {&left, &right})
        if (*key == "UTF16LE" || *key == "UTF16BE") key->resize(5);
    if (left == right) return true;
    const KnownCharset* first = FindKnown(a);
    return first != nullptr && first == FindKnown(b);
}

bool IsUtf8Charset(std::string_view name) {
    return Compared(name) == "UTF8";
}

bool IsAnsiCharset(std::string_view name) {
    const KnownCharset* known = FindKnown(name);
    return known != nullptr && std::strcmp(known->name, "Windows-1251") == 0;
}

bool AppendDecoded(std::u16string& out, std::string_view bytes, const Charset& charset) {
    Converter converter("UTF-16LE", charset.iconv.c_str());
    if (!converter.ok()) return false;
    std::vector<char16_t> buffer(4096);
    const char* in = bytes.data();
    size_t inLeft = bytes.size();
    while (true) {
        char* to = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(char16_t);
        const size_t result = converter.Step(in, inLeft, to, outLeft);
        const int error = errno;
        out.append(buffer.data(), (buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t));
        if (result != static_cast<size_t>(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        if (error == E2BIG) continue;
        if (inLeft == 0) break;
        // An invalid or a cut sequence: its first byte is kept as an escape
        // and the conversion starts again after it.
        out.push_back(EscapeByte(static_cast<unsigned char>(*in)));
        ++in;
        --inLeft;
        converter.Reset(to, outLeft);
    }
    return true;
}

bool AppendEncoded(std::string& out, std::u16string_view text, const Charset& charset) {
    Converter converter(charset.iconv.c_str(), "UTF-16LE");
    if (!converter.ok()) return false;
    bool fits = true;
    std::vector<char> buffer(8192);
    const auto flush = [&](char* to) { out.append(buffer.data(), to); };
    size_t start = 0;
    while (start <= text.size()) {
        // The run up to the next escape goes through iconv.
        size_t end = start;
        while (end < text.size() &&
               !(IsEscape(text[end]) &&
                 (end == 0 || !(text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF))))
            ++end;
        const char* in = reinterpret_cast<const char*>(text.data() + start);
        size_t inLeft = (end - start) * sizeof(char16_t);
        while (true) {
            char* to = buffer.data();
            size_t outLeft = buffer.size();
            const size_t result = converter.Step(in, inLeft, to, outLeft);
            const int error = errno;
            flush(to);
            if (result != static_cast<size_t>(-1) && inLeft == 0) break;
            if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
            if (inLeft == 0) break;
            // A character the set cannot hold: one "?" for it (two units
            // for a surrogate pair, one for anything else).
            fits = false;
            const char16_t first = *reinterpret_cast<const char16_t*>(in);
            const size_t units = first >= 0xD800 && first <= 0xDBFF && inLeft >= 4 ? 2 : 1;
            in += units * sizeof(char16_t);
            inLeft -= std::min(inLeft, units * sizeof(char16_t));
            const char16_t question = u'?';
            const char* q = reinterpret_cast<const char*>(&question);
            size_t qLeft = sizeof question;
            to = buffer.data();
            outLeft = buffer.size();
            converter.Step(q, qLeft, to, outLeft);
            flush(to);
        }
        if (end == text.size()) break;
        // The state of a stateful set (ISO-2022-JP) goes back to ASCII
        // before a raw byte.
        char* to = buffer.data();
        size_t outLeft = buffer.size();
        converter.Reset(to, outLeft);
        flush(to);
        out.push_back(static_cast<char>(text[end] - 0xDC00));
        start = end + 1;
    }
    char* to = buffer.data();
    size_t outLeft = buffer.size();
    converter.Reset(to, outLeft);
    flush(to);
    return fits;
}

bool FitsCharset(std::u16string_view text, const Charset& charset) {
    if (IsUtf8Charset(charset.name)) {
        // Only lone surrogates that are no escapes cannot be written.
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                ++i;
            } else if (c >= 0xD800 && c <= 0xDFFF && !IsEscape(c)) {
                return false;
            }
        }
        return true;
    }
    if (IsAnsiCharset(charset.name)) {
        for (char16_t c : text)
            if (!IsEscape(c) && !FitsAnsi(std::u16string_view(&c, 1))) return false;
        return true;
    }
    std::string ignored;
    return AppendEncoded(ignored, text, charset);
}

}  // namespace kalvano
