/*
 * Turns the bytes of a registry export into a RegDocument and back. ParseRegFile decodes the
 * bytes, joins continued lines, reads each value line on its own and collects the results in slots
 * before it fills the sections. PrintRegFile walks the sections in order and picks for each value
 * a form that the parser reads back with the same type and bytes. Name comparison and the hash of
 * RegNameIndex both fold case, and they have to agree or look-ups miss. Sections and documents
 * hold such an index beside their lists and bring it up to date at the start of a look-up.
 */
#include "settings/RegFile.h"

#include <algorithm>
#include <cstdio>

#include "text/Text.h"

namespace kalvano {
namespace {

// Maps one unit to one unit, so equal names have equal lengths. 0xD7 is the multiplication sign,
// which has no lower case. The last Cyrillic range lies 0x50 below its small letters: U+0401
// becomes U+0451.
char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F) return c + 0x50;
    return c;
}

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view TrimLeft(std::u16string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    return s;
}
// Lines are split at the line feed alone, so the carriage return of a Windows line ending is still
// there and is dropped here.
std::u16string_view TrimRight(std::u16string_view s) {
    while (!s.empty() && (IsSpace(s.back()) || s.back() == u'\r')) s.remove_suffix(1);
    return s;
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Makes the type words case-blind: "DWORD:" and "Hex(7):" are read like their lower-case forms.
bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && RegNamesEqual(s.substr(0, prefix.size()), prefix);
}

// Reads a quoted text with the format's two escapes (\\ and \") from the
// start of s, which is at the opening quote; advances s past the closing one.
std::optional<std::u16string> ReadQuoted(std::u16string_view& s) {
    std::u16string out;
    // Starts behind the opening quote. s is moved only on success, so after a missing closing
    // quote it still stands where it was.
    std::size_t i = 1;
    while (i < s.size()) {
        char16_t c = s[i];
        if (c == u'"') {
            s.remove_prefix(i + 1);
            return out;
        }
        // A backslash before any other character stands for itself, so a hand-written "C:\Dir"
        // keeps its backslash instead of failing.
        if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) {
            out.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return std::nullopt;  // no closing quote
}

// A comma-separated list of one- or two-digit hex bytes; white space is
// ignored, and so is a trailing comma.
std::optional<std::vector<std::uint8_t>> ReadHexList(std::u16string_view s) {
    std::vector<std::uint8_t> bytes;
    // A byte in the usual form takes three characters, two digits and a comma.
    bytes.reserve(s.size() / 3 + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        if (i >= s.size()) break;
        int hi = HexDigit(s[i]);
        if (hi < 0) return std::nullopt;
        int value = hi;
        ++i;
        // Takes a second digit if there is one: "a" gives 10 and "1f" gives 31. A third digit is
        // then found where a comma must be, and the whole list is refused.
        if (i < s.size() && HexDigit(s[i]) >= 0) value = value * 16 + HexDigit(s[i++]);
        bytes.push_back(static_cast<std::uint8_t>(value));
        while (i < s.size() && IsSpace(s[i])) ++i;
        if (i >= s.size()) break;
        if (s[i] != u',') return std::nullopt;
        ++i;
    }
    return bytes;
}

std::vector<std::uint8_t> Utf16LeBytes(std::u16string_view text, bool terminate) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2 + 2);
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (terminate) out.insert(out.end(), {0, 0});
    return out;
}

struct ParsedLine {
    bool remove = false;
    RegValue value;
};

// One value line ("Name"=..., @=...). Nothing when the line cannot be read.
std::optional<ParsedLine> ParseValueLine(std::u16string_view line) {
    // The line must not be empty and must start with a quote or @; ParseRegFile checks this before
    // the call. With @ the name stays empty, which marks the default value.
    ParsedLine parsed;
    if (line.front() == u'@') {
        line.remove_prefix(1);
    } else {
        std::optional<std::u16string> name = ReadQuoted(line);
        if (!name) return std::nullopt;
        parsed.value.name = std::move(*name);
    }
    line = TrimLeft(line);
    if (line.empty() || line.front() != u'=') return std::nullopt;
    line = TrimRight(TrimLeft(line.substr(1)));
    // A bare minus asks for removal. The same sign inside quotes is ordinary text and goes to the
    // branch below.
    if (line == u"-") {
        parsed.remove = true;
        return parsed;
    }
    if (!line.empty() && line.front() == u'"') {
        std::optional<std::u16string> text = ReadQuoted(line);
        if (!text) return std::nullopt;
        parsed.value.type = static_cast<std::uint32_t>(RegType::String);
        // The quoted form has no terminator of its own, so the two zero bytes are added here;
        // PlainString takes them off again when printing.
        parsed.value.data = Utf16LeBytes(*text, true);
        return parsed;
    }
    if (StartsWithNoCase(line, u"dword:")) {
        std::u16string_view digits = line.substr(6);
        // Eight hex digits fill 32 bits, so the limit keeps v from overflowing. Shorter numbers
        // are accepted: "dword:1f" gives 31, stored as the bytes 1f 00 00 00.
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        for (char16_t c : digits) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            v = v * 16 + static_cast<std::uint32_t>(d);
        }
        parsed.value.type = static_cast<std::uint32_t>(RegType::Dword);
        parsed.value.data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 24)};
        return parsed;
    }
    if (StartsWithNoCase(line, u"hex")) {
        std::u16string_view rest = line.substr(3);
        std::uint32_t type = static_cast<std::uint32_t>(RegType::Binary);
        if (!rest.empty() && rest.front() == u'(') {
            std::size_t close = rest.find(u')');
            // close counts from the opening parenthesis, so 2..9 means one to eight digits, which
            // fit the 32-bit type. "hex(b):" has close 2 and gives type 11.
            if (close == std::u16string_view::npos || close < 2 || close > 9) return std::nullopt;
            type = 0;
            for (char16_t c : rest.substr(1, close - 1)) {
                int d = HexDigit(c);
                if (d < 0) return std::nullopt;
                type = type * 16 + static_cast<std::uint32_t>(d);
            }
            rest.remove_prefix(close + 1);
        }
        if (rest.empty() || rest.front() != u':') return std::nullopt;
        // Nothing after the colon is a valid value with no bytes, which differs from a list that
        // cannot be read.
        std::optional<std::vector<std::uint8_t>> bytes = ReadHexList(rest.substr(1));
        if (!bytes) return std::nullopt;
        parsed.value.type = type;
        parsed.value.data = std::move(*bytes);
        return parsed;
    }
    return std::nullopt;
}

// Does the line end in a continuation backslash outside any quoted text?
bool EndsWithContinuation(std::u16string_view line) {
    if (line.empty() || line.back() != u'\\') return false;
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (quoted && line[i] == u'\\')
            ++i;  // an escape inside quotes
    }
    return !quoted;
}

std::u16string DecodeFile(std::string_view bytes, bool& isText) {
    isText = true;
    // The UTF-16 mark has to be tested before the search for zero bytes below, because Latin
    // letters in UTF-16 have a zero high byte and would look like binary data.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        std::u16string text;
        text.reserve(bytes.size() / 2);
        // Units are put together low byte first. The bound i + 1 < size also drops an odd byte at
        // the end.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        // A zero unit in the middle of UTF-16 text means binary data.
        for (char16_t c : text)
            if (c == 0) isText = false;
        return text;
    }
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    if (bytes.find('\0') != std::string_view::npos) {
        isText = false;
        return {};
    }
    // UTF-8 is tried first because its multi-byte patterns can be checked, while a single-byte
    // code page offers no such test. Plain ASCII passes as UTF-8.
    return IsValidUtf8(bytes) ? Utf8ToUtf16(bytes) : AnsiToUtf16(bytes);
}

// The format's two escapes: \\ and \".
std::u16string Escape(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

void AppendName(std::string& out, std::u16string_view name) {
    if (name.empty()) {
        out += '@';
        return;
    }
    out += '"';
    AppendUtf16ToUtf8(out, Escape(name));
    out += '"';
}

// A string value prints as "text" when its bytes are exactly one terminated
// UTF-16 text that fits on one line; anything else prints as hex(1).
std::optional<std::u16string> PlainString(const RegValue& v) {
    // The terminator alone takes two bytes, so shorter or odd-sized data cannot be a terminated
    // text. Two zero bytes are the empty text and print as "".
    if (v.data.size() < 2 || v.data.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    for (std::size_t i = 0; i + 2 < v.data.size(); i += 2) {
        char16_t c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
        // A zero would end the text early for a reader, and a line break would split the value
        // over two lines that the parser reads separately.
        if (c == 0 || c == u'\r' || c == u'\n') return std::nullopt;
        text.push_back(c);
    }
    // The loop above stopped before the last unit, which must be the terminator. The bytes 41 00
    // 00 00 print as "A", while 41 00 alone print as hex(1):41,00.
    if (v.data[v.data.size() - 2] != 0 || v.data.back() != 0) return std::nullopt;
    // Lone surrogates would not survive UTF-8.
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return text;
}

void AppendValue(std::string& out, const RegValue& v) {
    std::size_t lineStart = out.size();
    AppendName(out, v.name);
    out += '=';
    char buffer[32];
    // The size counts as well as the type: a Dword value with some other number of bytes falls
    // through to hex(4), which keeps its bytes as they are.
    if (v.type == static_cast<std::uint32_t>(RegType::Dword) && v.data.size() == 4) {
        // The cast on the top byte matters: data bytes are promoted to int, and shifting one of
        // 0x80 or more by 24 would not fit a signed 32-bit int.
        std::uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                          (static_cast<std::uint32_t>(v.data[3]) << 24);
        std::snprintf(buffer, sizeof buffer, "dword:%08x", n);
        out += buffer;
        out += '\n';
        return;
    }
    if (v.type == static_cast<std::uint32_t>(RegType::String)) {
        if (std::optional<std::u16string> text = PlainString(v)) {
            out += '"';
            AppendUtf16ToUtf8(out, Escape(*text));
            out += "\"\n";
            return;
        }
    }
    // Plain "hex:" is what the parser reads as Binary. The other types carry their number in hex,
    // so type 7 prints as hex(7) and type 11 as hex(b).
    if (v.type == static_cast<std::uint32_t>(RegType::Binary)) {
        out += "hex:";
    } else {
        std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(v.type));
        out += buffer;
    }
    for (std::size_t i = 0; i < v.data.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", v.data[i]);
        out += buffer;
        if (i + 1 < v.data.size()) {
            out += ',';
            // Wrap long lists as the registry editor does.
            if (out.size() - lineStart > 76) {
                // The break comes after a comma, so no byte is split, and the parser drops the
                // backslash and the indent when it joins the lines. lineStart moves back by 2 so
                // that the indent counts towards the width of the new line.
                out += "\\\n  ";
                lineStart = out.size() - 2;
            }
        }
    }
    out += '\n';
}

}  // namespace

bool RegNamesEqual(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// The empty name passes, as it is printed as @. PrintRegFile uses this test for section keys as
// well as value names.
bool IsWritableRegName(std::u16string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (c == 0 || c == u'\r' || c == u'\n') return false;
        // The file is UTF-8: a lone surrogate would come back as U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= name.size() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

void RegNameIndex::Clear() {
    positions_.clear();
    hashes_.clear();
    count_ = 0;
}

std::uint32_t RegNameIndex::Hash(std::u16string_view name) {
    // FNV-1a, mixing in one folded 16-bit unit at a time. The ASCII shortcut must give the same
    // result as FoldCase, or two spellings of a name would land in different slots.
    std::uint32_t hash = 2166136261u;
    for (char16_t c : name) {
        // Most names are ASCII: fold those without the full table.
        const char16_t folded = c < 0x80 ? (c >= u'A' && c <= u'Z' ? c + 0x20 : c) : FoldCase(c);
        hash = (hash ^ folded) * 16777619u;
    }
    return hash;
}

// The size is a power of two, so that hash & mask can replace a division, and at least twice the
// count, so that a probe soon meets an empty slot and ends. Reserve(20) steps from 16 through 32
// to 64 slots. The table does not shrink here.
void RegNameIndex::Reserve(std::size_t count) {
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    if (size <= positions_.size()) return;
    std::vector<std::uint32_t> positions(size, 0);
    std::vector<std::uint32_t> hashes(positions.size(), 0);
    const std::size_t mask = positions.size() - 1;
    // Equal names are never stored twice, so the stored hashes alone place
    // every entry again.
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i] == 0) continue;
        std::size_t j = hashes_[i] & mask;
        while (positions[j] != 0) j = (j + 1) & mask;
        positions[j] = positions_[i];
        hashes[j] = hashes_[i];
    }
    positions_ = std::move(positions);
    hashes_ = std::move(hashes);
}

namespace {

// A list whose index no longer counts its items was changed behind the
// index's back (or had an item removed): the index is built afresh.
template <typename Item, typename Name>
void Reindex(const std::vector<Item>& items, Name name, RegNameIndex& index) {
    // Only the counts are compared, so a name must stay as it is while it is indexed; changing an
    // item's data is fine.
    if (index.Count() == items.size()) return;
    index.Clear();
    index.Reserve(items.size());
    auto nameAt = [&](std::size_t p) -> std::u16string_view { return name(items[p]); };
    // The first of equal names wins, as a search from the front finds it.
    for (std::size_t i = 0; i < items.size(); ++i) index.Set(name(items[i]), i, nameAt, true);
}

}  // namespace

void RegSection::UpdateIndex() const {
    Reindex(
        values, [](const RegValue& v) -> std::u16string_view { return v.name; }, index_);
}

const RegValue* RegSection::Find(std::u16string_view name) const {
    // After this the positions in index_ match values, so the result can be used as a subscript
    // directly. The pointer returned from it holds until values next grows, shrinks or is
    // reassigned.
    UpdateIndex();
    const std::size_t p =
        index_.Find(name, [this](std::size_t i) -> std::u16string_view { return values[i].name; });
    return p == RegNameIndex::kNone ? nullptr : &values[p];
}
RegValue* RegSection::Find(std::u16string_view name) {
    return const_cast<RegValue*>(static_cast<const RegSection*>(this)->Find(name));
}
void RegSection::Set(RegValue value) {
    // The replaced value keeps its place in the list and takes the new spelling of the name. The
    // index needs no change, since names that differ in case alone have the same hash and
    // position. Find also brings the index up to date before the append below adds one entry to
    // it.
    if (RegValue* old = Find(value.name)) {
        *old = std::move(value);
        return;
    }
    values.push_back(std::move(value));
    index_.Set(values.back().name, values.size() - 1,
               [this](std::size_t i) -> std::u16string_view { return values[i].name; });
}
bool RegSection::Remove(std::u16string_view name) {
    const RegValue* v = Find(name);
    if (!v) return false;
    // v points into values, so its distance from data() is its position. Neither v nor the name it
    // holds may be used after the erase.
    values.erase(values.begin() + (v - values.data()));
    // Positions after it moved: the next look-up rebuilds the index.
    index_.Clear();
    return true;
}

void RegDocument::UpdateIndex() const {
    Reindex(
        sections, [](const RegSection& s) -> std::u16string_view { return s.key; }, index_);
}

const RegSection* RegDocument::Find(std::u16string_view key) const {
    UpdateIndex();
    const std::size_t p =
        index_.Find(key, [this](std::size_t i) -> std::u16string_view { return sections[i].key; });
    return p == RegNameIndex::kNone ? nullptr : &sections[p];
}
RegSection* RegDocument::Find(std::u16string_view key) {
    return const_cast<RegSection*>(static_cast<const RegDocument*>(this)->Find(key));
}
RegSection& RegDocument::Get(std::u16string_view key) {
    // The reference returned, here or below, lasts until another section is appended, since that
    // may move the whole list.
    if (RegSection* s = Find(key)) return *s;
    sections.emplace_back().key.assign(key);
    index_.Set(sections.back().key, sections.size() - 1,
               [this](std::size_t i) -> std::u16string_view { return sections[i].key; });
    return sections.back();
}

std::optional<RegDocument> ParseRegFile(std::string_view bytes) {
    bool isText = true;
    std::u16string text = DecodeFile(bytes, isText);
    if (!isText) return std::nullopt;

    RegDocument document;
    // Each section's values as the lines give them: a slot per value in
    // file order, a removed one marked so, so that neither "=-" nor a later
    // line for a known name costs more than a look-up.
    struct Slot {
        RegValue value;
        bool removed = false;
    };
    struct Staging {
        std::vector<Slot> slots;
        RegNameIndex live;  // name -> its latest slot
    };
    std::vector<Staging> staging;
    Staging* section = nullptr;
    std::u16string_view rest = text;
    std::u16string logical;
    while (!rest.empty()) {
        std::size_t end = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, end);
        rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
        line = TrimLeft(TrimRight(line));
        // Join continuation lines (long hex lists) into one logical line.
        if (EndsWithContinuation(line) && !rest.empty()) {
            // Only the backslash is cut off; the next line follows directly, its indent already
            // trimmed. On the last line there is nothing to join, so a backslash there stays in
            // the text.
            logical.append(line.substr(0, line.size() - 1));
            continue;
        }
        // Declared outside the if because line becomes a view into it and is used until the end of
        // this round. The swap also empties logical for the next joined line.
        std::u16string joined;
        if (!logical.empty()) {
            logical.append(line);
            joined.swap(logical);
            line = joined;
        }
        if (line.empty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            // Searching from the end lets a key contain a ] itself: "[a]b]" gives the key "a]b".
            std::size_t close = line.rfind(u']');
            // A header without its bracket leaves no current section, so the values below it are
            // skipped instead of ending up in the section before.
            section = nullptr;
            if (close != std::u16string_view::npos) {
                const RegSection& s = document.Get(line.substr(1, close - 1));
                // staging runs parallel to document.sections. The resize may move its elements, so
                // the pointer is taken afterwards. A header that repeats a known key finds its old
                // entry again and goes on filling it.
                staging.resize(document.sections.size());
                section = &staging[static_cast<std::size_t>(&s - document.sections.data())];
            }
            continue;
        }
        // Also passes over the version line, which comes before any section and starts with
        // neither sign.
        if (!section || (line.front() != u'"' && line.front() != u'@')) continue;
        std::optional<ParsedLine> parsed = ParseValueLine(line);
        if (!parsed) continue;
        std::vector<Slot>& slots = section->slots;
        auto nameAt = [&slots](std::size_t i) -> std::u16string_view {
            return slots[i].value.name;
        };
        // Finds removed slots too, as live still points to them. With "A"=1, "B"=2, "A"=-, "A"=3
        // the first slot is marked removed and a third one is added, so the section ends up as B,
        // A.
        const std::size_t known = section->live.Find(parsed->value.name, nameAt);
        if (known != RegNameIndex::kNone && !slots[known].removed) {
            if (parsed->remove)
                slots[known].removed = true;
            else
                slots[known].value = std::move(parsed->value);
        } else if (!parsed->remove) {
            // New, or back after a removal: at the end, as a set after a
            // removal puts it.
            slots.push_back(Slot{std::move(parsed->value)});
            // The slot must be in the list before this call, because nameAt reads names from it.
            // For a name that came back, the position of the removed slot is replaced by the new
            // one.
            section->live.Set(slots.back().value.name, slots.size() - 1, nameAt);
        }
    }
    // Values go straight into the lists without touching the sections' own indexes; the first
    // look-up sees the differing count and builds them.
    for (std::size_t i = 0; i < staging.size(); ++i) {
        std::vector<RegValue>& values = document.sections[i].values;
        values.reserve(staging[i].slots.size());
        for (Slot& slot : staging[i].slots)
            if (!slot.removed) values.push_back(std::move(slot.value));
    }
    return document;
}

std::string PrintRegFile(const RegDocument& document) {
    std::string out = "Windows Registry Editor Version 5.00\n";
    for (const RegSection& s : document.sections) {
        // The section is skipped with all its values. Leaving out just the header would put them
        // under the section printed before it.
        if (!IsWritableRegName(s.key)) continue;
        out += "\n[";
        AppendUtf16ToUtf8(out, s.key);
        out += "]\n";
        for (const RegValue& v : s.values)
            if (IsWritableRegName(v.name)) AppendValue(out, v);
    }
    return out;
}

}  // namespace kalvano
