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

namespace kalvano {

class GameDocument;

// Reads the whole file, decodes it as Windows-1251 unless the first root
// node in it carries CA[UTF-8] (then as UTF-8), and parses every game. True
// when at least one game was read: the collection then holds exactly those
// games, the first one current and each at its root, with fileName and
// ansiEncoding set, and `identity` (when given) tells which file was read.
// False (the file cannot be read, is not a regular file, or holds no game)
// leaves the collection untouched.
// Memory: at its peak a read holds at most about 50 times the file's size
// (the worst input is one byte per node, ";;;;…", each node costing some 48
// bytes); real records need 10 to 12 times (bench/sgf).
bool ReadFile(GameCollection& collection, const std::string& path,
              FileIdentity* identity = nullptr);

// Parses already decoded text the same way; fileName and ansiEncoding stay.
bool ReadText(GameCollection& collection, std::u16string_view text);

// Parses the bytes of a file as ReadFile does after reading it (exposed for
// the tool, the benchmarks and the fuzzer); fileName is not touched.
bool ReadBytes(GameCollection& collection, std::string_view bytes);

// Prints every game (leading text, tree) and the trailing text in the
// file layout, encoded as Windows-1251 or UTF-8 after ansiEncoding, and
// replaces the file with it so that a failure leaves the old file whole
// (see ReplaceFile). Sets fileName. On success every game's and node's
// modified flag is cleared and `written` (when given) receives the new
// file's identity; on false nothing was written and every flag stays as it
// was.
bool WriteFile(GameCollection& collection, const std::string& path,
               FileIdentity* written = nullptr);

// The file layout's bytes, without touching the file system or the flags.
std::string WriteBytes(const GameCollection& collection);

// True when the file layout can hold every character of the collection in
// its encoding: under Windows-1251 a character outside the code page is
// written as "?", under UTF-8 a lone surrogate as U+FFFD. The view can ask
// before saving what would not come back.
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
