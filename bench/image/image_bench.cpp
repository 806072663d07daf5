// Picture loading and the per-layout rebuild of the board view's pictures,
// and the blend of one stone into the 16-bit surface that every paint does
// once per stone.

#include <benchmark/benchmark.h>

#include "image/SkinImages.h"

namespace kalvano {
namespace {

constexpr std::uint32_t kHosi = 0x00000000;
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0x0000FFFF;

// Decoding every board-view picture (window creation).
void BM_LoadAllPictures(benchmark::State& state) {
    for (auto _ : state) {
        SkinImages skin;
        skin.Load(kHosi, kWhite, kBlack);
        benchmark::DoNotOptimize(skin.blackStone.pixels32.get());
    }
}
BENCHMARK(BM_LoadAllPictures)->Unit(benchmark::kMillisecond);

// One layout: the 478 × 618 surface and the shrunk star point and stones,
// for the cell sizes of 19, 13 and 9 lines in the standard window.
void BM_ComputeLayout(benchmark::State& state) {
    SkinImages skin;
    skin.Load(kHosi, kWhite, kBlack);
    const int cellSize = int(state.range(0));
    for (auto _ : state) {
        skin.ComputeLayout(478, 618, cellSize);
        benchmark::DoNotOptimize(skin.blackStoneScaled.pixels32.get());
    }
}
BENCHMARK(BM_ComputeLayout)->Arg(24)->Arg(36)->Arg(52)->Unit(benchmark::kMillisecond);

// Window creation and first layout together: load, recolour and shrink.
void BM_LoadAndLayout(benchmark::State& state) {
    for (auto _ : state) {
        SkinImages skin;
        skin.Load(kHosi, kWhite, kBlack);
        skin.ComputeLayout(478, 618, 24);
        benchmark::DoNotOptimize(skin.blackStoneScaled.pixels32.get());
    }
}
BENCHMARK(BM_LoadAndLayout)->Unit(benchmark::kMillisecond);

// One stone blended into the RGB565 surface (full and half strength).
void BM_BlendStone(benchmark::State& state) {
    SkinImages skin;
    skin.Load(kHosi, kWhite, kBlack);
    const int cellSize = int(state.range(0));
    skin.ComputeLayout(478, 618, cellSize);
    skin.backBuffer.FillRect(skin.backBuffer.GetBounds(), 0x0004A0F4);
    const bool half = state.range(1) != 0;
    for (auto _ : state) {
        skin.backBuffer.DrawImage(100, 100, skin.whiteStoneScaled, half);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendStone)->Args({24, 0})->Args({52, 0})->Args({24, 1});

// A full board of stones: 361 blends, the worst paint of 19 × 19.
void BM_BlendFullBoard(benchmark::State& state) {
    SkinImages skin;
    skin.Load(kHosi, kWhite, kBlack);
    skin.ComputeLayout(478, 618, 24);
    for (auto _ : state) {
        for (int col = 0; col < 19; ++col)
            for (int row = 0; row < 19; ++row)
                skin.backBuffer.DrawImage(
                    7 + col * 24, 23 + row * 24,
                    (col + row) % 2 ? skin.whiteStoneScaled : skin.blackStoneScaled, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlendFullBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
