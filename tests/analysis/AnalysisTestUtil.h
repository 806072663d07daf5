#pragma once

// Positions drawn as text for the analysis tests: rows separated by '\n',
// 'X' black, 'O' white, '.' empty.

#include <cstdint>
#include <string>
#include <vector>

namespace kalvano::test {

struct DrawnBoard {
    int size = 0;
    std::vector<std::int32_t> stones;
    std::vector<std::int32_t> display;
    std::vector<std::int32_t> markup;
};

inline DrawnBoard Parse(const std::string& drawing) {
    DrawnBoard board;
    std::vector<std::string> rows(1);
    for (char ch : drawing) {
        if (ch == '\n')
            rows.emplace_back();
        else if (ch != ' ')
            rows.back().push_back(ch);
    }
    board.size = static_cast<int>(rows.size());
    for (const std::string& row : rows)
        for (char ch : row) board.stones.push_back(ch == 'X' ? 2 : ch == 'O' ? 1 : 0);
    board.stones.resize(static_cast<std::size_t>(board.size * board.size), 0);
    board.display = board.stones;
    board.markup.assign(board.stones.size(), 0);
    return board;
}

// A display grid drawn in the letters Show prints (. X O x o + -): the
// stones follow from it (x is a black stone, o a white one, + and - empty).
inline DrawnBoard ParseDisplay(const std::string& drawing) {
    DrawnBoard board = Parse(drawing);
    std::size_t i = 0;
    for (char ch : drawing) {
        if (ch == '\n' || ch == ' ') continue;
        const std::string letters = ".OX-+xo";
        const std::size_t code = letters.find(ch);
        const std::int32_t value = code == std::string::npos ? 0 : static_cast<std::int32_t>(code);
        board.display[i] = value;
        board.stones[i] = value == 1 || value == 6 ? 1 : value == 2 || value == 5 ? 2 : 0;
        ++i;
    }
    return board;
}

// The display grid in the letters kalvano-tool prints: . X O x o + - for
// the counting codes, a..h for the shading codes 9..16, ? for anything else.
inline std::string Show(const DrawnBoard& board) {
    std::string text;
    for (int row = 0; row < board.size; ++row) {
        if (row > 0) text.push_back('\n');
        for (int col = 0; col < board.size; ++col) {
            const std::int32_t code =
                board.display[static_cast<std::size_t>(col + row * board.size)];
            const char* letters = ".OX-+xo";
            if (code >= 0 && code <= 6)
                text.push_back(letters[code]);
            else if (code >= 9 && code <= 16)
                text.push_back(static_cast<char>('a' + code - 9));
            else
                text.push_back('?');
        }
    }
    return text;
}

}  // namespace kalvano::test
