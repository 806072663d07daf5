#pragma once

// Shared helpers of the document tests: games written as SGF-like text, and
// the board's grids printed as text. The real SGF reader lives above the
// model, so this builds trees with the tree's own building operations; it
// knows only what the fixtures use ("(;", properties with [values], "\]"
// escapes, variations in parentheses).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/GameDocument.h"
#include "text/Text.h"

namespace kalvano::testing {

// Replaces the document's games by the one game written in sgf and adopts
// it (as after reading a file). The cursor ends at the root.
inline void LoadGame(GameDocument& doc, std::string_view sgf) {
    NodeHandle root;
    GameNode* node = nullptr;
    std::vector<GameNode*> stack;
    std::size_t i = 0;
    while (i < sgf.size()) {
        const char c = sgf[i];
        if (c == '(') {
            stack.push_back(node);
            ++i;
        } else if (c == ')') {
            ASSERT_FALSE(stack.empty()) << "unbalanced ) at " << i;
            node = stack.back();
            stack.pop_back();
            ++i;
        } else if (c == ';') {
            if (!root) {
                root = NewGameNode();
                node = root.get();
            } else {
                ASSERT_NE(node, nullptr);
                node = node->AttachNewChild();
            }
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            std::size_t end = i;
            while (end < sgf.size() && sgf[end] >= 'A' && sgf[end] <= 'Z') {
                ++end;
            }
            const std::u16string name = AsciiToUtf16(sgf.substr(i, end - i));
            node->AppendProperty(PropertyCatalogue::Describe(name));
            i = end;
            while (i < sgf.size() && sgf[i] == '[') {
                std::string value;
                ++i;
                while (i < sgf.size() && sgf[i] != ']') {
                    if (sgf[i] == '\\' && i + 1 < sgf.size()) {
                        ++i;
                    }
                    value += sgf[i++];
                }
                ++i;
                node->AppendValue(Utf8ToUtf16(value));
            }
        } else {
            ++i;  // white space between the parts
        }
    }
    ASSERT_TRUE(root);
    std::vector<GameTree> games;
    games.emplace_back(std::move(root));
    doc.collection.ReplaceGames(std::move(games), u"");
    ASSERT_TRUE(doc.AdoptCurrentGame(true));
}

// The stones as rows of X (black), O (white) and . (empty).
inline std::string Stones(const Board& board) {
    std::string text;
    for (int row = 0; row < board.size; ++row) {
        if (row > 0) {
            text += '\n';
        }
        for (int col = 0; col < board.size; ++col) {
            const int code = board.stones[static_cast<std::size_t>(board.Index(row, col))];
            text += code == 2 ? 'X' : code == 1 ? 'O' : '.';
        }
    }
    return text;
}

// The display grid: X O . for stones and empty points, b and w for black
// and white territory, x and o for dead black and dead white stones.
inline std::string Display(const Board& board) {
    static constexpr char kCodes[] = ".OXwbxo";
    std::string text;
    for (int row = 0; row < board.size; ++row) {
        if (row > 0) {
            text += '\n';
        }
        for (int col = 0; col < board.size; ++col) {
            const int code = board.display[static_cast<std::size_t>(board.Index(row, col))];
            text += code >= 0 && code <= 6 ? kCodes[code] : '?';
        }
    }
    return text;
}

inline std::int32_t MarkupAt(const Board& board, int row, int col) {
    return board.markup[static_cast<std::size_t>(board.Index(row, col))];
}

// A node's properties as SGF text, in their order: B[cc]MA[dd][ee].
inline std::string NodeText(const GameNode& node) {
    std::string text;
    for (const NodeProperty& property : node.Properties()) {
        text += Utf16ToUtf8(property.name);
        for (std::u16string_view value : property.values) {
            text += '[' + Utf16ToUtf8(value) + ']';
        }
    }
    return text;
}

inline int ChildCount(const GameNode& node) {
    return node.ChildCount();
}

}  // namespace kalvano::testing
