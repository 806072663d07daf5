#pragma once

// The string table: every user-visible text, looked up by its number, in
// the interface's language. Russian is the reference: the table holds the
// Russian texts, and another language translates them through its own
// table of (Russian, translation) pairs, which also covers the texts of the
// dialog templates and the menu.

#include <span>
#include <string>
#include <string_view>

namespace kalvano {

enum class Language { Russian, English };

// The language every lookup below answers in; Russian until set. Set once
// at start, before any window is made.
void SetLanguage(Language language);
Language CurrentLanguage();

// The language the desktop asks for through LANGUAGE, LC_ALL, LC_MESSAGES
// and LANG (null for one that is not set), the first one set and not empty
// deciding: Russian for "ru..." and for "C" and "POSIX" (with or without a
// ".charset"), and when none is set; English for any other language.
// LANGUAGE's list ("de:en") is decided by its first entry.
Language LanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                 const char* lang);

// The text with this id in the current language, or an empty text when the
// table has no such id. The view points into static storage and stays valid
// for the program's life.
std::u16string_view LoadString(int id);
// The Russian text with this id, whatever the language: for texts that are
// stored (settings names) and must not change with it.
std::u16string_view LoadReferenceString(int id);
// A Russian interface text in the current language; the text itself when
// the language is Russian or its table has no translation.
std::u16string_view Translate(std::u16string_view russian);

// The form of text id for the count n: the text holds its forms between
// '|' (Russian: one, few, many, as "период|периода|периодов"; English: one,
// other). A text without bars is its own form for every count.
std::u16string_view LoadPluralString(int id, long long n);
// The form's position for n in a language: Russian 0 for 1, 21, 101...,
// 1 for 2-4, 22-24..., 2 otherwise (11-14 included); English 0 for 1, 1
// otherwise.
int PluralForm(Language language, long long n);

// One row of the table; the rows are sorted by id, each id once.
struct StringEntry {
    int id;
    std::u16string_view text;
};
std::span<const StringEntry> StringTable();

// One row of a translation table.
struct Translation {
    std::u16string_view russian;
    std::u16string_view translated;
};
std::span<const Translation> EnglishTable();

}  // namespace kalvano
