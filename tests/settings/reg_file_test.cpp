/*
 * Checks the reader and the printer of registry export text against each other and against fixed
 * examples. ParseRegFile turns bytes in UTF-8, UTF-16 or the ANSI code page into sections of
 * named, typed values, and PrintRegFile turns such a document back into text. The first tests look
 * at single values through Describe, the later ones print a document and read it again. A damaged
 * line costs that line, or the values under a broken header, while input with zero characters in
 * it is refused as a whole.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "settings/RegFile.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Ends in a line break, so value lines can be appended to it directly. kKey is the same path as
// Find expects it, without the brackets.
constexpr char kSection[] = "[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\n";
constexpr char16_t kKey[] = u"HKEY_CURRENT_USER\\Software\\Kalvano\\Settings";

// The value's type and bytes as "type:hex hex ...", or "absent".
std::string Describe(const RegDocument& doc, std::u16string_view name) {
    const RegSection* section = doc.Find(kKey);
    // A missing section and a missing value both come out as "absent".
    const RegValue* v = section ? section->Find(name) : nullptr;
    if (!v) return "absent";
    std::string out = std::to_string(v->type) + ":";
    // Room for two hex digits and the closing zero, which is enough for one byte.
    char buffer[4];
    for (std::uint8_t b : v->data) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        out += buffer;
    }
    return out;
}

TEST(RegFile, ReadsEveryValueForm) {
    struct Case {
        const char* name;
        // May hold more than one line: Removed and LaterLineWins need a second line to act on the
        // first.
        std::string line;
        // Looked up without regard to case, Cyrillic letters included. The empty name is the
        // section's default value, written "@" in the text.
        std::u16string valueName;
        std::string expected;
    };
    // A dword is type 4 with its low byte first, so 0000000a becomes 0a 00 00 00. Plain hex is
    // type 3, and the number in hex(b) is itself hexadecimal, hence 11. A quoted string is type 1
    // in UTF-16 with a closing zero unit: "Ab" becomes 41 00 62 00 00 00.
    const Case kCases[] = {
        {"Dword", "\"Level\"=dword:0000000a", u"Level", "4:0a000000"},
        {"DwordShortUpper", "\"Level\"=DWORD:FF", u"Level", "4:ff000000"},
        {"DwordTooLong", "\"Level\"=dword:123456789", u"Level", "absent"},
        {"DwordNotHex", "\"Level\"=dword:12g4", u"Level", "absent"},
        {"Binary", "\"Komi\"=hex:00,00,00,3f", u"Komi", "3:0000003f"},
        {"BinarySpacesTrailingComma", "\"Komi\"=hex: 0, 1f ,", u"Komi", "3:001f"},
        {"BinaryEmpty", "\"Komi\"=hex:", u"Komi", "3:"},
        {"BinaryBadByte", "\"Komi\"=hex:00,zz", u"Komi", "absent"},
        {"BinaryThreeDigits", "\"Komi\"=hex:100", u"Komi", "absent"},
        {"TypedHex", "\"Q\"=hex(b):01,00,00,00,00,00,00,00", u"Q", "11:0100000000000000"},
        {"String", "\"BlackName\"=\"Ab\"", u"BlackName", "1:410062000000"},
        {"StringEscapes", "\"N\"=\"a\\\"b\\\\c\"", u"N",
         "1:610022006200"
         "5c0063000000"},
        {"StringCyrillicName", "\"Key Назад\"=dword:00000025", u"Key Назад", "4:25000000"},
        {"NameIgnoresCase", "\"showcoordinates\"=dword:0", u"ShowCoordinates", "4:00000000"},
        {"CyrillicCaseFolded", "\"KEY НАЗАД\"=dword:1", u"Key Назад", "4:01000000"},
        {"EscapedName", "\"a\\\"b\\\\\"=dword:1", u"a\"b\\", "4:01000000"},
        {"DefaultValue", "@=\"x\"", u"", "1:78000000"},
        {"Continuation", "\"Long\"=hex:01,02,\\\n  03,04", u"Long", "3:01020304"},
        {"CrLf", "\"Level\"=dword:00000003\r", u"Level", "4:03000000"},
        {"UnterminatedName", "\"Level=dword:1", u"Level", "absent"},
        {"NoEquals", "\"Level\" dword:1", u"Level", "absent"},
        {"UnknownForm", "\"Level\"=qword:1", u"Level", "absent"},
        {"Removed", "\"Level\"=dword:1\n\"Level\"=-", u"Level", "absent"},
        {"LaterLineWins", "\"Level\"=dword:1\n\"LEVEL\"=dword:2", u"Level", "4:02000000"},
        {"Comment", "; \"Level\"=dword:1", u"Level", "absent"},
    };
    for (const Case& c : kCases) {
        std::optional<RegDocument> doc = ParseRegFile("Windows Registry Editor Version 5.00\n\n" +
                                                      std::string(kSection) + c.line + "\n");
        // A bad line must not make the whole document fail; the reader returns a document that
        // merely lacks the value.
        ASSERT_TRUE(doc) << c.name;
        EXPECT_EQ(Describe(*doc, c.valueName), c.expected) << c.name;
    }
}

TEST(RegFile, SectionsAndDamagedLines) {
    std::optional<RegDocument> doc = ParseRegFile(
        "\"Orphan\"=dword:1\n"  // before any section: skipped
        "[HKEY_CURRENT_USER\\Software\\Other]\n\"Level\"=dword:7\n"
        "[hkey_current_user\\software\\kalvano\\settings]\n"
        "garbage line\n\"Level\"=dword:5\n\x01\x02\n"
        "[broken header\n\"Level\"=dword:9\n");  // values under a broken header go nowhere
    ASSERT_TRUE(doc);
    // 5 comes from the section whose header differs only in case. 7 belongs to another key, and 9
    // stands under the broken header.
    EXPECT_EQ(Describe(*doc, u"Level"), "4:05000000");
    // Neither the orphan value nor the broken header creates a section.
    EXPECT_EQ(doc->sections.size(), 2u);
    EXPECT_EQ(Describe(*doc, u"Orphan"), "absent");
}

TEST(RegFile, ReadsUtf16WithByteOrderMark) {
    std::u16string text =
        u"Windows Registry Editor Version 5.00\r\n\r\n"
        u"[HKEY_CURRENT_USER\\Software\\Kalvano\\Settings]\r\n"
        u"\"Key Вперед\"=dword:000000c1\r\n\"WhiteName\"=\"Ёжик\"\r\n";
    // The mark FF FE announces little-endian UTF-16, so the loop appends the low byte of each unit
    // first.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    bytes.push_back('\x0A');  // an odd trailing byte is dropped
    std::optional<RegDocument> doc = ParseRegFile(bytes);
    ASSERT_TRUE(doc);
    EXPECT_EQ(Describe(*doc, u"Key Вперед"), "4:c1000000");
    // Ё is U+0401 and is stored as 01 04; the last four zeros are the terminator.
    EXPECT_EQ(Describe(*doc, u"WhiteName"), "1:0104360438043a040000");
}

TEST(RegFile, ReadsOldEightBitFiles) {
    // REGEDIT4 files are in the ANSI code page: "Key Назад" in Windows-1251.
    std::optional<RegDocument> doc =
        ParseRegFile("REGEDIT4\r\n\r\n" + std::string(kSection) +
                     "\"Key \xCD\xE0\xE7\xE0\xE4\"=dword:00000025\r\n");
    ASSERT_TRUE(doc);
    // CD E0 E7 E0 E4 is "Назад" in Windows-1251 and isn't valid UTF-8. Finding the value by its
    // UTF-16 name shows that names were converted on reading.
    EXPECT_EQ(Describe(*doc, u"Key Назад"), "4:25000000");
}

TEST(RegFile, BinaryBytesAreNotAFile) {
    // The literal is split after \x7f because the E that follows is a hex digit and would be taken
    // into the escape. The explicit length keeps the zero bytes.
    EXPECT_FALSE(
        ParseRegFile(std::string("\x7f"
                                 "ELF\x02\x01\x01\x00\x00",
                                 9)));
    // A byte order mark doesn't excuse a zero unit: after it come 0041, 0000 and 0042.
    EXPECT_FALSE(ParseRegFile(std::string("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8)));
    // An empty file is a document without sections, not damage.
    EXPECT_TRUE(ParseRegFile(""));
}

TEST(RegFile, PrintedFileReadsBackExactly) {
    RegDocument doc;
    doc.Get(u"HKEY_CURRENT_USER\\Software\\Other").Set({u"X", 4, {9, 0, 0, 0}});
    RegSection& section = doc.Get(kKey);
    section.Set({u"ShowCoordinates", 4, {1, 0, 0, 0}});
    section.Set({u"Komi", 3, {0, 0, 0, 0x3f}});
    section.Set({u"Key \"Назад\" \\ 1", 4, {0x25, 0, 0, 0}});
    section.Set({u"Plain", 1, {'a', 0, '"', 0, '\\', 0, 0, 0}});
    section.Set({u"LineBreak", 1, {'a', 0, '\n', 0, 0, 0}});  // cannot be quoted: hex(1)
    section.Set({u"NoTerminator", 1, {'a', 0}});              // likewise
    section.Set({u"ShortDword", 4, {1, 2}});                  // hex(4)
    // The name and the data hold the same character, U+1F600, as a surrogate pair: D83D DE00, low
    // bytes first in the data.
    section.Set({u"Emoji\U0001F600", 1, {0x3D, 0xD8, 0x00, 0xDE, 0, 0}});
    section.Set({u"", 1, {'d', 0, 0, 0}});
    // Bytes 0 to 255 and then 0 to 43: each byte value occurs, and the list is far too long for
    // one line.
    std::vector<std::uint8_t> big(300);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i);
    section.Set({u"Big", 3, big});

    std::string text = PrintRegFile(doc);
    // With position 0, rfind matches only at the very start of the text.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    EXPECT_NE(text.find("\"ShowCoordinates\"=dword:00000001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Komi\"=hex:00,00,00,3f\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Key \\\"Назад\\\" \\\\ 1\"=dword:00000025\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\"Plain\"=\"a\\\"\\\\\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"LineBreak\"=hex(1):61,00,0a,00,00,00\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@=\"d\"\n"), std::string::npos) << text;
    std::size_t longest = 0, start = 0;
    // Runs one step past the end so that a last line without a line break is measured too. For
    // "ab\ncd" the lines end at 2 and 5, and start moves to 3 in between, giving 2 both times.
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            longest = std::max(longest, i - start);
            start = i + 1;
        }
    EXPECT_LE(longest, 82u);  // long lists are wrapped

    std::optional<RegDocument> back = ParseRegFile(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->sections.size(), 2u);
    const RegSection& read = *back->Find(kKey);
    ASSERT_EQ(read.values.size(), section.values.size());
    // Comparing by position also checks that the values keep their order.
    for (std::size_t i = 0; i < section.values.size(); ++i) {
        EXPECT_EQ(read.values[i].name, section.values[i].name) << i;
        EXPECT_EQ(read.values[i].type, section.values[i].type) << i;
        EXPECT_EQ(read.values[i].data, section.values[i].data) << i;
    }
}

TEST(RegFile, NamesTheFormatCannotHoldAreLeftOut) {
    RegDocument doc;
    // The document accepts such a name; it is the printer that drops it, since the line break
    // would split the line in two.
    doc.Get(kKey).Set({u"a\nb", 4, {1, 0, 0, 0}});
    doc.Get(kKey).Set({u"ok", 4, {1, 0, 0, 0}});
    std::string text = PrintRegFile(doc);
    EXPECT_EQ(text.find("a\nb"), std::string::npos);
    EXPECT_NE(text.find("\"ok\"=dword:00000001"), std::string::npos);
    // Half a surrogate pair has no UTF-8 form, so such a name can't be written.
    EXPECT_FALSE(IsWritableRegName(u"lone\xD800"));
    EXPECT_TRUE(IsWritableRegName(u"Key Назад"));
}

TEST(RegFile, RandomDamageNeverBreaksTheReader) {
    std::string good =
        "Windows Registry Editor Version 5.00\n\n" + std::string(kSection) +
        "\"Level\"=dword:00000005\n\"Komi\"=hex:00,00,00,3f\n\"BlackName\"=\"Ab\\\\\"\n"
        "\"Long\"=hex:01,02,\\\n  03\n";
    // The fixed seed makes the same damage on each run, so a failing round can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            std::size_t at = random() % bytes.size();
            // One edit overwrites a byte, removes up to eight, or cuts off the rest. Erasing near
            // the end is harmless, as erase stops at the end of the string.
            switch (random() % 3) {
                case 0:
                    bytes[at] = static_cast<char>(random() % 256);
                    break;
                case 1:
                    bytes.erase(at, 1 + random() % 8);
                    break;
                default:
                    bytes.resize(at);
                    break;
            }
            // An edit can leave nothing, and the next one takes a remainder by the size, which
            // must not be zero.
            if (bytes.empty()) bytes = "x";
        }
        std::optional<RegDocument> doc = ParseRegFile(bytes);
        // Refusing the damaged bytes is a valid answer. What is accepted must print to text that
        // can be read again; the contents aren't compared.
        if (doc) {
            std::optional<RegDocument> again = ParseRegFile(PrintRegFile(*doc));
            ASSERT_TRUE(again);
        }
    }
}

}  // namespace
}  // namespace kalvano
