// Building, walking and freeing a 300-move game line, the shape of a typical
// record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/GameCollection.h"
#include "model/SgfPoint.h"

namespace kalvano {
namespace {

constexpr int kMoves = 300;

void BuildLine(GameCollection& collection) {
    collection.NewGame();
    GameNode* node = collection.Root();
    node->SetValue(PropertyId::SZ, u"19");
    for (int i = 0; i < kMoves; ++i) {
        node = node->AddChild();
        node->AddValue(i % 2 ? PropertyId::W : PropertyId::B, SgfPointText(i % 19, (i * 7) % 19));
    }
}

// NewGame frees the previous line, so each round is build plus free.
void BM_BuildLine300(benchmark::State& state) {
    GameCollection collection;
    for (auto _ : state) {
        BuildLine(collection);
        benchmark::DoNotOptimize(collection.Root());
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_BuildLine300);

// Single steps forward to the end and back to the root, then the jumps the
// navigation commands make.
void BM_WalkLine300(benchmark::State& state) {
    GameCollection collection;
    BuildLine(collection);
    for (auto _ : state) {
        collection.GoToRoot();
        while (collection.Forward()) {
        }
        while (collection.Back()) {
        }
        collection.GoToEnd();
        collection.GoToMove(150);
        benchmark::DoNotOptimize(collection.FindMoveOnPath(18, 18, StoneColor::Black));
        benchmark::DoNotOptimize(collection.IsModified());
        benchmark::DoNotOptimize(collection.IsOnMainLine());
    }
    state.SetItemsProcessed(state.iterations() * kMoves * 2);
}
BENCHMARK(BM_WalkLine300);

void BM_CloneLine300(benchmark::State& state) {
    GameCollection collection;
    BuildLine(collection);
    for (auto _ : state) {
        GameTree copy = collection.games[0].Clone();
        benchmark::DoNotOptimize(copy.root.get());
    }
    state.SetItemsProcessed(state.iterations() * kMoves);
}
BENCHMARK(BM_CloneLine300);

// Many variations of one node, as a file of thousands of alternatives
// gives the reader: each appended child must cost the same however many
// came before it (the fit below should be linear).
void BM_AppendVariations(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        NodeHandle root = NewGameNode();
        for (int i = 0; i < count; ++i) {
            root->AttachNewChild();
        }
        benchmark::DoNotOptimize(root->LastChild());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetComplexityN(count);
}
BENCHMARK(BM_AppendVariations)->RangeMultiplier(8)->Range(1 << 9, 1 << 18)->Complexity();

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
