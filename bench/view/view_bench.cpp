// A full paint of a busy 19 × 19 position, and the once-a-second status
// refresh, in the main window's 478 × 618 view with the real pictures; the
// full paint of a large window, and the relayout of a resize.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <string_view>

#include "view/BoardRenderer.h"

namespace kalvano {
namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "kalvano_view_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

// 250 stones in a fixed pseudo-random pattern, a mark or label on every
// tenth of them and on some empty points, alternatives and a last move.
BoardScene BusyScene() {
    BoardScene scene = BoardScene::Empty(19);
    unsigned seed = 12345;
    int placed = 0;
    while (placed < 250) {
        seed = seed * 1103515245u + 12345u;
        const int point = static_cast<int>((seed >> 8) % 361);
        if (scene.display[point] != 0) continue;
        scene.display[point] = placed % 2 == 0 ? 2 : 1;
        if (placed % 10 == 0) scene.markup[point] = 91 + (placed / 10) % 4;
        if (placed % 25 == 3) scene.markup[point] = 65 + placed % 26;
        ++placed;
    }
    for (int point = 0; point < 361; ++point)
        if (scene.display[point] == 0 && point % 17 == 0)
            scene.markup[point] = point % 2 ? 101 + point % 50 : 93;
    scene.lastMove = {9, 9};
    scene.variations = {{3, 3}, {15, 15}};
    scene.moveNumber = 250;
    scene.whiteName = u"White player";
    scene.blackName = u"Black player";
    scene.comment =
        u"A comment long enough to be broken into a few lines of the information area under the "
        u"board.";
    scene.atFirstNode = false;
    return scene;
}

void BM_FullPaint19(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 478, 618}, 19);
    const BoardScene scene = BusyScene();
    ViewState view;
    view.statusShowsGame = true;
    for (auto _ : state) {
        renderer.Paint(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FullPaint19)->Unit(benchmark::kMillisecond);

// A maximised window on a 4K screen at twice the pixels has about this
// board area. Target: under 8 ms.
void BM_FullPaint19Large(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 1400, 1800}, 19);
    const BoardScene scene = BusyScene();
    ViewState view;
    view.statusShowsGame = true;
    for (auto _ : state) {
        renderer.Paint(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_FullPaint19Large)->Unit(benchmark::kMillisecond);

// One step of a window being dragged larger: the layout for the new size,
// with the pictures made for a cell size not seen before (the worst case:
// every step a new cell size), and the full paint that follows. Target:
// under 20 ms.
void BM_ResizeRelayoutNewCellSize(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    const BoardScene scene = BusyScene();
    ViewState view;
    view.statusShowsGame = true;
    int step = 0;
    for (auto _ : state) {
        // 40 sizes from 1,000 × 1,300 to 1,400 × 1,800 pixels, cells 52 to
        // 73: more cell sizes than the cache keeps, so each is made again.
        const int k = step++ % 40;
        renderer.ComputeLayout({0, 0, 1000 + 10 * k, 1300 + 12 * k}, 19);
        renderer.Paint(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_ResizeRelayoutNewCellSize)->Unit(benchmark::kMillisecond);

// The same back and forth between two sizes whose pictures are cached.
void BM_ResizeRelayoutCached(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    const BoardScene scene = BusyScene();
    ViewState view;
    view.statusShowsGame = true;
    int step = 0;
    for (auto _ : state) {
        const int k = step++ % 2;
        renderer.ComputeLayout({0, 0, 1300 + 100 * k, 1700 + 100 * k}, 19);
        renderer.Paint(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_ResizeRelayoutCached)->Unit(benchmark::kMillisecond);

void BM_StatusRefresh(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 478, 618}, 19);
    BoardScene scene = BusyScene();
    ViewState view;  // names and the time of day, as between moves
    renderer.Paint(scene, view);
    int second = 0;
    for (auto _ : state) {
        scene.second = second++;
        renderer.DrawStatusStrip(scene, view);
        renderer.DrawTimeOfDay(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(10, 5));
    }
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMicrosecond);

void BM_ClockRefresh(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 478, 618}, 19);
    BoardScene scene = BusyScene();
    scene.timeSystem = TimeSystem::ByoYomi;
    scene.whiteTime = 1234.5;
    scene.blackTime = 25.2;
    scene.blackInOvertime = true;
    scene.blackPeriodsLeft = 3;
    ViewState view;
    view.statusShowsGame = true;
    for (auto _ : state) {
        scene.blackTime -= 0.001;
        renderer.DrawStatusStrip(scene, view);
        renderer.DrawClocks(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(10, 5));
    }
}
BENCHMARK(BM_ClockRefresh)->Unit(benchmark::kMicrosecond);

// Texts as large as a file can make them: names of a megabyte each in the
// status strip, a comment of a hundred megabytes under the board. A full
// paint must cost what it costs with short ones (target: under 3 ms).
std::u16string LongText(std::size_t length, std::u16string_view words) {
    std::u16string text;
    text.reserve(length);
    while (text.size() < length) text.append(words);
    text.resize(length);
    return text;
}

void BM_FullPaintMegabyteNames(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 478, 618}, 19);
    BoardScene scene = BusyScene();
    scene.whiteName = LongText(std::size_t{1} << 20, u"Александр Иванович ");
    scene.blackName = LongText(std::size_t{1} << 20, u"Wolfgang Amadeus ");
    ViewState view;  // the names, not the move number, in the status strip
    for (auto _ : state) {
        renderer.Paint(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FullPaintMegabyteNames)->Unit(benchmark::kMillisecond);

// Repaints of the same node reuse its broken lines.
void BM_FullPaintHundredMegabyteComment(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 478, 618}, 19);
    BoardScene scene = BusyScene();
    scene.comment = LongText(std::size_t{100} << 20, u"Чёрные могли бы сыграть здесь. ");
    ViewState view;
    view.statusShowsGame = true;
    for (auto _ : state) {
        renderer.Paint(scene, view);
        benchmark::DoNotOptimize(renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FullPaintHundredMegabyteComment)->Unit(benchmark::kMillisecond);

// The first paint of a node: its comment broken afresh every time (two
// comments in turn).
void BM_FirstPaintHundredMegabyteComment(benchmark::State& state) {
    App();
    BoardRenderer renderer(96);
    renderer.LoadPictures(kDefaultColors);
    renderer.ComputeLayout({0, 0, 478, 618}, 19);
    BoardScene one = BusyScene();
    one.comment = LongText(std::size_t{100} << 20, u"Чёрные могли бы сыграть здесь. ");
    BoardScene two = one;
    two.comment[0] = u'Б';
    ViewState view;
    view.statusShowsGame = true;
    bool first = true;
    for (auto _ : state) {
        renderer.Paint(first ? one : two, view);
        first = !first;
        benchmark::DoNotOptimize(renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FirstPaintHundredMegabyteComment)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
