#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/GameCollection.h"
#include "model/PropertyCatalogue.h"
#include "sgf/AtomicFile.h"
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

    const PropertyDescriptor* Find(std::u16string_view name) const {
        // The reader only ever gives upper-case letters.
        if (name.size() == 1) return &entries_[Index(name[0] - u'A', -1)];
        if (name.size() == 2) return &entries_[Index(name[0] - u'A', name[1] - u'A')];
        return nullptr;
    }

private:
    static int Index(int first, int second) { return first * 27 + second + 1; }
    std::array<PropertyDescriptor, 26 * 27> entries_;
};

const DescriptorCache& Descriptors() {
    static const DescriptorCache cache;
    return cache;
}

// The grammar over a decoded text (char16_t) or, for the encoding probe,
// over the file's bytes: every character the grammar looks at is ASCII, and
// Windows-1251 maps each byte to one character and no non-ASCII byte to an
// ASCII character, so the probe finds on the bytes exactly what it would
// find on the Windows-1251 text.
template <typename Char>
class SgfParser {
public:
    SgfParser(const Char* begin, const Char* end) : begin_(begin), cursor_(begin), end_(end) {}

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
            std::unique_ptr<GameNode> root;
            if (!ParseGameTree(root)) continue;  // its text joins the next leading text
            GameTree& game = games.emplace_back(std::move(root));
            game.leadingText.assign(pendingStart, open);
            pendingStart = cursor_;
        }
        if (games.empty()) return false;
        // What follows the last game, failed games included, is kept: the
        // text from the end of that game to the end of the input.
        trailingText.assign(pendingStart, end_);
        return true;
    }

    // The encoding probe: the first node that can be read after a "(",
    // asked whether its first CA property's first value is exactly "UTF-8".
    bool ProbeUtf8() {
        while (true) {
            while (cursor_ != end_ && *cursor_ != '(') ++cursor_;
            if (cursor_ == end_) return false;
            ++cursor_;
            SkipSpace();
            if (cursor_ == end_) return false;
            if (*cursor_ != ';') continue;
            ++cursor_;
            probing_ = true;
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

    // Entered just after "(". Variations are kept on an explicit stack, so
    // nesting depth costs heap, not stack. On failure root holds whatever
    // was built (the caller frees it).
    bool ParseGameTree(std::unique_ptr<GameNode>& root) {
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
                    node = level.last->AttachChild(std::make_unique<GameNode>());
                } else if (level.parent != nullptr) {
                    node = level.parent->AttachChild(std::make_unique<GameNode>());
                } else {
                    root = std::make_unique<GameNode>();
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
        identifier_.clear();
        while (true) {
            SkipSpace();
            if (cursor_ == end_) return false;
            const Char c = *cursor_;
            if (c == '[') break;
            if (c < 'A' || c > 'Z') return false;
            identifier_ += static_cast<char16_t>(c);
            ++cursor_;
        }
        NodeProperty* property = nullptr;
        bool captureForProbe = false;
        if (probing_ && !caSeen_ && identifier_ == u"CA") {
            caSeen_ = true;
            captureForProbe = true;
        }
        while (true) {
            ++cursor_;  // past "["
            if (node != nullptr) {
                value_.clear();
                if (!ReadValue(&value_)) return false;
                if (property == nullptr) property = &AppendProperty(*node);
                property->values.emplace_back(value_);
            } else if (captureForProbe) {
                value_.clear();
                if (!ReadValue(&value_)) return false;
                caIsUtf8_ = value_ == u"UTF-8";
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

    NodeProperty& AppendProperty(GameNode& node) {
        if (const PropertyDescriptor* known = Descriptors().Find(identifier_)) return node.AppendProperty(*known);
        return node.AppendProperty(PropertyCatalogue::Describe(identifier_));
    }

    // Entered just after "["; stops on the closing "]". A backslash takes the
    // next character literally, whatever it is.
    bool ReadValue(std::u16string* out) {
        while (true) {
            const Char* run = cursor_;
            while (cursor_ != end_ && *cursor_ != ']' && *cursor_ != '\\') ++cursor_;
            if (out != nullptr) out->append(run, cursor_);
            if (cursor_ == end_) return false;
            if (*cursor_ == ']') return true;
            ++cursor_;  // the backslash
            if (cursor_ == end_) return false;
            if (out != nullptr) out->push_back(static_cast<char16_t>(*cursor_));
            ++cursor_;
        }
    }

    const Char* begin_;
    const Char* cursor_;
    const Char* end_;
    std::u16string identifier_;
    std::u16string value_;
    std::vector<Level> levels_;
    bool probing_ = false;
    bool caSeen_ = false;
    bool caIsUtf8_ = false;
};

}  // namespace

bool ReadText(GameCollection& collection, std::u16string_view text) {
    std::vector<GameTree> games;
    std::u16string trailing;
    SgfParser<char16_t> parser(text.data(), text.data() + text.size());
    if (!parser.ParseCollection(games, trailing)) return false;
    collection.ReplaceGames(std::move(games), std::move(trailing));
    return true;
}

bool ReadBytes(GameCollection& collection, std::string_view bytes) {
    const char* begin = bytes.data();
    const bool utf8 = SgfParser<char>(begin, begin + bytes.size()).ProbeUtf8();
    std::u16string text;
    text.reserve(bytes.size());
    if (utf8) {
        AppendUtf8ToUtf16(text, bytes);
    } else {
        AppendAnsiToUtf16(text, bytes);
    }
    if (!ReadText(collection, text)) return false;
    collection.ansiEncoding = !utf8;
    return true;
}

bool ReadFile(GameCollection& collection, const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    if (!ReadBytes(collection, bytes)) return false;
    collection.fileName = Utf8ToUtf16(path);
    return true;
}

}  // namespace kalvano
