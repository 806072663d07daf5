/*
 * Builds scenes with square display and markup grids, blank or filled from rows of text, leaving
 * the other fields at their defaults.
 */
#include "game/BoardScene.h"

namespace kalvano {

BoardScene BoardScene::Empty(int n) {
    BoardScene scene;
    scene.size = n;
    scene.display.assign(static_cast<std::size_t>(n) * n, 0);
    scene.markup.assign(static_cast<std::size_t>(n) * n, 0);
    return scene;
}

BoardScene BoardScene::FromRows(const std::vector<std::string>& rows) {
    // The number of rows sets the board size: a shorter row leaves its remaining points at 0, and
    // characters beyond that width are ignored.
    BoardScene scene = Empty(static_cast<int>(rows.size()));
    for (int row = 0; row < scene.size; ++row) {
        for (int col = 0; col < scene.size && col < static_cast<int>(rows[row].size()); ++col) {
            char c = rows[row][col];
            std::int32_t code = 0;
            if (c == 'X')
                code = 2;
            else if (c == 'O')
                code = 1;
            else if (c >= '3' && c <= '6')
                code = c - '0';
            else if (c >= 'a' && c <= 'h')
                code = 9 + (c - 'a');
            // 'c' gives 9 + 2 = 11; a character without a code gives 0.
            scene.DisplayAt(row, col) = code;
        }
    }
    return scene;
}

}  // namespace kalvano
