// Legality test plus placement over random legal 19x19 games, the work a
// replay of a record or an engine game does per move.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/Board.h"

namespace kalvano {
namespace {

constexpr std::int32_t kSize = 19;
constexpr int kGames = 64;
constexpr int kMoveCap = 600;

// True when every on-board neighbour holds the colour: filling such a point
// only shortens a random game's life, so the generator leaves it.
bool IsOwnEye(const Board& board, std::int32_t row, std::int32_t col, StoneColor colour) {
    const std::int32_t dr[4] = {-1, 1, 0, 0};
    const std::int32_t dc[4] = {0, 0, -1, 1};
    for (int d = 0; d < 4; ++d) {
        const std::int32_t r = row + dr[d];
        const std::int32_t c = col + dc[d];
        if (board.IsOnBoard(r, c) && board.ColorAt(r, c) != colour) {
            return false;
        }
    }
    return true;
}

struct Move {
    Point point;
    StoneColor colour;
};

// Plays one random game to two passes or the move cap and returns its moves
// (passes left out). Each candidate costs one legality test.
std::vector<Move> RandomGame(Board& board, std::mt19937& random, std::int64_t* tests) {
    std::vector<Move> moves;
    board.Reset(kSize, 6.5f, 0);
    std::vector<std::int32_t> candidates;
    int passes = 0;
    StoneColor colour = StoneColor::Black;
    while (passes < 2 && static_cast<int>(moves.size()) < kMoveCap) {
        candidates.clear();
        for (std::int32_t i = 0; i < kSize * kSize; ++i) {
            if (board.stones[i] == 0) {
                candidates.push_back(i);
            }
        }
        bool played = false;
        while (!candidates.empty()) {
            const std::size_t pick = random() % candidates.size();
            const std::int32_t index = candidates[pick];
            candidates[pick] = candidates.back();
            candidates.pop_back();
            const std::int32_t row = index / kSize;
            const std::int32_t col = index % kSize;
            if (IsOwnEye(board, row, col, colour)) {
                continue;
            }
            ++*tests;
            if (board.IsLegal(row, col, colour, true)) {
                board.Play(row, col, colour);
                moves.push_back(Move{Point{row, col}, colour});
                played = true;
                break;
            }
        }
        passes = played ? 0 : passes + 1;
        if (!played) {
            board.sideToMove = Opposite(colour);
        }
        colour = Opposite(colour);
    }
    return moves;
}

struct GameSet {
    std::vector<std::vector<Move>> games;
    std::int64_t moves = 0;

    GameSet() {
        std::mt19937 random(20261222);
        Board board;
        std::int64_t tests = 0;
        for (int g = 0; g < kGames; ++g) {
            games.push_back(RandomGame(board, random, &tests));
            moves += static_cast<std::int64_t>(games.back().size());
        }
    }
};

const GameSet& Games() {
    static const GameSet set;
    return set;
}

// Replays the recorded games: every move is one IsLegal (ko test on) and one
// Play. The reset per game is included; it is 0.3% of the work.
void BM_IsLegalPlusPlay(benchmark::State& state) {
    const GameSet& set = Games();
    Board board;
    std::int64_t moves = 0;
    for (auto _ : state) {
        for (const auto& game : set.games) {
            board.Reset(kSize, 6.5f, 0);
            for (const Move& m : game) {
                if (board.IsLegal(m.point.row, m.point.col, m.colour, true)) {
                    board.Play(m.point.row, m.point.col, m.colour);
                }
            }
            benchmark::DoNotOptimize(board.capturedBlack);
        }
        moves += set.moves;
    }
    state.SetItemsProcessed(moves);
    state.counters["moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(set.moves) / kGames;
}
BENCHMARK(BM_IsLegalPlusPlay)->Unit(benchmark::kMillisecond);

// Whole random playouts: for every move the generator lists the empty
// points, draws from them, skips own eyes, and asks IsLegal until one is
// legal. Most of the time is the generator's, not the board's: the board's
// own cost per move is BM_IsLegalPlusPlay. Counts the playouts' moves and
// every legality test.
void BM_RandomPlayoutWithGenerator(benchmark::State& state) {
    std::mt19937 random(7);
    Board board;
    std::int64_t tests = 0;
    std::int64_t moves = 0;
    for (auto _ : state) {
        moves += static_cast<std::int64_t>(RandomGame(board, random, &tests).size());
    }
    state.counters["legality_tests/s"] =
        benchmark::Counter(static_cast<double>(tests), benchmark::Counter::kIsRate);
    state.counters["generated_moves/s"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RandomPlayoutWithGenerator)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
