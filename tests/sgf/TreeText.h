#pragma once

// Test helpers: a game tree drawn as compact text, and tree equality, both
// without recursion (real files hold lines of thousands of nodes).

#include <string>
#include <utility>
#include <vector>

#include "model/GameCollection.h"
#include "text/Text.h"

namespace kalvano::test {

// ";B[aa](;W[bb])(;W[cc])": a node is ";" and its properties; children go
// in parentheses when there are several, one after the other otherwise.
inline std::string TreeText(const GameNode& root) {
    std::string out;
    std::vector<std::pair<const GameNode*, bool>> pending{{&root, false}};
    while (!pending.empty()) {
        auto [node, close] = pending.back();
        pending.pop_back();
        if (close) {
            out += ')';
            continue;
        }
        const bool wrap = node->Parent() != nullptr && node->Parent()->ChildCount() > 1;
        if (wrap) {
            out += '(';
            pending.push_back({node, true});
        }
        out += ';';
        for (const NodeProperty& property : node->Properties()) {
            out += Utf16ToUtf8(property.name);
            for (std::u16string_view value : property.values) out += "[" + Utf16ToUtf8(value) + "]";
        }
        std::vector<const GameNode*> children;
        for (const GameNode* child = node->FirstChild(); child; child = child->NextSibling())
            children.push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, false});
    }
    return out;
}

// Every game's tree, "|" between games.
inline std::string CollectionText(const GameCollection& collection) {
    std::string out;
    for (const GameTree& game : collection.games) {
        if (!out.empty()) out += '|';
        out += TreeText(*game.root);
    }
    return out;
}

// Same shape, same properties (identifiers, ids and values), same
// selected children.
inline bool SameTree(const GameNode& a, const GameNode& b) {
    std::vector<std::pair<const GameNode*, const GameNode*>> pending{{&a, &b}};
    while (!pending.empty()) {
        auto [x, y] = pending.back();
        pending.pop_back();
        if (x->Properties().size() != y->Properties().size()) return false;
        for (size_t i = 0; i < x->Properties().size(); ++i) {
            const NodeProperty& p = x->Properties()[i];
            const NodeProperty& q = y->Properties()[i];
            if (p.name != q.name || p.id != q.id || p.values != q.values) return false;
        }
        if (x->HasMove() != y->HasMove()) return false;
        const GameNode* cx = x->FirstChild();
        const GameNode* cy = y->FirstChild();
        for (; cx && cy; cx = cx->NextSibling(), cy = cy->NextSibling()) {
            if ((x->SelectedChild() == cx) != (y->SelectedChild() == cy)) return false;
            pending.push_back({cx, cy});
        }
        if (cx || cy) return false;
    }
    return true;
}

inline bool SameGames(const GameCollection& a, const GameCollection& b) {
    if (a.games.size() != b.games.size() || a.trailingText != b.trailingText) return false;
    for (size_t i = 0; i < a.games.size(); ++i) {
        if (a.games[i].leadingText != b.games[i].leadingText) return false;
        if (!SameTree(*a.games[i].root, *b.games[i].root)) return false;
    }
    return true;
}

}  // namespace kalvano::test
