// How often the analyzer's verdict at the end of a counted game names the
// same winner as the game's RE: a figure for the record, not a test.

#include <cstdio>

#include "bench/analysis/BulkPositions.h"
#include "model/Board.h"

int main() {
    using namespace kalvano;
    struct Tally {
        int counted = 0;
        int same = 0;
        int draws = 0;
    };
    Tally all;
    Tally full;
    // One board reused for all games; the visited one is const, so its state is copied here before
    // scoring.
    Board scratch;
    bench::ForEachEndPosition(
        [&](const Board& board, const std::string& result, const std::string&) {
            const char winner = bench::CountedWinner(result);
            // Games without a counted winner are left out of both tallies, but the walk goes on.
            if (winner == 0) return true;
            scratch.Reset(board.size, board.komi, board.handicap);
            scratch.stones = board.stones;
            scratch.display = board.stones;
            scratch.capturedWhite = board.capturedWhite;
            scratch.capturedBlack = board.capturedBlack;
            const float score = scratch.Score(true, true);
            // A positive score is White's: 3.5 gives 'W', -3.5 gives 'B', and exactly 0 names
            // nobody.
            const char judged = score > 0 ? 'W' : score < 0 ? 'B' : 0;
            // A 19 x 19 game enters both tallies; other sizes put a null in the second place,
            // which is skipped.
            for (Tally* tally : {&all, board.size == 19 ? &full : nullptr}) {
                if (tally == nullptr) continue;
                ++tally->counted;
                if (judged == winner) ++tally->same;
                // A draw never counts as the same winner, since winner is 'B' or 'W' here.
                if (judged == 0) ++tally->draws;
            }
            return true;
        });
    // With no counted games the share prints as 0.0, avoiding a division by zero.
    auto print = [](const char* what, const Tally& tally) {
        std::printf("%s: %d of %d counted games get the RE winner (%.1f%%), %d judged a draw\n",
                    what, tally.same, tally.counted,
                    tally.counted ? 100.0 * tally.same / tally.counted : 0.0, tally.draws);
    };
    print("all sizes", all);
    print("19x19", full);
    return 0;
}
