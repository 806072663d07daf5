#pragma once

// Reading and writing SGF files and SGF text for a GameCollection. The
// reader is tolerant: text between and after the games is kept verbatim,
// games that do not parse are skipped, and only the structure of SGF
// (parentheses, nodes, upper-case identifiers, bracketed values) is checked.
// The writer prints every game in the program's own layout, with the text
// around the games put back where it stood.

#include <string>
#include <string_view>

#include "io/File.h"
#include "model/GameTree.h"
#include "text/Charset.h"

namespace kalvano {

class GameCollection;
class GameDocument;

// What a read found besides the games: why it failed, or that a game was
// cut off at the end of the input.
struct ReadReport {
    enum class Failure { None, CannotRead, NotRegular, NotSgf, Syntax };
    Failure failure = Failure::None;
    std::string systemError;  // CannotRead: the system's reason, when it gave one
    // Syntax: where the first game that did not parse broke. Cut: where the
    // kept part ends (the first node dropped, or the end). Both from 1;
    // columns count bytes, or characters in sets read through iconv.
    int line = 0;
    int column = 0;
    bool cut = false;  // a game ended with the input; its complete nodes were kept
    // A game's first node had no ";" after the "(" and was read as if it had
    // (a save writes it); where the first such node starts, from 1.
    bool unopened = false;
    int unopenedLine = 0;
    int unopenedColumn = 0;
};

// The character set of a file's bytes: a UTF-16 mark or UTF-16's zero bytes;
// else the first root's CA when it names a set iconv knows; else a UTF-8 mark,
// or valid UTF-8 holding non-ASCII; else Windows-1251.
Charset DetectCharset(std::string_view bytes);

// Reads the whole file, decodes it in the set DetectCharset finds (or the
// one given), and parses every game. True when at least one game was read:
// the collection then holds exactly those games, the first one current and
// each at its root, with fileName and encoding set, and `identity` (when
// given) tells which file was read. False (the file cannot be read, is not a
// regular file, or holds no game) leaves the collection untouched. The
// report, when given, says why a read failed or that a game was cut.
// Bytes the set cannot decode are kept as escapes (text/Charset.h).
// Memory: at its peak a read holds at most about 22 times the file's size
// (the worst input is one byte per node, ";;;;…", each node costing some 21
// bytes); real collections need under 4 times, a folder of small records
// read file by file under 6 (bench/sgf).
bool ReadFile(GameCollection& collection, const std::string& path, FileIdentity* identity = nullptr,
              ReadReport* report = nullptr, const Charset* charset = nullptr);

// Parses already decoded text the same way; fileName and encoding stay.
bool ReadText(GameCollection& collection, std::u16string_view text, ReadReport* report = nullptr);

// Parses the bytes of a file as ReadFile does after reading it (exposed for
// the tool, the benchmarks and the fuzzer); fileName is not touched.
bool ReadBytes(GameCollection& collection, std::string_view bytes, ReadReport* report = nullptr);
bool ReadBytesAs(GameCollection& collection, std::string_view bytes, const Charset& charset,
                 ReadReport* report = nullptr);

// Prints every game (leading text, tree) and the trailing text in the
// file layout, encoded in the collection's encoding (escapes written as
// their bytes), and
// replaces the file with it so that a failure leaves the old file whole
// (see ReplaceFile). Sets fileName. On success every game's and node's
// modified flag is cleared and `written` (when given) receives the new
// file's identity; on false nothing was written and every flag stays as it
// was.
bool WriteFile(GameCollection& collection, const std::string& path,
               FileIdentity* written = nullptr);

// The file layout's bytes, without touching the file system or the flags.
// Each game whose text holds anything outside ASCII has its root's CA name
// the set written (replaced, or added after FF or GM or first), so that
// other programs read it right, and so has the first game's root when
// anything in the file does; other games are printed as they are.
std::string WriteBytes(const GameCollection& collection);

// True when the file layout can hold every character of the collection in
// its encoding: a character outside the set is written as "?", under UTF-8 a
// lone surrogate (not an escape) as U+FFFD. The view can ask before saving
// what would not come back.
bool CanWriteLosslessly(const GameCollection& collection);

// The text layout: as the file layout, but with CR LF and four spaces
// between the properties of a node, and every LF in a value that has no CR
// before it printed as CR LF. Never fails.
std::u16string WriteText(const GameCollection& collection);

// The question to ask, naming the path, before saving over what
// CheckBeforeSave found; empty for Safe, when nothing needs asking.
std::u16string SaveQuestion(SaveCheck check, std::u16string_view path);

// Reads the file into the document's collection and, when a game was read,
// lets the document adopt it with the time system reset (as opening a file
// does). False leaves the document as it was.
bool OpenInDocument(GameDocument& document, const std::string& path);

}  // namespace kalvano
