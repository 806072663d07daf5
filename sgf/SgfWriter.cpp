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
            AppendUtf16ToAnsi(converted_, rest);
        } else {
            AppendUtf16ToUtf8(converted_, rest);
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
// bare LF inside a value printed as CR LF.
class TextOutput {
  public:
    explicit TextOutput(std::u16string& out) : out_(out) {}

    void Ascii(std::string_view piece) { out_.append(piece.begin(), piece.end()); }
    void Text(std::u16string_view piece) { out_.append(piece); }

    void Value(std::u16string_view value) {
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
        for (std::u16string_view value : property.values) out.Value(value);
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

bool HasLoneSurrogate(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CanWriteLosslessly(const GameCollection& collection) {
    const auto fits = [&collection](std::u16string_view text) {
        return collection.ansiEncoding ? FitsAnsi(text) : !HasLoneSurrogate(text);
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
    ByteOutput out(collection.ansiEncoding);
    PrintCollection(out, collection);
    return out.Take();
}

std::u16string WriteText(const GameCollection& collection) {
    std::u16string text;
    TextOutput out(text);
    PrintCollection(out, collection);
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
