// Estimate and the territory map on end positions of real 19 x 19 games
// that were counted (the positions counting mode sees).
//
// BM_Estimate and BM_TerritoryMap time every call on its own. One iteration
// is a sweep over all positions in turn (a new position each call, as in
// play); per position the median over the sweeps is its time, and the
// counters give the median, the 90th percentile and the maximum of these
// times over the positions, in microseconds; the label names the slowest
// position. The time per iteration is that of a whole sweep.
//
// BM_EstimateSlowest times Estimate on the position with the highest median
// time of a profile taken beforehand (the same sweeps; ties go to the
// earlier file), named in the label, with its profiled median as a counter.
// An untimed call on another position comes before each timed one (the CPU
// column counts both).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "analysis/PositionAnalyzer.h"
#include "analysis/TerritoryMap.h"
#include "bench/analysis/BulkPositions.h"

namespace kalvano::bench {
namespace {

constexpr int kSweeps = 21;

const std::vector<EndPosition>& Positions() {
    static const std::vector<EndPosition> positions = [] {
        std::vector<EndPosition> found;
        ForEachEndPosition(
            [&found](const Board& board, const std::string& result, const std::string& file) {
                if (board.size == 19 && CountedWinner(result) != 0)
                    found.push_back({file, board.size, board.stones, result});
                return found.size() < 400;
            });
        std::fprintf(stderr, "%zu counted 19x19 end positions\n", found.size());
        return found;
    }();
    return positions;
}

std::string FileName(const EndPosition& position) {
    return position.file.substr(position.file.rfind('/') + 1);
}

// Per position, its times of the sweeps so far, in microseconds.
using Samples = std::vector<std::vector<double>>;

// Runs the analysis (PositionAnalyzer::Estimate or TerritoryMap::Run) once
// on every position in turn, timing each call.
template <typename Analysis, auto Entry>
void Sweep(Analysis& analysis, const std::vector<EndPosition>& positions, Samples& samples) {
    static std::vector<std::int32_t> display(19 * 19);
    static std::vector<std::int32_t> markup(19 * 19);
    samples.resize(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const EndPosition& position = positions[i];
        const auto start = std::chrono::steady_clock::now();
        (analysis.*Entry)(position.size, position.stones.data(), display.data(), markup.data());
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
        const auto end = std::chrono::steady_clock::now();
        samples[i].push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The median time of each position.
std::vector<double> PositionTimes(const Samples& samples) {
    std::vector<double> times;
    times.reserve(samples.size());
    for (const std::vector<double>& own : samples) times.push_back(Median(own));
    return times;
}

// The position with the highest time; the first of equal ones.
std::size_t Slowest(const std::vector<double>& times) {
    return static_cast<std::size_t>(std::max_element(times.begin(), times.end()) - times.begin());
}

template <typename Analysis, auto Entry>
void RunOverPositions(benchmark::State& state) {
    const auto& positions = Positions();
    if (positions.empty()) {
        state.SkipWithError("no positions found under KALVANO_SHARED_DIR");
        return;
    }
    Analysis analysis;
    Samples samples;
    for (auto _ : state) Sweep<Analysis, Entry>(analysis, positions, samples);

    const std::vector<double> times = PositionTimes(samples);
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    // The 90th percentile by nearest rank.
    const std::size_t p90 = (sorted.size() * 9 + 9) / 10 - 1;
    state.counters["median_us"] = Median(sorted);
    state.counters["p90_us"] = sorted[p90];
    state.counters["max_us"] = sorted.back();
    state.counters["positions"] = static_cast<double>(positions.size());
    state.SetLabel("slowest " + FileName(positions[Slowest(times)]));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size()));
}

void BM_Estimate(benchmark::State& state) {
    RunOverPositions<PositionAnalyzer, &PositionAnalyzer::Estimate>(state);
}

void BM_TerritoryMap(benchmark::State& state) {
    RunOverPositions<TerritoryMap, &TerritoryMap::Run>(state);
}

// The slowest single position, so that the median over positions hides no
// outlier.
void BM_EstimateSlowest(benchmark::State& state) {
    const auto& positions = Positions();
    if (positions.empty()) {
        state.SkipWithError("no positions found under KALVANO_SHARED_DIR");
        return;
    }
    PositionAnalyzer analyzer;
    static const std::vector<double> profile = [&] {
        Samples samples;
        for (int sweep = 0; sweep < kSweeps; ++sweep)
            Sweep<PositionAnalyzer, &PositionAnalyzer::Estimate>(analyzer, positions, samples);
        return PositionTimes(samples);
    }();
    const std::size_t slowest = Slowest(profile);
    const EndPosition& position = positions[slowest];
    std::vector<std::int32_t> display(19 * 19);
    std::vector<std::int32_t> markup(19 * 19);
    std::size_t other = 0;
    for (auto _ : state) {
        // Another position first, untimed, so that each timed call meets a
        // new position as in the sweeps.
        other = (other + 1) % positions.size();
        if (other == slowest) other = (other + 1) % positions.size();
        analyzer.Estimate(19, positions[other].stones.data(), display.data(), markup.data());
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        analyzer.Estimate(19, position.stones.data(), display.data(), markup.data());
        benchmark::DoNotOptimize(display.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["profiled_us"] = profile[slowest];
    state.SetLabel(FileName(position));
}

BENCHMARK(BM_Estimate)->Iterations(kSweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerritoryMap)->Iterations(kSweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EstimateSlowest)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalvano::bench

BENCHMARK_MAIN();
