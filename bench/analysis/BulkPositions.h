#pragma once

// End positions of the real games under data/sgf/bulk: the main line of
// every game replayed to its end, with the game's RE.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Board.h"

namespace kalvano::bench {

struct EndPosition {
    std::string file;
    std::int32_t size = 0;
    std::vector<std::int32_t> stones;
    std::string result;  // RE, ASCII
};

// Calls visit with the board at the end of each game's main line (and its
// RE and file) for every file of the bulk folders; stops when visit returns
// false. The collections (concatenations of the same games) are skipped.
void ForEachEndPosition(const std::function<bool(const Board& board, const std::string& result,
                                                 const std::string& file)>& visit);

// The winner an RE names when the game was counted: 'B' or 'W' for
// "B+3.5"-like results, 0 for resignations, time, forfeits and the rest.
char CountedWinner(const std::string& result);

}  // namespace kalvano::bench
