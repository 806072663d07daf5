// The English interface: a complete table for every Russian text of the
// string table, the dialog templates and the menu, and the choice of the
// language from the desktop's locale.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "resources/Strings.h"
#include "resources/dialogs/DialogTemplates.h"
#include "resources/ui/MainMenu.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Looks for one UTF-16 unit in U+0400..U+04FF, so Ё (U+0401) counts, while digits, Latin letters
// and punctuation don't. An empty text gives false.
bool HasCyrillic(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c >= 0x400 && c <= 0x4FF; });
}

// Every text the interface shows, where it comes from.
std::vector<std::pair<std::string, std::u16string_view>> InterfaceTexts() {
    // The first half of each pair is a label for failure messages. The second is a view into the
    // tables, not a copy.
    std::vector<std::pair<std::string, std::u16string_view>> texts;
    for (const StringEntry& e : StringTable())
        texts.push_back({"string " + std::to_string(e.id), e.text});
    for (const DialogTemplate& t : DialogTemplates()) {
        texts.push_back({"dialog " + std::to_string(t.id), t.caption});
        for (const ControlTemplate& c : t.controls)
            texts.push_back(
                {"dialog " + std::to_string(t.id) + " control " + std::to_string(c.id), c.text});
    }
    // The null check comes first because a string_view can't be built from a null pointer.
    for (const MenuItem& item : MainMenu())
        if (item.text) texts.push_back({"menu " + std::to_string(item.command), item.text});
    return texts;
}

// The printf directives of a text, in order.
std::u16string Directives(std::u16string_view text) {
    // Takes the percent sign and the one character after it: "Коми=%i%s" gives "%i%s". The extra
    // ++i steps over that character, so "%%" counts as one pair and its second sign starts no
    // other.
    std::u16string found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'%') found += text.substr(i, 2), ++i;
    return found;
}

// The language is shared by the whole process. Putting Russian back afterwards matters because
// other tests compare LoadString with Russian texts.
struct EnglishFixture : ::testing::Test {
    EnglishFixture() { SetLanguage(Language::English); }
    ~EnglishFixture() override { SetLanguage(Language::Russian); }
};

TEST_F(EnglishFixture, EveryInterfaceTextHasAnEnglishOneOfTheSameShape) {
    for (const auto& [where, russian] : InterfaceTexts()) {
        // A text without Cyrillic, such as a product name or an empty caption, reads the same in
        // both languages and needs no row.
        if (!HasCyrillic(russian)) continue;
        SCOPED_TRACE(where + ": " + Utf16ToUtf8(russian));
        // A language's own name stays in that language.
        if (russian == u"Русский") continue;
        const std::u16string_view english = Translate(russian);
        // Translate hands back its argument when it has no row for it, so equality means a missing
        // translation. The checks below would only repeat that failure.
        if (english == russian) {
            ADD_FAILURE() << "no English text";
            continue;
        }
        EXPECT_FALSE(HasCyrillic(english)) << Utf16ToUtf8(english);
        // The same arguments are formatted into either text, so the directives must agree in kind
        // and in order.
        EXPECT_EQ(Directives(english), Directives(russian));
        // Only the presence of line breaks is compared, not their number: two in Russian and one
        // in English pass.
        EXPECT_EQ(std::count(english.begin(), english.end(), u'\n') == 0,
                  std::count(russian.begin(), russian.end(), u'\n') == 0);
        // Plural texts: one and other.
        if (russian.find(u'|') != std::u16string_view::npos) {
            // One bar parts two forms, as in "period|periods", where Russian needs three forms for
            // one, few and many.
            EXPECT_EQ(std::count(english.begin(), english.end(), u'|'), 1);
        }
    }
}

// Nothing in the table that no text of the interface uses, and each
// Russian text once.
TEST(EnglishTable, HoldsOnlyTextsOfTheInterface) {
    // The sets compare texts by content, so a row counts as used only if its Russian side matches
    // an interface text to the last character.
    std::set<std::u16string_view> used;
    for (const auto& [where, text] : InterfaceTexts()) used.insert(text);
    std::set<std::u16string_view> seen;
    for (const Translation& row : EnglishTable()) {
        EXPECT_TRUE(used.count(row.russian)) << "unused: " << Utf16ToUtf8(row.russian);
        EXPECT_TRUE(seen.insert(row.russian).second) << "twice: " << Utf16ToUtf8(row.russian);
    }
}

// Asks for the same ids under both languages within one test, which shows that the language is
// consulted at each lookup and not fixed at the first.
TEST_F(EnglishFixture, LookupsAnswerInTheLanguageAndStoredNamesStayRussian) {
    EXPECT_EQ(LoadString(32799), u"Play against the computer");
    EXPECT_EQ(LoadReferenceString(32799), u"Игра против компьютера");
    EXPECT_EQ(LoadString(128), u"Kalvano");   // no Cyrillic, no translation needed
    EXPECT_EQ(LoadString(2015), u"Русский");  // a language's own name
    // A text without a row comes back unchanged instead of empty.
    EXPECT_EQ(Translate(u"Нечто новое"), u"Нечто новое");
    EXPECT_EQ(LoadPluralString(383, 1), u"period");
    EXPECT_EQ(LoadPluralString(383, 5), u"periods");
    SetLanguage(Language::Russian);
    EXPECT_EQ(LoadString(32799), u"Игра против компьютера");
    EXPECT_EQ(LoadPluralString(383, 1), u"период");
    EXPECT_EQ(LoadPluralString(383, 3), u"периода");
    EXPECT_EQ(LoadPluralString(383, 12), u"периодов");
    EXPECT_EQ(LoadPluralString(268, 12), u"Счёт");  // no forms: the text itself
}

TEST(PluralForm, RussianAndEnglishRules) {
    // The expected numbers are indexes of forms. In Russian, a last digit of 1 gives 0 and 2 to 4
    // give 1, unless the last two digits are 11 to 14; the rest give 2. So 21 gives 0, but 111
    // ends in 11 and gives 2. English gives 0 for 1 and 1 otherwise. The sign is dropped: -1
    // counts as 1.
    const struct {
        long long n;
        int russian, english;
    } kCases[] = {{0, 2, 1},   {1, 0, 0},   {2, 1, 1},   {4, 1, 1},  {5, 2, 1},      {11, 2, 1},
                  {12, 2, 1},  {14, 2, 1},  {21, 0, 1},  {22, 1, 1}, {25, 2, 1},     {101, 0, 1},
                  {111, 2, 1}, {112, 2, 1}, {122, 1, 1}, {-1, 0, 0}, {1000001, 0, 1}};
    for (const auto& c : kCases) {
        EXPECT_EQ(PluralForm(Language::Russian, c.n), c.russian) << c.n;
        EXPECT_EQ(PluralForm(Language::English, c.n), c.english) << c.n;
    }
}

// The variables are asked in the order of the fields, and the first that is neither null nor empty
// settles it, even when it is "C". In a list such as "fr:ru" the first entry decides, so the later
// "ru" doesn't bring Russian. Nothing set, "C" and "POSIX" mean Russian; another language means
// English.
TEST(LanguageFromEnvironment, FirstVariableSetDecides) {
    const struct {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    } kCases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::Russian},
        {nullptr, nullptr, nullptr, "C", Language::Russian},
        {nullptr, nullptr, nullptr, "POSIX", Language::Russian},
        {nullptr, nullptr, nullptr, "C.UTF-8", Language::Russian},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, "de_DE", Language::English},
        {"", "", "", "en_US.UTF-8", Language::English},  // empty counts as unset
        {nullptr, "ru_RU.UTF-8", nullptr, "en_US.UTF-8", Language::Russian},
        {nullptr, nullptr, "en_US.UTF-8", "ru_RU.UTF-8", Language::English},
        {"fr:ru", "ru_RU.UTF-8", nullptr, nullptr, Language::English},
        {"ru:en", "en_US.UTF-8", nullptr, nullptr, Language::Russian},
        {nullptr, "C", nullptr, "en_US.UTF-8", Language::Russian},
        {nullptr, nullptr, nullptr, "rue_UA", Language::English},  // Rusyn is not Russian
    };
    for (const auto& c : kCases) {
        // Unset variables are printed as "-", because a null char pointer must not be streamed.
        EXPECT_EQ(LanguageFromEnvironment(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace kalvano
