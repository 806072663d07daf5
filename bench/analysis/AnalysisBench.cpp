// Estimate and the territory map on end positions of real 19 x 19 games
// that were counted (the positions counting mode sees).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "analysis/PositionAnalyzer.h"
#include "analysis/TerritoryMap.h"
#include "bench/analysis/BulkPositions.h"

namespace kalvano::bench {
namespace {

// The list is built on the first call and kept until the program ends, so all the benchmarks here
// share one walk over the game files and see the same positions in the same order.
const std::vector<EndPosition>& Positions()
{
    static const std::vector<EndPosition> positions = [] {
        std::vector<EndPosition> found;
        ForEachEndPosition([&found](const Board& board, const std::string& result, const std::string& file) {
            if (board.size == 19 && CountedWinner(result) != 0)
                found.push_back({file, board.size, board.stones, result});
            // False ends the walk. Once the 400th match is stored the size is 400, so no further
            // game is visited; a game that does not match leaves the size as it was and the walk
            // goes on.
            return found.size() < 400;
        });
        std::fprintf(stderr, "%zu counted 19x19 end positions\n", found.size());
        return found;
    }();
    return positions;
}

// Runs one of the analyses over the real end positions in turn; Analysis is
// PositionAnalyzer (Estimate) or TerritoryMap (Run).
template <typename Analysis, auto Entry>
void RunOverPositions(benchmark::State& state)
{
    const auto& positions = Positions();
    if (positions.empty()) {
        state.SkipWithError("no positions found under KALVANO_SHARED_DIR");
        return;
    }
    // 361 cells are enough for every call, because Positions() keeps nothing but 19 x 19 boards.
    std::vector<std::int32_t> display(19 * 19);
    std::vector<std::int32_t> markup(19 * 19);
    Analysis analysis;
    std::size_t next = 0;
    // One iteration is one call on one position. The index runs on across iterations and wraps
    // (with 400 positions, 399 is followed by 0), so a run of fewer iterations than positions
    // covers just the first ones.
    for (auto _ : state) {
        const EndPosition& position = positions[next];
        next = (next + 1) % positions.size();
        (analysis.*Entry)(position.size, position.stones.data(), display.data(), markup.data());
        benchmark::DoNotOptimize(display.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Estimate(benchmark::State& state) { RunOverPositions<PositionAnalyzer, &PositionAnalyzer::Estimate>(state); }

void BM_TerritoryMap(benchmark::State& state) { RunOverPositions<TerritoryMap, &TerritoryMap::Run>(state); }

// The slowest single position, so that the median over positions hides no
// outlier.
void BM_EstimateSlowest(benchmark::State& state)
{
    const auto& positions = Positions();
    if (positions.empty()) {
        state.SkipWithError("no positions found under KALVANO_SHARED_DIR");
        return;
    }
    // Static, because the library may call this function several times while it settles the
    // iteration count; the profile is then taken once and every call times the same position.
    static const std::size_t slowest = [&positions] {
        std::vector<std::int32_t> display(19 * 19);
        std::vector<std::int32_t> markup(19 * 19);
        PositionAnalyzer analyzer;
        std::size_t worst = 0;
        double worstTime = 0;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            // The 20 calls are timed as one sum, which lessens the weight of clock jitter. The
            // sums are only compared with each other, so no division is needed.
            for (int k = 0; k < 20; ++k)
                analyzer.Estimate(19, positions[i].stones.data(), display.data(), markup.data());
            const double time = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            // The strict comparison keeps the earlier position when two sums are equal.
            if (time > worstTime) {
                worstTime = time;
                worst = i;
            }
        }
        return worst;
    }();
    std::vector<std::int32_t> display(19 * 19);
    std::vector<std::int32_t> markup(19 * 19);
    PositionAnalyzer analyzer;
    for (auto _ : state) {
        analyzer.Estimate(19, positions[slowest].stones.data(), display.data(), markup.data());
        benchmark::DoNotOptimize(display.data());
    }
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    state.SetLabel(positions[slowest].file.substr(positions[slowest].file.rfind('/') + 1));
}

BENCHMARK(BM_Estimate)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TerritoryMap)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EstimateSlowest);

}  // namespace
}  // namespace kalvano::bench

BENCHMARK_MAIN();
