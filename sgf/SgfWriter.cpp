#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "model/GameCollection.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "sgf/SgfFile.h"
#include "text/Charset.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Each piece of the file is converted on its own. ASCII, which most of a
// record is, is written straight into the buffer; a piece that holds more
// goes to the converters from its first non-ASCII character on (ASCII
// converts the same alone as in company, so this is the piece converted).
// The buffer grows with realloc, which moves large blocks by remapping
// instead of copying.
class ByteOutput {
  public:
    explicit ByteOutput(bool ansi) : ansi_(ansi) {}
    ~ByteOutput() { std::free(data_); }
    ByteOutput(const ByteOutput&) = delete;
    ByteOutput& operator=(const ByteOutput&) = delete;

    std::string Take() const { return std::string(data_ == nullptr ? "" : data_, size_); }

    void Ascii(std::string_view piece) {
        Reserve(piece.size());
        std::memcpy(data_ + size_, piece.data(), piece.size());
        size_ += piece.size();
    }

    void Text(std::u16string_view piece) {
        Reserve(piece.size());
        char* to = data_ + size_;
        size_t i = 0;
        for (; i < piece.size() && piece[i] < 0x80; ++i) to[i] = static_cast<char>(piece[i]);
        size_ += i;
        if (i < piece.size()) Convert(piece.substr(i));
    }

    // "[" value "]" with a backslash before each backslash and "]".
    void Value(std::u16string_view value) {
        Reserve(2 * value.size() + 2);
        char* to = data_ + size_;
        *to++ = '[';
        size_t i = 0;
        for (; i < value.size(); ++i) {
            const char16_t c = value[i];
            if (c >= 0x80) break;
            if (c == u']' || c == u'\\') *to++ = '\\';
            *to++ = static_cast<char>(c);
        }
        if (i == value.size()) {
            *to++ = ']';
            size_ = static_cast<size_t>(to - data_);
            return;
        }
        size_ = static_cast<size_t>(to - data_);
        escaped_.clear();
        for (; i < value.size(); ++i) {
            const char16_t c = value[i];
            if (c == u']' || c == u'\\') escaped_.push_back(u'\\');
            escaped_.push_back(c);
        }
        escaped_.push_back(u']');
        Convert(escaped_);
    }

    void PropertySeparator() {}

  private:
    void Reserve(size_t more) {
        if (size_ + more <= capacity_) return;
        size_t grown = capacity_ < 4096 ? 4096 : capacity_ * 2;
        if (grown < size_ + more) grown = size_ + more;
        char* moved = static_cast<char*>(std::realloc(data_, grown));
        if (moved == nullptr) throw std::bad_alloc();
        data_ = moved;
        capacity_ = grown;
    }

    void Convert(std::u16string_view rest) {
        converted_.clear();
        if (ansi_) {
            AppendUtf16ToAnsiEscaped(converted_, rest);
        } else {
            AppendUtf16ToUtf8Escaped(converted_, rest);
        }
        Ascii(converted_);
    }

    bool ansi_;
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    std::u16string escaped_;
    std::string converted_;
};

// The text layout: 16-bit, CR LF and four spaces between properties, and a
// bare LF inside a value printed as CR LF. With fileLayout, the file layout
// in 16-bit text instead (for the sets converted through iconv as a whole).
class TextOutput {
  public:
    explicit TextOutput(std::u16string& out, bool fileLayout = false)
        : out_(out), fileLayout_(fileLayout) {}

    void Ascii(std::string_view piece) { out_.append(piece.begin(), piece.end()); }
    void Text(std::u16string_view piece) { out_.append(piece); }

    void Value(std::u16string_view value) {
        out_.push_back(u'[');
        char16_t previous = 0;
        for (char16_t c : value) {
            if (c == u']' || c == u'\\') {
                out_.push_back(u'\\');
            } else if (c == u'\n' && previous != u'\r' && !fileLayout_) {
                out_.push_back(u'\r');
            }
            out_.push_back(c);
            previous = c;
        }
        out_.push_back(u']');
    }

    void PropertySeparator() {
        if (!fileLayout_) out_.append(u"\r\n    ");
    }

  private:
    std::u16string& out_;
    bool fileLayout_;
};

// A CA property naming the set, printed in place of the root's own (or
// after its FF, else GM, else first) when the set it names is not the one
// written; null to print the root as it is.
template <typename Output>
void PrintNode(Output& out, const GameNode& node, const std::u16string* charsetName = nullptr) {
    out.Ascii(";");
    bool first = true;
    const auto print = [&](std::u16string_view name, const auto& values) {
        if (!first) out.PropertySeparator();
        first = false;
        out.Text(name);
        for (std::u16string_view value : values) out.Value(value);
    };
    const std::u16string_view names[] = {u"CA"};
    const std::u16string* pending = charsetName;
    PropertyId anchor = PropertyId::Unknown;
    if (pending != nullptr) {
        if (node.FindProperty(PropertyId::CA) < 0)
            anchor = node.FindProperty(PropertyId::FF) >= 0   ? PropertyId::FF
                     : node.FindProperty(PropertyId::GM) >= 0 ? PropertyId::GM
                                                              : PropertyId::Unknown;
        if (node.FindProperty(PropertyId::CA) < 0 && anchor == PropertyId::Unknown) {
            const std::u16string_view value[] = {*pending};
            print(names[0], value);
            pending = nullptr;
        }
    }
    for (const NodeProperty& property : node.Properties()) {
        if (pending != nullptr && property.id == PropertyId::CA) {
            const std::u16string_view value[] = {*pending};
            print(property.name, value);
            pending = nullptr;
            continue;
        }
        print(property.name, property.values);
        if (pending != nullptr && property.id == anchor) {
            const std::u16string_view value[] = {*pending};
            print(names[0], value);
            pending = nullptr;
        }
    }
}

// Depth first without recursion: down the first children, then along the
// siblings, closing each parenthesised subtree on the way back up.
template <typename Output>
void PrintTree(Output& out, const GameNode& root, const std::u16string* charsetName) {
    // A node has siblings when it has a next one or is not the first; the
    // walk knows which by how it came there. Only such nodes print anything
    // on the way back up (their ")"), so the walk keeps them, the open
    // variations of the path, and climbs from one to the next rather than
    // through every node of a line.
    const GameNode* node = &root;
    bool first = true;
    std::vector<const GameNode*> open;
    while (true) {
        const GameNode* next = node->NextSibling();
        if (node == &root) {
            out.Ascii("(");
        } else if (next != nullptr || !first) {
            out.Ascii("\r\n(");
            open.push_back(node);
        } else {
            out.Ascii("\r\n");
        }
        PrintNode(out, *node, node == &root ? charsetName : nullptr);
        if (const GameNode* child = node->FirstChild()) {
            node = child;
            first = true;
            continue;
        }
        while (true) {
            if (open.empty()) {
                out.Ascii(")");
                return;
            }
            const GameNode* variation = open.back();
            open.pop_back();
            out.Ascii(")");
            if (const GameNode* after = variation->NextSibling()) {
                node = after;
                first = false;
                break;
            }
        }
    }
}

bool IsAscii(std::u16string_view text) {
    for (char16_t c : text)
        if (c >= 0x80) return false;
    return true;
}

// Does anything of the game (its leading text included) lie outside ASCII?
bool GameHasNonAscii(const GameTree& game) {
    if (!IsAscii(game.leadingText)) return true;
    std::vector<const GameNode*> pending;
    if (game.root) pending.push_back(game.root.get());
    while (!pending.empty()) {
        const GameNode* node = pending.back();
        pending.pop_back();
        for (const NodeProperty& property : node->Properties())
            for (std::u16string_view value : property.values)
                if (!IsAscii(value)) return true;
        for (const GameNode* child = node->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
    }
    return false;
}

// The CA text the game's root must be printed with, or null. The first
// game's root decides how a reader takes the whole file, so it names the set
// when anything in the file lies outside ASCII; the others when they do.
const std::u16string* CharsetToName(const GameCollection& collection, size_t index,
                                    const std::u16string& name) {
    const GameTree& game = collection.games[index];
    if (!game.root || collection.encoding.empty()) return nullptr;
    const std::u16string_view written = game.root->GetValueView(PropertyId::CA);
    if (game.root->FindProperty(PropertyId::CA) >= 0 &&
        SameCharset(Utf16ToAscii(written), collection.encoding))
        return nullptr;
    if (GameHasNonAscii(game)) return &name;
    if (index != 0) return nullptr;
    if (!IsAscii(collection.trailingText)) return &name;
    for (size_t other = 0; other < collection.games.size(); ++other) {
        // A game that did not parse is kept as text before the next one.
        if (!IsAscii(collection.games[other].leadingText)) return &name;
        if (other != 0 && GameHasNonAscii(collection.games[other])) return &name;
    }
    return nullptr;
}

template <typename Output>
void PrintCollection(Output& out, const GameCollection& collection, bool nameCharset) {
    const std::u16string name = AsciiToUtf16(collection.encoding);
    for (size_t i = 0; i < collection.games.size(); ++i) {
        const GameTree& game = collection.games[i];
        out.Text(game.leadingText);
        if (game.root)
            PrintTree(out, *game.root, nameCharset ? CharsetToName(collection, i, name) : nullptr);
    }
    out.Text(collection.trailingText);
}

}  // namespace

bool CanWriteLosslessly(const GameCollection& collection) {
    const auto charset = FindCharset(collection.encoding);
    if (!charset) return false;
    const auto fits = [&charset](std::u16string_view text) {
        return IsAscii(text) || FitsCharset(text, *charset);
    };
    if (!fits(collection.trailingText)) return false;
    std::vector<const GameNode*> pending;
    for (const GameTree& game : collection.games) {
        if (!fits(game.leadingText)) return false;
        if (game.root) pending.push_back(game.root.get());
        while (!pending.empty()) {
            const GameNode* node = pending.back();
            pending.pop_back();
            for (const NodeProperty& property : node->Properties()) {
                if (!fits(property.name)) return false;
                for (std::u16string_view value : property.values)
                    if (!fits(value)) return false;
            }
            for (const GameNode* child = node->FirstChild(); child; child = child->NextSibling())
                pending.push_back(child);
        }
    }
    return true;
}

std::string WriteBytes(const GameCollection& collection) {
    const bool ansi = IsAnsiCharset(collection.encoding);
    if (ansi || IsUtf8Charset(collection.encoding)) {
        ByteOutput out(ansi);
        PrintCollection(out, collection, true);
        return out.Take();
    }
    // Any other set is printed as 16-bit text and converted as a whole: a
    // set such as UTF-16 or ISO-2022-JP does not write ASCII as ASCII.
    std::u16string text;
    TextOutput out(text, true);
    PrintCollection(out, collection, true);
    // UTF-16 is found again by its mark: without one only zero bytes tell,
    // and a text of few ASCII characters has too few.
    // (iconv's "UTF-16" writes a mark of its own.)
    const bool utf16 = collection.encoding == "UTF-16LE" || collection.encoding == "UTF-16BE";
    if (utf16 && (text.empty() || text.front() != u'\uFEFF')) text.insert(text.begin(), u'\uFEFF');
    std::string bytes;
    const auto charset = FindCharset(collection.encoding);
    if (!charset || !AppendEncoded(bytes, text, *charset)) {
        if (bytes.empty()) AppendUtf16ToUtf8Escaped(bytes, text);
    }
    return bytes;
}

std::u16string WriteText(const GameCollection& collection) {
    std::u16string text;
    TextOutput out(text);
    PrintCollection(out, collection, false);
    return text;
}

std::u16string SaveQuestion(SaveCheck check, std::u16string_view path) {
    int id = 0;
    switch (check) {
        case SaveCheck::Safe:
            return {};
        case SaveCheck::Changed:
            id = text::kFileChangedQuestion;
            break;
        case SaveCheck::Replaced:
            id = text::kFileReplacedQuestion;
            break;
        case SaveCheck::NewLink:
            id = text::kFileNowLinkQuestion;
            break;
        case SaveCheck::ForeignLink:
            id = text::kForeignLinkQuestion;
            break;
    }
    std::u16string text(LoadString(id));
    const std::size_t lineBreak = text.find(u'\n');
    // The path between the finding and the question.
    text.insert(lineBreak == std::u16string::npos ? text.size() : lineBreak + 1,
                std::u16string(path) + u"\n");
    return text;
}

bool WriteFile(GameCollection& collection, const std::string& path, FileIdentity* written) {
    collection.fileName = Utf8ToUtf16(path);
    // The whole file is printed first and then put in place in one step, so
    // that a failure leaves the old file, and every modified flag, as it was.
    if (!ReplaceFile(path, WriteBytes(collection), {}, written)) return false;
    collection.SetModified(false);
    return true;
}

}  // namespace kalvano
