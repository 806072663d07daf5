#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/GameCollection.h"
#include "model/PropertyCatalogue.h"
#include "model/SgfPoint.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// The characters the grammar skips; form feed and the rest are text.
template <typename Char>
inline bool IsSgfSpace(Char c) {
    return c == 9 || c == 10 || c == 11 || c == 13 || c == 32;
}

// How many times c occurs in [begin, end): eight bytes at a time, as this
// runs over every byte of a file before it is parsed.
inline std::size_t CountOf(const char* begin, const char* end, char c) {
    constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101u;
    constexpr std::uint64_t kLow7 = 0x7F7F'7F7F'7F7F'7F7Fu;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(c);
    std::size_t total = 0;
    const char* p = begin;
    while (end - p >= 8) {
        // Each byte of sums counts the matches in its lane, up to 255
        // words at a time.
        std::uint64_t sums = 0;
        for (int words = 0; words < 255 && end - p >= 8; ++words, p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            word ^= pattern;  // matching bytes are now zero
            // The high bit of each byte that is zero, exactly.
            const std::uint64_t zero = ~(((word & kLow7) + kLow7) | word | kLow7);
            sums += zero >> 7;
        }
        // Lanes to pairs to one sum.
        const std::uint64_t pairs =
            (sums & 0x00FF'00FF'00FF'00FFu) + ((sums >> 8) & 0x00FF'00FF'00FF'00FFu);
        total += static_cast<std::size_t>((pairs * 0x0001'0001'0001'0001u) >> 48);
    }
    for (; p != end; ++p) total += *p == c;
    return total;
}

inline std::size_t CountOf(const char16_t* begin, const char16_t* end, char16_t c) {
    return static_cast<std::size_t>(std::count(begin, end, c));
}

template <typename Char>
inline bool IsLetter(Char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Descriptors of the one- and two-letter identifiers, built once: nearly
// every identifier in real files is one of these, and a lookup per property
// would cost more than the rest of reading it.
class DescriptorCache {
  public:
    DescriptorCache() {
        for (int first = 0; first < 26; ++first) {
            for (int second = -1; second < 26; ++second) {
                std::u16string name(1, static_cast<char16_t>(u'A' + first));
                if (second >= 0) name += static_cast<char16_t>(u'A' + second);
                entries_[Index(first, second)] = PropertyCatalogue::Describe(name);
            }
        }
    }

    // The reader only ever gives upper-case letters.
    const PropertyDescriptor& Find(char16_t first) const {
        return entries_[Index(first - u'A', -1)];
    }
    const PropertyDescriptor& Find(char16_t first, char16_t second) const {
        return entries_[Index(first - u'A', second - u'A')];
    }

  private:
    static int Index(int first, int second) { return first * 27 + second + 1; }
    std::array<PropertyDescriptor, 26 * 27> entries_;
};

const DescriptorCache& Descriptors() {
    static const DescriptorCache cache;
    return cache;
}

// How the parsed characters become the program's 16-bit text.
enum class Decoding { None, Ansi, Utf8 };

// The grammar, over decoded 16-bit text or straight over a file's bytes.
// Every character the grammar looks at is ASCII; Windows-1251 maps each byte
// to one character and no other byte to ASCII, and in UTF-8 no ASCII byte is
// part of a longer or an ill-formed sequence. So the structure found on the
// bytes is the structure of the decoded text, and decoding each value and
// each text between games on its own gives exactly the characters decoding
// the whole file would: reading a file needs no decoded copy of it.
template <typename Char>
class SgfParser {
  public:
    SgfParser(const Char* begin, const Char* end, Decoding decoding)
        : begin_(begin),
          cursor_(begin),
          end_(end),
          decoding_(decoding),
          descriptors_(Descriptors()) {}

    // The collection grammar. False when no game parsed; games and trailing
    // text are then left as they were. A game cut off by the end of the
    // input keeps its complete nodes and ends the collection.
    bool ParseCollection(std::vector<GameTree>& games, std::u16string& trailingText) {
        const Char* pendingStart = cursor_;
        while (true) {
            SkipSpace();
            if (cursor_ == end_) break;
            if (*cursor_ != '(') {
                ++cursor_;
                continue;
            }
            const Char* open = cursor_;
            ++cursor_;
            NodeHandle root;
            const Outcome outcome = ParseGameTree(root);
            if (outcome == Outcome::Broken) {
                NoteError();
                continue;  // its text joins the next leading text
            }
            if (outcome == Outcome::Cut) {
                if (!root || root->PropertyCount() == 0) {
                    NoteError();
                    continue;
                }
                cutAt_ = errorAt_;
            }
            if (unopenedAt_ == nullptr && gameUnopenedAt_ != nullptr) {
                unopenedAt_ = gameUnopenedAt_;
                if (release_ != nullptr) Locate(unopenedAt_, unopenedLine_, unopenedColumn_);
            }
            GameTree& game = games.emplace_back(std::move(root));
            Decode(pendingStart, open, game.leadingText);
            pendingStart = cursor_;
            lastGameEnd_ = cursor_;
            // A game that broke before the first one read may send the
            // caller back to the start (see ReadBytes): nothing goes then.
            if (games.size() == 1 && firstError_ != nullptr) release_ = nullptr;
            if (release_ != nullptr || releasePart_ != nullptr) ReleaseBefore(pendingStart);
        }
        if (games.empty()) return false;
        // What follows the last game, failed games included, is kept: the
        // text from the end of that game to the end of the input.
        trailingText.clear();
        Decode(pendingStart, end_, trailingText);
        return true;
    }

    // Where the first game that did not parse broke, and where a cut game
    // breaks off (the start of the first node not kept); null for none.
    const Char* FirstError() const { return firstError_; }
    const Char* CutAt() const { return cutAt_; }

    // Line and column (from 1) of those places.
    void LocateFirstError(int& line, int& column) const {
        if (firstErrorLine_ != 0) {
            line = firstErrorLine_;
            column = firstErrorColumn_;
        } else {
            Locate(firstError_, line, column);
        }
    }
    void LocateCut(int& line, int& column) const { Locate(cutAt_, line, column); }
    void LocateUnopened(int& line, int& column) const {
        if (unopenedLine_ != 0) {
            line = unopenedLine_;
            column = unopenedColumn_;
        } else {
            Locate(unopenedAt_, line, column);
        }
    }

    // Lets the parser give the input's pages back to the buffer they lie
    // in as it goes past them: only the text between games still to be
    // kept, and what follows, are looked at again.
    void ReleaseAsItGoes(FileBuffer& buffer) { release_ = &buffer; }
    // The same for a part of the buffer read beside other parts: only the
    // part's own pages go, in smaller steps.
    void ReleasePartAsItGoes(const FileBuffer& buffer) {
        releasePart_ = &buffer;
        releaseStep_ = 256 << 10;
    }
    bool Released() const { return released_; }

    // Where the first game read whose first node had no ";" starts that
    // node (read as if the ";" were there); null for none.
    const Char* UnopenedAt() const { return unopenedAt_; }

    // Where the last game read ends (just after its ")"); null for none.
    const Char* LastGameEnd() const { return lastGameEnd_; }

    // Did the input hold the start of a game at all ("(" then ";", or a
    // first node read without it)?
    bool SawGameStart() const { return sawGameStart_; }

    // The encoding probe: the first node that can be read after a "(",
    // asked for the first value of its first CA property (ASCII; empty when
    // it has none).
    std::string ProbeCharsetName() {
        probing_ = true;
        while (true) {
            while (cursor_ != end_ && *cursor_ != '(') ++cursor_;
            if (cursor_ == end_) return {};
            ++cursor_;
            SkipSpace();
            if (cursor_ == end_) return {};
            // A first node without its ";" is read as the parse reads it.
            if (*cursor_ == ';')
                ++cursor_;
            else if (*cursor_ < 'A' || *cursor_ > 'Z')
                continue;
            caSeen_ = false;
            caValue_.clear();
            const bool read = ReadNode(nullptr);
            probedUpTo_ = cursor_;
            if (read || atEnd_) return caValue_;
        }
    }

    // Where the probe stopped: the end of the node it read.
    const Char* ProbedUpTo() const { return probedUpTo_; }

  private:
    // One open game tree or variation.
    struct Level {
        GameNode* parent;  // the node the level's first node goes below; null for the game
        GameNode* last;    // the last node of the level's sequence; null before its first
    };

    void SkipSpace() {
        while (cursor_ != end_ && IsSgfSpace(*cursor_)) ++cursor_;
    }

    void NoteError() {
        if (firstError_ != nullptr) return;
        firstError_ = errorAt_;
        // Located while its line is still there to count.
        if (release_ != nullptr) Locate(firstError_, firstErrorLine_, firstErrorColumn_);
    }

    // Counts from the last place whose line is known.
    void Locate(const Char* place, int& line, int& column) const {
        line = lineMark_.line;
        const Char* lineStart = lineMark_.lineStart;
        for (const Char* p = lineMark_.at; p != place; ++p) {
            if (*p == '\n') {
                ++line;
                lineStart = p + 1;
            }
        }
        column = static_cast<int>(place - lineStart) + 1;
    }

    // Hands back the input before upTo, in steps of some megabytes so that
    // the counting of its lines and the calls stay few.
    void ReleaseBefore(const Char* upTo) {
        if (upTo - lineMark_.at < releaseStep_) return;
        const Char* from = lineMark_.at;
        int line;
        int column;
        Locate(upTo, line, column);
        lineMark_ = {upTo, line, upTo - (column - 1)};
        released_ = true;
        if (releasePart_ != nullptr) {
            releasePart_->ReleaseRange(reinterpret_cast<const char*>(from),
                                       reinterpret_cast<const char*>(upTo));
        } else {
            release_->ReleaseBefore(reinterpret_cast<const char*>(upTo));
        }
    }

    void Decode(const Char* begin, const Char* end, std::u16string& out) {
        if constexpr (sizeof(Char) == 1) {
            const std::string_view bytes(begin, static_cast<size_t>(end - begin));
            if (decoding_ == Decoding::Utf8) {
                AppendUtf8ToUtf16Escaped(out, bytes);
            } else {
                AppendAnsiToUtf16(out, bytes);
            }
        } else {
            out.append(begin, end);
        }
    }

    enum class Outcome { Complete, Cut, Broken };

    // Entered just after "(". Variations are kept on an explicit stack, so
    // nesting depth costs heap, not stack. When broken, root holds whatever
    // was built (the caller frees it) and errorAt_ says where; when cut, the
    // node the input ended in is dropped unless only space followed its last
    // complete property.
    Outcome ParseGameTree(NodeHandle& root) {
        std::vector<Level>& levels = levels_;
        levels.clear();
        levels.push_back({nullptr, nullptr});
        gameUnopenedAt_ = nullptr;
        while (true) {
            SkipSpace();
            if (cursor_ == end_) {
                errorAt_ = cursor_;
                return Outcome::Cut;
            }
            Level& level = levels.back();
            // A game whose first node has no ";" ("(FF[4]GM[1]...", as some
            // servers write their records) is read as if it were there.
            const bool unopened =
                levels.size() == 1 && level.last == nullptr && *cursor_ >= 'A' && *cursor_ <= 'Z';
            if (unopened) gameUnopenedAt_ = cursor_;
            switch (unopened ? Char(';') : *cursor_) {
                case ';': {
                    // Without its ";", a game starts only with a node read.
                    if (!unopened) sawGameStart_ = true;
                    const Char* nodeStart = cursor_;
                    if (!unopened) ++cursor_;
                    GameNode* node;
                    if (level.last != nullptr) {
                        // Normally the node has no child yet. After a variation
                        // in the same sequence, as in (;a(;b);c), the node joins
                        // the variations as a further child, so nothing is lost;
                        // the sequence goes on below it.
                        node = level.last->AttachNewChild();
                    } else if (level.parent != nullptr) {
                        node = level.parent->AttachNewChild();
                    } else {
                        // Sized from the input, so that a small file
                        // takes small slabs and a large one few: every
                        // node starts with ";", and few ";" are anything
                        // else.
                        if (!storage_) {
                            const auto bytes = static_cast<std::size_t>(end_ - begin_);
                            storage_.emplace(bytes, CountOf(cursor_ - 1, end_, Char(';')));
                        }
                        root = storage_->NewNode();
                        boardSize_ = 52;
                        node = root.get();
                    }
                    level.last = node;
                    if (ReadLoneMove(*node) || ReadNode(node)) {
                        sawGameStart_ = true;
                        break;
                    }
                    if (!atEnd_) {
                        errorAt_ = cursor_;
                        return Outcome::Broken;
                    }
                    errorAt_ = cursor_;
                    if (cutInProperty_) {
                        errorAt_ = nodeStart;
                        if (GameNode* parent = node->Parent()) {
                            parent->DetachChild(node);
                        } else {
                            root.reset();
                        }
                    }
                    return Outcome::Cut;
                }
                case '(':
                    if (level.last == nullptr) {
                        errorAt_ = cursor_;
                        return Outcome::Broken;
                    }
                    ++cursor_;
                    levels.push_back({level.last, nullptr});
                    break;
                case ')':
                    if (level.last == nullptr) {
                        errorAt_ = cursor_;
                        return Outcome::Broken;
                    }
                    ++cursor_;
                    levels.pop_back();
                    if (levels.empty()) return Outcome::Complete;
                    break;
                default:
                    errorAt_ = cursor_;
                    ++cursor_;
                    return Outcome::Broken;
            }
        }
    }

    // Entered just after ";": the node nearly every record is made of, a
    // lone move or pass (";B[pd]", ";W[]") followed by the next node or the
    // end of its variation, is stored at once. False, with nothing read,
    // for any other node (more properties or values, space inside, the end
    // of the input), which ReadNode then reads.
    bool ReadLoneMove(GameNode& node) {
        const Char* p = cursor_;
        while (p != end_ && IsSgfSpace(*p)) ++p;
        if (end_ - p < 4 || (p[0] != 'B' && p[0] != 'W') || p[1] != '[') return false;
        const Char* next;
        char16_t first = 0;
        char16_t second = 0;
        if (p[2] == ']') {
            next = p + 3;
        } else if (end_ - p >= 5 && IsLetter(p[2]) && IsLetter(p[3]) && p[4] == ']') {
            first = static_cast<char16_t>(p[2]);
            second = static_cast<char16_t>(p[3]);
            next = p + 5;
        } else {
            return false;
        }
        while (next != end_ && IsSgfSpace(*next)) ++next;
        if (next == end_ || (*next != ';' && *next != '(' && *next != ')')) return false;
        node.AppendLoneMove(p[0] == 'W', first, second);
        cursor_ = next;
        return true;
    }

    // Entered just after ";". Node is null while probing. False at the end
    // of the input (atEnd_ set; cutInProperty_ when inside a property) or at
    // a syntax error.
    bool ReadNode(GameNode* node) {
        atEnd_ = false;
        cutInProperty_ = false;
        while (true) {
            SkipSpace();
            if (cursor_ == end_) {
                atEnd_ = true;
                return false;
            }
            const Char c = *cursor_;
            if (c == '(' || c == ')' || c == ';') return true;
            if (c == '[' || c == ']') return false;
            if (!ReadProperty(node)) {
                if (cursor_ == end_) atEnd_ = cutInProperty_ = true;
                return false;
            }
        }
    }

    bool ReadProperty(GameNode* node) {
        // Identifiers of one or two letters (nearly all) are looked up
        // without building a string. Lower-case letters (the long names of
        // old files, "CoPyright") are skipped: the capitals are the
        // identifier.
        int length = 0;
        char16_t first = 0;
        char16_t second = 0;
        while (true) {
            SkipSpace();
            if (cursor_ == end_) return false;
            const Char c = *cursor_;
            if (c == '[') break;
            if (c >= 'a' && c <= 'z') {
                ++cursor_;
                continue;
            }
            if (c < 'A' || c > 'Z') return false;
            const char16_t letter = static_cast<char16_t>(c);
            if (length == 0) {
                first = letter;
            } else if (length == 1) {
                second = letter;
            } else {
                if (length == 2) identifier_.assign({first, second});
                identifier_ += letter;
            }
            ++length;
            ++cursor_;
        }
        if (length == 0) return false;
        bool appended = false;
        bool captureForProbe = false;
        if (probing_ && !caSeen_ && length == 2 && first == u'C' && second == u'A') {
            caSeen_ = true;
            captureForProbe = true;
        }
        const bool pointList = node != nullptr && length == 2 && IsPointList(first, second);
        if (node != nullptr && length == 2 && first == u'S' && second == u'Z') sizeNext_ = true;
        while (true) {
            ++cursor_;  // past "["
            if (node != nullptr) {
                if (!appended) {
                    AppendProperty(*node, length, first, second);
                    appended = true;
                }
                if (!sizeNext_ && end_ - cursor_ > 2 && IsLetter(cursor_[0]) &&
                    IsLetter(cursor_[1]) && cursor_[2] == ']') {
                    // Two letters, the point of a move or of a list: nearly
                    // every value, ASCII, so nothing to decode, and never a
                    // range of points.
                    const char16_t pair[2] = {static_cast<char16_t>(cursor_[0]),
                                              static_cast<char16_t>(cursor_[1])};
                    node->AppendValue(std::u16string_view(pair, 2));
                    cursor_ += 2;
                } else {
                    value_.clear();
                    if (!ReadValue(&value_)) return false;
                    if (!pointList || !AppendPointRange(*node, value_)) node->AppendValue(value_);
                    if (sizeNext_) {
                        if (node->Parent() == nullptr) {
                            const int size = ReadInt(std::u16string_view(value_));
                            boardSize_ = size >= 1 && size <= 52 ? size : 52;
                        }
                        sizeNext_ = false;
                    }
                }
            } else if (captureForProbe) {
                std::u16string value;
                if (!ReadValue(&value)) return false;
                if (value.size() <= 64) caValue_ = Utf16ToAscii(value);
                captureForProbe = false;
            } else if (!ReadValue(nullptr)) {
                return false;
            }
            ++cursor_;  // past "]"
            SkipSpace();
            if (cursor_ == end_) return true;
            if (*cursor_ != '[') return true;
        }
    }

    // The properties whose values are points or lists of points, which the
    // SGF standard lets a file compress into rectangles ("aa:cc").
    static bool IsPointList(char16_t first, char16_t second) {
        switch (first) {
            case u'A':
                return second == u'B' || second == u'W' || second == u'E';
            case u'T':
                return second == u'B' || second == u'W' || second == u'R';
            case u'M':
                return second == u'A';
            case u'C':
                return second == u'R';
            case u'S':
                return second == u'Q' || second == u'L';
            case u'D':
                return second == u'D';
            case u'V':
                return second == u'W';
            default:
                return false;
        }
    }

    // A rectangle "xy:zw" becomes one value per point, row by row. False
    // (nothing appended) for any other value, a malformed range included: it
    // is then kept as written. Corners are checked against the size the game
    // has so far (52 before its SZ).
    bool AppendPointRange(GameNode& node, std::u16string_view value) {
        if (value.size() != 5 || value[2] != u':') return false;
        const int x1 = SgfLetterIndex(value[0]);
        const int y1 = SgfLetterIndex(value[1]);
        const int x2 = SgfLetterIndex(value[3]);
        const int y2 = SgfLetterIndex(value[4]);
        for (int index : {x1, y1, x2, y2})
            if (index < 0 || index >= boardSize_) return false;
        std::u16string point(2, u' ');
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
                point[0] = SgfLetter(x);
                point[1] = SgfLetter(y);
                node.AppendValue(point);
            }
        }
        return true;
    }

    void AppendProperty(GameNode& node, int length, char16_t first, char16_t second) {
        if (length == 1) return node.AppendProperty(descriptors_.Find(first));
        if (length == 2) return node.AppendProperty(descriptors_.Find(first, second));
        node.AppendProperty(PropertyCatalogue::Describe(identifier_));
    }

    // Entered just after "["; stops on the closing "]". A backslash is
    // dropped and the character after it taken literally, whatever it is:
    // it starts the next run of text, unexamined. A backslash before a line
    // break (LF, CR, CR LF or LF CR) is a soft line break: both go.
    bool ReadValue(std::u16string* out) {
        const Char* run = cursor_;
        while (true) {
            unsigned wide = 0;
            while (cursor_ != end_ && *cursor_ != ']' && *cursor_ != '\\') {
                wide |= static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(*cursor_));
                ++cursor_;
            }
            if (out != nullptr && cursor_ != run) {
                if (wide < 0x80) {
                    // Widened in place: appending a range of another
                    // character type would build a temporary string.
                    const size_t start = out->size();
                    out->resize(start + static_cast<size_t>(cursor_ - run));
                    char16_t* to = out->data() + start;
                    for (const Char* from = run; from != cursor_; ++from)
                        *to++ = static_cast<char16_t>(*from);
                } else {
                    Decode(run, cursor_, *out);
                }
            }
            if (cursor_ == end_) return false;
            if (*cursor_ == ']') return true;
            ++cursor_;  // the backslash
            if (cursor_ == end_) return false;
            if (*cursor_ == '\n' || *cursor_ == '\r') {
                const Char breakChar = *cursor_;
                ++cursor_;
                if (cursor_ != end_ && (*cursor_ == '\n' || *cursor_ == '\r') &&
                    *cursor_ != breakChar)
                    ++cursor_;
                run = cursor_;
                continue;
            }
            run = cursor_;
            ++cursor_;
        }
    }

    const Char* begin_;
    const Char* cursor_;
    const Char* end_;
    Decoding decoding_;
    const DescriptorCache& descriptors_;
    std::u16string identifier_;           // identifiers longer than two letters
    std::u16string value_;                // the value being read, before it is stored in the tree
    std::optional<NodeStorage> storage_;  // one pool for all the games of the input
    std::vector<Level> levels_;
    bool probing_ = false;
    bool caSeen_ = false;
    std::string caValue_;
    bool atEnd_ = false;          // the last ReadNode stopped at the end of the input
    bool cutInProperty_ = false;  // ... inside a property
    bool sizeNext_ = false;       // the values being read are SZ's
    bool sawGameStart_ = false;
    int boardSize_ = 52;  // the current game's size as far as read (root SZ)
    const Char* errorAt_ = nullptr;
    const Char* probedUpTo_ = nullptr;
    const Char* firstError_ = nullptr;
    const Char* cutAt_ = nullptr;
    const Char* gameUnopenedAt_ = nullptr;  // the game being read's first node had no ";"
    const Char* unopenedAt_ = nullptr;
    const Char* lastGameEnd_ = nullptr;
    // firstError_ and unopenedAt_ located at once, when the input goes as
    // it is read (0: not yet).
    int firstErrorLine_ = 0;
    int firstErrorColumn_ = 0;
    int unopenedLine_ = 0;
    int unopenedColumn_ = 0;
    FileBuffer* release_ = nullptr;
    const FileBuffer* releasePart_ = nullptr;
    std::ptrdiff_t releaseStep_ = 4 << 20;
    bool released_ = false;  // some of the input was given back
    // A place in the input, its line, and where that line starts.
    struct LineMark {
        const Char* at;
        int line;
        const Char* lineStart;
    };
    LineMark lineMark_{begin_, 1, begin_};
};

template <typename Char>
bool Parse(SgfParser<Char>& parser, GameCollection& collection, ReadReport* report) {
    std::vector<GameTree> games;
    std::u16string trailing;
    const bool read = parser.ParseCollection(games, trailing);
    if (report != nullptr) {
        *report = ReadReport{};
        if (!read) {
            report->failure = parser.SawGameStart() && parser.FirstError() != nullptr
                                  ? ReadReport::Failure::Syntax
                                  : ReadReport::Failure::NotSgf;
            if (report->failure == ReadReport::Failure::Syntax)
                parser.LocateFirstError(report->line, report->column);
        } else {
            if (parser.CutAt() != nullptr) {
                report->cut = true;
                parser.LocateCut(report->line, report->column);
            }
            if (parser.UnopenedAt() != nullptr) {
                report->unopened = true;
                parser.LocateUnopened(report->unopenedLine, report->unopenedColumn);
            }
        }
    }
    if (!read) return false;
    collection.ReplaceGames(std::move(games), std::move(trailing));
    return true;
}

bool HasNonAscii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return true;
    return false;
}

// UTF-16 without a mark shows itself by its zero bytes: an SGF file is
// mostly ASCII, which UTF-16 writes as the character and a zero. The first
// "(" decides the order (a zero after it, or before), and one without a zero
// beside it is an ASCII "(", whatever zeros follow.
std::optional<Charset> Utf16FromZeros(std::string_view bytes) {
    const size_t n = std::min<size_t>(bytes.size() & ~size_t{1}, 4096);
    if (n < 4) return std::nullopt;
    const size_t open = bytes.find('(');
    if (open == std::string_view::npos || open + 1 >= bytes.size()) return std::nullopt;
    const bool little = open % 2 == 0 && bytes[open + 1] == 0;
    const bool big = open % 2 == 1 && bytes[open - 1] == 0;
    if (!little && !big) return std::nullopt;
    size_t evenZeros = 0;
    size_t oddZeros = 0;
    for (size_t i = 0; i < n; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const size_t pairs = n / 2;
    if (little && oddZeros * 10 >= pairs * 6 && evenZeros * 10 < pairs)
        return Charset{"UTF-16LE", "UTF-16LE"};
    if (big && evenZeros * 10 >= pairs * 6 && oddZeros * 10 < pairs)
        return Charset{"UTF-16BE", "UTF-16BE"};
    return std::nullopt;
}

// A CA value found by looking at the bytes alone, for files whose structure
// the probe cannot follow on the bytes (a two-byte set whose second bytes
// include "]" and "\" can hide a CA inside what looks like a value): the
// first "CA[" that starts an identifier in the part the probe read.
std::string ScanForCharsetName(std::string_view head) {
    for (size_t at = head.find("CA["); at != std::string_view::npos;
         at = head.find("CA[", at + 1)) {
        if (at > 0) {
            const char before = head[at - 1];
            if ((before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z')) continue;
        }
        const size_t close = head.find(']', at + 3);
        if (close == std::string_view::npos || close - at - 3 > 40) continue;
        return std::string(head.substr(at + 3, close - at - 3));
    }
    return {};
}

}  // namespace

Charset DetectCharset(std::string_view bytes) {
    const auto starts = [bytes](std::string_view mark) {
        return bytes.substr(0, mark.size()) == mark;
    };
    if (starts("\xFF\xFE")) return {"UTF-16LE", "UTF-16LE"};
    if (starts("\xFE\xFF")) return {"UTF-16BE", "UTF-16BE"};
    if (auto utf16 = Utf16FromZeros(bytes)) return *utf16;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    SgfParser<char> probe(begin, end, Decoding::Ansi);
    std::string name = probe.ProbeCharsetName();
    if (name.empty() && probe.ProbedUpTo() != nullptr)
        name = ScanForCharsetName(bytes.substr(
            0, std::min<size_t>(65536, static_cast<size_t>(probe.ProbedUpTo() - begin))));
    if (auto named = FindCharset(name)) {
        // A label of a set that does not keep ASCII (UTF-16 on bytes that
        // are not UTF-16, UTF-7, EBCDIC) cannot be right for a file whose
        // structure reads as ASCII.
        if (KeepsAscii(*named)) return *named;
    }
    if (starts("\xEF\xBB\xBF") || (HasNonAscii(bytes) && IsValidUtf8(bytes)))
        return {"UTF-8", "UTF-8"};
    return {"Windows-1251", "CP1251"};
}

bool ReadText(GameCollection& collection, std::u16string_view text, ReadReport* report) {
    SgfParser<char16_t> parser(text.data(), text.data() + text.size(), Decoding::None);
    return Parse(parser, collection, report);
}

namespace {

// The places just after the ")" of the first top-level games that end at or
// past each of the targets (ascending), as far as a scan of the structure
// alone sees them: brackets and their escapes are followed, so that a
// parenthesis inside a value never counts. Fewer places when the input runs
// out first.
// games[i] counts the games up to the i-th place (or the end, for the last).
std::vector<const char*> FindGameEnds(const char* begin, const char* end,
                                      const std::vector<const char*>& targets,
                                      std::vector<std::size_t>& games) {
    std::vector<const char*> found;
    games.assign(targets.size() + 1, 0);
    const char* p = begin;
    std::size_t depth = 0;
    while (p != end) {
        const char c = *p++;
        if (depth == 0) {
            if (c == '(') depth = 1;
            continue;
        }
        switch (c) {
            case '[':
                while (p != end && *p != ']') {
                    if (*p == '\\' && ++p == end) break;
                    ++p;
                }
                if (p != end) ++p;
                break;
            case '(':
                ++depth;
                break;
            case ')':
                if (--depth == 0) {
                    ++games[found.size()];
                    if (found.size() < targets.size() && p >= targets[found.size()])
                        found.push_back(p);
                }
                break;
            default:
                break;
        }
    }
    return found;
}

// One part of the input parsed on its own.
struct PartRead {
    std::vector<GameTree> games;
    std::u16string trailing;
    bool clean = false;     // no error, cut or first node without ";", and ends as it should
    bool released = false;  // some of the part's bytes were given back
};

void ReadPart(const char* begin, const char* end, Decoding decoding, bool last,
              std::size_t expectedGames, const FileBuffer* release, PartRead& out) {
    // Out of memory on a thread of its own: the whole parse, on the
    // caller's thread, then meets it as usual.
    try {
        // As many as the scan saw, so that the list is not grown and
        // copied over and over.
        out.games.reserve(expectedGames);
        SgfParser<char> parser(begin, end, decoding);
        if (release != nullptr) parser.ReleasePartAsItGoes(*release);
        const bool read = parser.ParseCollection(out.games, out.trailing);
        out.released = parser.Released();
        if (!read) return;
        if (parser.FirstError() != nullptr || parser.CutAt() != nullptr ||
            parser.UnopenedAt() != nullptr)
            return;
        // A part before the last must end exactly with its last game, which
        // the whole input's parse then also ends there.
        out.clean = last || parser.LastGameEnd() == end;
        // The rest of the part is not looked at again either.
        if (out.clean && release != nullptr) {
            release->ReleaseRange(begin, end);
            out.released = true;
        }
    } catch (...) {
        out.games.clear();
        out.clean = false;
        out.released = true;  // perhaps
    }
}

// A large input split at game ends and its parts parsed side by side, each
// into storage of its own. Each part's parse starts where the parse of the
// whole input would be between games (the part before ended cleanly with a
// game there), so the parts' games in order are the games the whole parse
// gives, the last part's trailing text its trailing text. False, with the
// collection untouched, for a small input or any part that meets an error,
// a cut game or a first node without its ";": the caller then parses the
// whole input, which also places what it reports.
bool ParseInParts(const char* begin, const char* end, Decoding decoding, GameCollection& collection,
                  ReadReport* report, const FileBuffer* release, bool& damaged) {
    constexpr std::size_t kSmallest = 4 << 20;   // inputs below are read in one go
    constexpr std::size_t kPartBytes = 2 << 20;  // at least, per part
    const auto size = static_cast<std::size_t>(end - begin);
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // Past a dozen threads the parse gains little, and each keeps some
    // memory of its own (its stack, its allocator's heap) while the window runs.
    constexpr std::size_t kMostParts = 12;
    const std::size_t parts = std::min<std::size_t>({cores, size / kPartBytes, kMostParts});
    if (size < kSmallest || parts < 2) return false;
    std::vector<const char*> targets;
    for (std::size_t i = 1; i < parts; ++i) targets.push_back(begin + size / parts * i);
    std::vector<const char*> bounds{begin};
    std::vector<std::size_t> expected;
    for (const char* at : FindGameEnds(begin, end, targets, expected))
        if (at != end) bounds.push_back(at);
    bounds.push_back(end);
    const std::size_t count = bounds.size() - 1;
    if (count < 2) return false;
    std::vector<PartRead> reads(count);
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    bool started = true;
    for (std::size_t i = 1; i < count && started; ++i) {
        try {
            threads.emplace_back(ReadPart, bounds[i], bounds[i + 1], decoding, i + 1 == count,
                                 i < expected.size() ? expected[i] + 1 : 1, release,
                                 std::ref(reads[i]));
        } catch (const std::system_error&) {
            started = false;  // no thread to be had: read in one go
        }
    }
    if (started)
        ReadPart(bounds[0], bounds[1], decoding, false, expected[0] + 1, release, reads[0]);
    for (std::thread& thread : threads) thread.join();
    if (!started) return false;
    bool clean = true;
    for (const PartRead& read : reads) {
        clean = clean && read.clean;
        damaged = damaged || read.released;
    }
    if (!clean) return false;
    std::size_t total = 0;
    for (const PartRead& read : reads) total += read.games.size();
    std::vector<GameTree> games;
    games.reserve(total);
    for (PartRead& read : reads) {
        std::move(read.games.begin(), read.games.end(), std::back_inserter(games));
        std::vector<GameTree>().swap(read.games);
    }
    if (report != nullptr) *report = ReadReport{};
    collection.ReplaceGames(std::move(games), std::move(reads.back().trailing));
    return true;
}

// ReadBytesAs and ReadBytes, giving the bytes back to `release` (when
// given) as the parse goes past them. With `damaged`, a large input may also
// be read in parts that give their bytes back; when that read then has to
// be done again in one pass, the bytes are gone: false, with *damaged set,
// and the caller reads the file anew and calls again without `damaged`.
bool ReadBytesAsFrom(GameCollection& collection, std::string_view bytes, const Charset& charset,
                     ReadReport* report, FileBuffer* release, bool* damaged) {
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    bool read;
    if (IsAnsiCharset(charset.name) || IsUtf8Charset(charset.name)) {
        const Decoding decoding = IsUtf8Charset(charset.name) ? Decoding::Utf8 : Decoding::Ansi;
        bool partsDamaged = false;
        read = (release == nullptr || damaged != nullptr) &&
               ParseInParts(begin, end, decoding, collection, report,
                            damaged != nullptr ? release : nullptr, partsDamaged);
        if (partsDamaged && !read) {
            *damaged = true;
            return false;
        }
        if (!read) {
            SgfParser<char> parser(begin, end, decoding);
            if (release != nullptr) parser.ReleaseAsItGoes(*release);
            read = Parse(parser, collection, report);
        }
    } else {
        // Other sets may use ASCII bytes inside their characters: the
        // structure is found on the decoded text.
        std::u16string text;
        if (!AppendDecoded(text, bytes, charset)) {
            if (report != nullptr) {
                *report = ReadReport{};
                report->failure = ReadReport::Failure::NotSgf;
            }
            return false;
        }
        SgfParser<char16_t> parser(text.data(), text.data() + text.size(), Decoding::None);
        read = Parse(parser, collection, report);
    }
    if (read) collection.encoding = charset.name;
    return read;
}

bool ReadBytesFrom(GameCollection& collection, std::string_view bytes, ReadReport* report,
                   FileBuffer* release, bool* damaged) {
    const Charset detected = DetectCharset(bytes);
    if (!ReadBytesAsFrom(collection, bytes, detected, report, release, damaged)) return false;
    // The probe reads the first node after a "(": when a game that did not
    // parse comes first (kept as text before the first game read), the
    // first game read names the set instead, as a save writes it there.
    // (The parser then gave nothing back.)
    const GameTree& first = collection.games.front();
    if (!first.root || first.leadingText.find(u'(') == std::u16string::npos) return true;
    const auto named = FindCharset(Utf16ToAscii(first.root->GetValueView(PropertyId::CA)));
    if (!named || !KeepsAscii(*named) || SameCharset(named->name, detected.name)) return true;
    GameCollection again;
    if (ReadBytesAsFrom(again, bytes, *named, report, nullptr, nullptr))
        collection = std::move(again);
    return true;
}

}  // namespace

bool ReadBytesAs(GameCollection& collection, std::string_view bytes, const Charset& charset,
                 ReadReport* report) {
    return ReadBytesAsFrom(collection, bytes, charset, report, nullptr, nullptr);
}

bool ReadBytes(GameCollection& collection, std::string_view bytes, ReadReport* report) {
    return ReadBytesFrom(collection, bytes, report, nullptr, nullptr);
}

bool ReadFile(GameCollection& collection, const std::string& path, FileIdentity* identity,
              ReadReport* report, const Charset* charset) {
    // The file's pages go back as the parse passes them, so that a large
    // file and its tree are not held whole side by side.
    FileBuffer buffer;
    FileIdentity found;
    const auto readBuffer = [&] {
        buffer = FileBuffer{};
        errno = 0;
        const ReadStatus status = ReadRegularFile(path, buffer, &found);
        if (status == ReadStatus::Ok) return true;
        const int error = status == ReadStatus::Missing ? ENOENT : errno;
        if (report != nullptr) {
            *report = ReadReport{};
            report->failure = status == ReadStatus::NotRegular ? ReadReport::Failure::NotRegular
                                                               : ReadReport::Failure::CannotRead;
            if (error != 0) report->systemError = std::strerror(error);
        }
        return false;
    };
    if (!readBuffer()) return false;
    bool damaged = false;
    const auto parse = [&](bool* damagedFlag) {
        const std::string_view bytes = buffer.View();
        return charset != nullptr
                   ? ReadBytesAsFrom(collection, bytes, *charset, report, &buffer, damagedFlag)
                   : ReadBytesFrom(collection, bytes, report, &buffer, damagedFlag);
    };
    bool read = parse(&damaged);
    // A large file read in parts met something the one-pass parse must
    // place, after the parts gave their bytes back: the file is read again
    // (what it holds now, and its identity now) and parsed in one pass.
    if (!read && damaged) {
        if (!readBuffer()) return false;
        read = parse(nullptr);
    }
    if (!read) return false;
    collection.fileName = Utf8ToUtf16(path);
    if (identity) *identity = found;
    return true;
}

}  // namespace kalvano
