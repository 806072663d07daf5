// Rebuilding the position from the root: what every navigation but a single
// step forward costs. Targets: 0.2 ms at the end of a 300-move commented
// game, 1 ms for going to the end of a 1,000-move line.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "model/GameDocument.h"

namespace kalvano {
namespace {

// Plays `moves` random legal moves on 19 x 19 (with captures, as random play
// has plenty), each node with a comment and every tenth with marks, the way
// an annotated record looks. A side with no legal move found passes.
void BuildGame(GameDocument& doc, int moves, bool commented) {
    doc.NewGame(19, 6.5f, 0, 0, 0, 0, 1);
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(0, 18);
    for (int move = 0; move < moves; ++move) {
        const StoneColor colour = doc.board.sideToMove;
        int row = -1;
        int col = -1;
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int r = coordinate(random);
            const int c = coordinate(random);
            if (doc.board.IsLegal(r, c, colour, true)) {
                row = r;
                col = c;
                break;
            }
        }
        doc.PlayMove(row, col, colour, false);
        if (commented) {
            doc.SetComment(u"Move " + std::u16string(1, static_cast<char16_t>(u'0' + move % 10)) +
                           u": a quiet move that keeps the balance; the alternative at the marked "
                           u"point was considered too.");
            if (move % 10 == 0) {
                doc.collection.Current()->AddValue(PropertyId::TR, u"dd");
                doc.collection.Current()->AddValue(PropertyId::LB, u"pp:A");
            }
        }
    }
}

void ReplayCommentedGame(benchmark::State& state) {
    GameDocument doc;
    BuildGame(doc, 300, true);
    for (auto _ : state) {
        doc.ReplayToCurrent();
        benchmark::DoNotOptimize(doc.board.stones.data());
    }
    state.counters["captured"] = doc.board.capturedBlack + doc.board.capturedWhite;
}
BENCHMARK(ReplayCommentedGame)->Unit(benchmark::kMicrosecond);

void GoToEndOfLongLine(benchmark::State& state) {
    GameDocument doc;
    BuildGame(doc, 1000, false);
    for (auto _ : state) {
        doc.collection.GoToRoot();
        doc.GoToEnd();
        benchmark::DoNotOptimize(doc.board.stones.data());
    }
    state.counters["moves"] = doc.MoveNumber();
}
BENCHMARK(GoToEndOfLongLine)->Unit(benchmark::kMicrosecond);

// Single steps forward, one node at a time, over the same line: the
// navigation that does not rebuild.
void StepThroughLongLine(benchmark::State& state) {
    GameDocument doc;
    BuildGame(doc, 1000, false);
    for (auto _ : state) {
        doc.GoToStart();
        while (doc.Forward()) {
        }
        benchmark::DoNotOptimize(doc.board.stones.data());
    }
}
BENCHMARK(StepThroughLongLine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
