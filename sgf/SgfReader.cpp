#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/GameCollection.h"
#include "model/PropertyCatalogue.h"
#include "sgf/SgfFile.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// The characters the grammar skips; form feed and the rest are text.
template <typename Char>
inline bool IsSgfSpace(Char c) {
    return c == 9 || c == 10 || c == 11 || c == 13 || c == 32;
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
        : cursor_(begin), end_(end), decoding_(decoding), descriptors_(Descriptors()) {}

    // The collection grammar. False when no game parsed; games and trailing
    // text are then left as they were.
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
            if (!ParseGameTree(root)) continue;  // its text joins the next leading text
            GameTree& game = games.emplace_back(std::move(root));
            Decode(pendingStart, open, game.leadingText);
            pendingStart = cursor_;
        }
        if (games.empty()) return false;
        // What follows the last game, failed games included, is kept: the
        // text from the end of that game to the end of the input.
        trailingText.clear();
        Decode(pendingStart, end_, trailingText);
        return true;
    }

    // The encoding probe: the first node that can be read after a "(",
    // asked whether its first CA property's first value is exactly "UTF-8".
    bool ProbeUtf8() {
        probing_ = true;
        while (true) {
            while (cursor_ != end_ && *cursor_ != '(') ++cursor_;
            if (cursor_ == end_) return false;
            ++cursor_;
            SkipSpace();
            if (cursor_ == end_) return false;
            if (*cursor_ != ';') continue;
            ++cursor_;
            caSeen_ = false;
            caIsUtf8_ = false;
            if (ReadNode(nullptr)) return caIsUtf8_;
        }
    }

  private:
    // One open game tree or variation.
    struct Level {
        GameNode* parent;  // the node the level's first node goes below; null for the game
        GameNode* last;    // the last node of the level's sequence; null before its first
    };

    void SkipSpace() {
        while (cursor_ != end_ && IsSgfSpace(*cursor_)) ++cursor_;
    }

    void Decode(const Char* begin, const Char* end, std::u16string& out) {
        if constexpr (sizeof(Char) == 1) {
            const std::string_view bytes(begin, static_cast<size_t>(end - begin));
            if (decoding_ == Decoding::Utf8) {
                AppendUtf8ToUtf16(out, bytes);
            } else {
                AppendAnsiToUtf16(out, bytes);
            }
        } else {
            out.append(begin, end);
        }
    }

    // Entered just after "(". Variations are kept on an explicit stack, so
    // nesting depth costs heap, not stack. On failure root holds whatever
    // was built (the caller frees it).
    bool ParseGameTree(NodeHandle& root) {
        std::vector<Level>& levels = levels_;
        levels.clear();
        levels.push_back({nullptr, nullptr});
        while (true) {
            SkipSpace();
            if (cursor_ == end_) return false;
            Level& level = levels.back();
            switch (*cursor_) {
                case ';': {
                    ++cursor_;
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
                        if (!storage_) storage_.emplace();
                        root = storage_->NewNode();
                        node = root.get();
                    }
                    level.last = node;
                    if (!ReadNode(node)) return false;
                    break;
                }
                case '(':
                    if (level.last == nullptr) return false;
                    ++cursor_;
                    levels.push_back({level.last, nullptr});
                    break;
                case ')':
                    if (level.last == nullptr) return false;
                    ++cursor_;
                    levels.pop_back();
                    if (levels.empty()) return true;
                    break;
                default:
                    ++cursor_;
                    return false;
            }
        }
    }

    // Entered just after ";". Node is null while probing.
    bool ReadNode(GameNode* node) {
        while (true) {
            SkipSpace();
            if (cursor_ == end_) return false;
            const Char c = *cursor_;
            if (c == '(' || c == ')' || c == ';') return true;
            if (c == '[' || c == ']') return false;
            if (!ReadProperty(node)) return false;
        }
    }

    bool ReadProperty(GameNode* node) {
        // Identifiers of one or two letters (nearly all) are looked up
        // without building a string.
        int length = 0;
        char16_t first = 0;
        char16_t second = 0;
        while (true) {
            SkipSpace();
            if (cursor_ == end_) return false;
            const Char c = *cursor_;
            if (c == '[') break;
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
        bool appended = false;
        bool captureForProbe = false;
        if (probing_ && !caSeen_ && length == 2 && first == u'C' && second == u'A') {
            caSeen_ = true;
            captureForProbe = true;
        }
        while (true) {
            ++cursor_;  // past "["
            if (node != nullptr) {
                if (!appended) {
                    AppendProperty(*node, length, first, second);
                    appended = true;
                }
                value_.clear();
                if (!ReadValue(&value_)) return false;
                node->AppendValue(value_);
            } else if (captureForProbe) {
                std::u16string value;
                if (!ReadValue(&value)) return false;
                caIsUtf8_ = value == u"UTF-8";
                captureForProbe = false;
            } else if (!ReadValue(nullptr)) {
                return false;
            }
            ++cursor_;  // past "]"
            SkipSpace();
            if (cursor_ == end_) return false;
            if (*cursor_ != '[') return true;
        }
    }

    void AppendProperty(GameNode& node, int length, char16_t first, char16_t second) {
        if (length == 1) return node.AppendProperty(descriptors_.Find(first));
        if (length == 2) return node.AppendProperty(descriptors_.Find(first, second));
        node.AppendProperty(PropertyCatalogue::Describe(identifier_));
    }

    // Entered just after "["; stops on the closing "]". A backslash is
    // dropped and the character after it taken literally, whatever it is:
    // it starts the next run of text, unexamined.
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
            run = cursor_;
            ++cursor_;
        }
    }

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
    bool caIsUtf8_ = false;
};

}  // namespace

bool ReadText(GameCollection& collection, std::u16string_view text) {
    std::vector<GameTree> games;
    std::u16string trailing;
    SgfParser<char16_t> parser(text.data(), text.data() + text.size(), Decoding::None);
    if (!parser.ParseCollection(games, trailing)) return false;
    collection.ReplaceGames(std::move(games), std::move(trailing));
    return true;
}

bool ReadBytes(GameCollection& collection, std::string_view bytes) {
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const bool utf8 = SgfParser<char>(begin, end, Decoding::Ansi).ProbeUtf8();
    std::vector<GameTree> games;
    std::u16string trailing;
    SgfParser<char> parser(begin, end, utf8 ? Decoding::Utf8 : Decoding::Ansi);
    if (!parser.ParseCollection(games, trailing)) return false;
    collection.ReplaceGames(std::move(games), std::move(trailing));
    collection.ansiEncoding = !utf8;
    return true;
}

bool ReadFile(GameCollection& collection, const std::string& path, FileIdentity* identity) {
    std::string bytes;
    FileIdentity found;
    if (ReadRegularFile(path, bytes, std::numeric_limits<std::size_t>::max(), &found) !=
        ReadStatus::Ok)
        return false;
    if (!ReadBytes(collection, bytes)) return false;
    collection.fileName = Utf8ToUtf16(path);
    if (identity) *identity = found;
    return true;
}

}  // namespace kalvano
