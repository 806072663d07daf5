#include <string>
#include <string_view>

#include "model/GameCollection.h"
#include "sgf/AtomicFile.h"
#include "sgf/SgfFile.h"
#include "text/Text.h"

namespace kalvano {
namespace {

// Each piece of the file is converted on its own. ASCII, which most of a
// record is, goes straight through; the rest is left to the converters.
class ByteOutput {
public:
    ByteOutput(std::string& out, bool ansi) : out_(out), ansi_(ansi) {}

    void Ascii(std::string_view piece) { out_.append(piece); }

    void Text(std::u16string_view piece) {
        size_t ascii = 0;
        const size_t size = piece.size();
        const size_t start = out_.size();
        out_.resize(start + size);
        char* to = out_.data() + start;
        while (ascii < size && piece[ascii] < 0x80) {
            to[ascii] = static_cast<char>(piece[ascii]);
            ++ascii;
        }
        out_.resize(start + ascii);
        if (ascii == size) return;
        if (ansi_) {
            AppendUtf16ToAnsi(out_, piece.substr(ascii));
        } else {
            AppendUtf16ToUtf8(out_, piece.substr(ascii));
        }
    }

    // "[" value "]" with a backslash before each backslash and "]".
    void Value(std::u16string_view value, bool /*textLayout*/) {
        if (value.find_first_of(u"]\\") == std::u16string_view::npos) {
            out_.push_back('[');
            Text(value);
            out_.push_back(']');
            return;
        }
        escaped_.assign(1, u'[');
        for (char16_t c : value) {
            if (c == u']' || c == u'\\') escaped_.push_back(u'\\');
            escaped_.push_back(c);
        }
        escaped_.push_back(u']');
        Text(escaped_);
    }

    void PropertySeparator() {}

private:
    std::string& out_;
    bool ansi_;
    std::u16string escaped_;
};

// The text layout: 16-bit, CR LF and four spaces between properties, and a
// bare LF inside a value printed as CR LF.
class TextOutput {
public:
    explicit TextOutput(std::u16string& out) : out_(out) {}

    void Ascii(std::string_view piece) { out_.append(piece.begin(), piece.end()); }
    void Text(std::u16string_view piece) { out_.append(piece); }

    void Value(std::u16string_view value, bool) {
        out_.push_back(u'[');
        char16_t previous = 0;
        for (char16_t c : value) {
            if (c == u']' || c == u'\\') {
                out_.push_back(u'\\');
            } else if (c == u'\n' && previous != u'\r') {
                out_.push_back(u'\r');
            }
            out_.push_back(c);
            previous = c;
        }
        out_.push_back(u']');
    }

    void PropertySeparator() { out_.append(u"\r\n    "); }

private:
    std::u16string& out_;
};

template <typename Output>
void PrintNode(Output& out, const GameNode& node) {
    out.Ascii(";");
    bool first = true;
    for (const NodeProperty& property : node.Properties()) {
        if (!first) out.PropertySeparator();
        first = false;
        out.Text(property.name);
        for (const std::u16string& value : property.values) out.Value(value, false);
    }
}

// Depth first without recursion: down the first children, then along the
// siblings, closing each parenthesised subtree on the way back up.
template <typename Output>
void PrintTree(Output& out, const GameNode& root) {
    const GameNode* node = &root;
    while (true) {
        if (node == &root) {
            out.Ascii("(");
        } else if (node->HasSiblings()) {
            out.Ascii("\r\n(");
        } else {
            out.Ascii("\r\n");
        }
        PrintNode(out, *node);
        if (node->FirstChild() != nullptr) {
            node = node->FirstChild();
            continue;
        }
        while (true) {
            if (node == &root) {
                out.Ascii(")");
                return;
            }
            if (node->HasSiblings()) out.Ascii(")");
            if (node->NextSibling() != nullptr) {
                node = node->NextSibling();
                break;
            }
            node = node->Parent();
        }
    }
}

template <typename Output>
void PrintCollection(Output& out, const GameCollection& collection) {
    for (const GameTree& game : collection.games) {
        out.Text(game.leadingText);
        if (game.root) PrintTree(out, *game.root);
    }
    out.Text(collection.trailingText);
}

}  // namespace

std::string WriteBytes(const GameCollection& collection) {
    std::string bytes;
    ByteOutput out(bytes, collection.ansiEncoding);
    PrintCollection(out, collection);
    return bytes;
}

std::u16string WriteText(const GameCollection& collection) {
    std::u16string text;
    TextOutput out(text);
    PrintCollection(out, collection);
    return text;
}

bool WriteFile(GameCollection& collection, const std::string& path) {
    collection.fileName = Utf8ToUtf16(path);
    // The whole file is printed first and then put in place in one step, so
    // that a failure leaves the old file, and every modified flag, as it was.
    if (!ReplaceFileContents(path, WriteBytes(collection))) return false;
    collection.SetModified(false);
    return true;
}

}  // namespace kalvano
