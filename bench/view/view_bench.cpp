// A full paint of a busy 19 × 19 position, and the once-a-second status
// refresh, in the main window's 478 × 618 view with the real pictures; the
// full paint of a large window, and the relayout of a resize.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "model/GameNode.h"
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

// What every paint benchmark starts from: the renderer with the real
// pictures, laid out for the client area (none: the caller lays it out),
// the busy position, and the status strip showing the game (the move
// number) or, with names set, the players' names.
struct Painting {
    QGuiApplication& app = App();
    BoardRenderer renderer{96};
    BoardScene scene = BusyScene();
    ViewState view;
    explicit Painting(std::optional<Rect> client = Rect{0, 0, 478, 618}, bool names = false) {
        renderer.LoadPictures(kDefaultColors);
        if (client) renderer.ComputeLayout(*client, 19);
        view.statusShowsGame = !names;
    }
};

void BM_FullPaint19(benchmark::State& state) {
    Painting p;
    for (auto _ : state) {
        p.renderer.Paint(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FullPaint19)->Unit(benchmark::kMillisecond);

// 50 candidates with win rate, lead and visits on the empty points of the
// busy position, each with a line of 30 moves.
void AddCandidates(BoardScene& scene) {
    scene.analysis.on = true;
    for (int point = 0; point < 361 && scene.analysis.candidates.size() < 50; ++point) {
        if (scene.display[point] != 0) continue;
        SceneCandidate c;
        c.point = {point / 19, point % 19};
        c.winrate = 0.6 - 0.004 * static_cast<double>(scene.analysis.candidates.size());
        c.lead = 3.5;
        c.visits = 1000 - static_cast<int>(scene.analysis.candidates.size()) * 10;
        for (int m = 0; m < 30; ++m) c.pv.push_back({(point + 7 * m) % 19, (point / 19 + m) % 19});
        scene.analysis.candidates.push_back(c);
    }
}

// The analysis overlay alone: the candidates, and (mode 1) the line of one
// of them under the pointer as numbered stones; mode 2: the territory as
// well. In the main window's view and (large:1) in the maximised 4K one
// of BM_FullPaint19Large, with cells three times as wide. Target: under
// 1 ms each.
void BM_AnalysisOverlay19(benchmark::State& state) {
    Painting p(state.range(1) ? Rect{0, 0, 1400, 1800} : Rect{0, 0, 478, 618});
    BoardScene& scene = p.scene;
    AddCandidates(scene);
    scene.analysis.hovered = state.range(0) == 1 ? 0 : -1;
    if (state.range(0) == 2) {
        scene.analysis.showOwnership = true;
        scene.analysis.blackOwnership.assign(361, 0.8f);
        for (int i = 0; i < 361; i += 2) scene.analysis.blackOwnership[i] = -0.5f;
    }
    // Every overlay is drawn over the board as painted without it, as in
    // the window (drawn over its own last drawing, the washes and discs
    // would pile up into other colours, and other costs).
    scene.analysis.on = false;
    p.renderer.Paint(scene, p.view);
    scene.analysis.on = true;
    Image& surface = p.renderer.Images().backBuffer;
    const std::vector<std::uint16_t> board(surface.pixels16.get(),
                                           surface.pixels16.get() + surface.width * surface.height);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(board.begin(), board.end(), surface.pixels16.get());
        state.ResumeTiming();
        p.renderer.DrawAnalysis(scene);
        benchmark::DoNotOptimize(p.renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_AnalysisOverlay19)
    ->ArgNames({"mode", "large"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The first overlay after the window took a cell size not drawn before
// (the pictures of its discs, stones and characters made anew), the
// candidates and then a line; the layout itself is not timed.
void BM_AnalysisOverlayNewCellSize(benchmark::State& state) {
    Painting p(std::nullopt);
    AddCandidates(p.scene);
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int k = step++ % 40;
        p.renderer.ComputeLayout({0, 0, 1000 + 10 * k, 1300 + 12 * k}, 19);
        state.ResumeTiming();
        p.scene.analysis.hovered = -1;
        p.renderer.DrawAnalysis(p.scene);
        p.scene.analysis.hovered = 0;
        p.renderer.DrawAnalysis(p.scene);
        benchmark::DoNotOptimize(p.renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_AnalysisOverlayNewCellSize)->Unit(benchmark::kMillisecond);

// A maximised window on a 4K screen at twice the pixels has about this
// board area. Target: under 8 ms.
void BM_FullPaint19Large(benchmark::State& state) {
    Painting p(Rect{0, 0, 1400, 1800});
    for (auto _ : state) {
        p.renderer.Paint(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_FullPaint19Large)->Unit(benchmark::kMillisecond);

// One step of a window being dragged larger: the layout for the new size,
// with the pictures made for a cell size not seen before (the worst case:
// every step a new cell size), and the full paint that follows. Target:
// under 20 ms.
void BM_ResizeRelayoutNewCellSize(benchmark::State& state) {
    Painting p(std::nullopt);
    int step = 0;
    for (auto _ : state) {
        // 40 sizes from 1,000 × 1,300 to 1,400 × 1,800 pixels, cells 52 to
        // 73: more cell sizes than the cache keeps, so each is made again.
        const int k = step++ % 40;
        p.renderer.ComputeLayout({0, 0, 1000 + 10 * k, 1300 + 12 * k}, 19);
        p.renderer.Paint(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_ResizeRelayoutNewCellSize)->Unit(benchmark::kMillisecond);

// The same back and forth between two sizes whose pictures are cached.
void BM_ResizeRelayoutCached(benchmark::State& state) {
    Painting p(std::nullopt);
    int step = 0;
    for (auto _ : state) {
        const int k = step++ % 2;
        p.renderer.ComputeLayout({0, 0, 1300 + 100 * k, 1700 + 100 * k}, 19);
        p.renderer.Paint(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(700, 700));
    }
}
BENCHMARK(BM_ResizeRelayoutCached)->Unit(benchmark::kMillisecond);

void BM_StatusRefresh(benchmark::State& state) {
    Painting p(Rect{0, 0, 478, 618}, true);  // names and the time of day, as between moves
    p.renderer.Paint(p.scene, p.view);
    int second = 0;
    for (auto _ : state) {
        p.scene.second = second++;
        p.renderer.DrawStatusStrip(p.scene, p.view);
        p.renderer.DrawTimeOfDay(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(10, 5));
    }
}
BENCHMARK(BM_StatusRefresh)->Unit(benchmark::kMicrosecond);

void BM_ClockRefresh(benchmark::State& state) {
    Painting p;
    BoardScene& scene = p.scene;
    scene.timeSystem = TimeSystem::ByoYomi;
    scene.whiteTime = 1234.5;
    scene.blackTime = 25.2;
    scene.blackInOvertime = true;
    scene.blackPeriodsLeft = 3;
    for (auto _ : state) {
        scene.blackTime -= 0.001;
        p.renderer.DrawStatusStrip(scene, p.view);
        p.renderer.DrawClocks(scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(10, 5));
    }
}
BENCHMARK(BM_ClockRefresh)->Unit(benchmark::kMicrosecond);

// A study record's shape, large: a 300-move main line and 10,000
// variations of about 20 moves each, branching from random nodes of the
// main line and of earlier variations (so they nest), 200,000 nodes in all.
struct BigTree {
    NodeHandle root = NewGameNode();
    std::vector<GameNode*> nodes;
    std::vector<int> depths;

    BigTree() {
        const PropertyDescriptor black = PropertyCatalogue::Describe(u"B");
        const PropertyDescriptor white = PropertyCatalogue::Describe(u"W");
        auto addMove = [&](GameNode* parent, int depth) {
            GameNode* child = parent->AttachNewChild();
            child->AppendProperty(depth % 2 ? black : white);
            child->AppendValue(u"dd");
            nodes.push_back(child);
            depths.push_back(depth);
            return child;
        };
        nodes.push_back(root.get());
        depths.push_back(0);
        GameNode* n = root.get();
        for (int i = 1; i <= 300; ++i) n = addMove(n, i);
        std::mt19937 random(7);
        const std::size_t lineLength = (200000 - 301) / 10000;
        for (int v = 0; v < 10000; ++v) {
            const std::size_t from = random() % nodes.size();
            GameNode* at = nodes[from];
            int depth = depths[from];
            for (std::size_t k = 0; k < lineLength; ++k) at = addMove(at, ++depth);
        }
        while (nodes.size() < 200000) addMove(nodes.back(), depths.back() + 1);
    }
};

BigTree& Tree() {
    static BigTree tree;
    return tree;
}

// The strip of the main window with the tree shown, its window following
// the current node as the view's does.
struct StripBench : Painting {
    TreeWindow window;
    StripBench() : Painting(Rect{0, 0, 478, 618}, true) {
        view.treeShown = true;
        const Rect& strip = renderer.Layout().treeRect;
        window.columns = TreeGeometry::Columns(strip);
        window.rows = TreeGeometry::Rows(strip);
    }
    void Draw(const GameNode* current) {
        window.firstColumn =
            FollowColumn(window.firstColumn, window.columns, NodeDepth(current), 3);
        scene.tree = LayOutTree(*Tree().root, current, window);
        renderer.DrawTreeStrip(scene, view);
    }
};

// A node deep inside nested variations, where the strip is busiest.
const GameNode* DeepVariationNode() {
    const GameNode* n = Tree().root.get();
    for (int i = 0; i < 150 && n->FirstChild(); ++i) {
        const GameNode* last = n->FirstChild();
        while (last->NextSibling()) last = last->NextSibling();
        n = last;
    }
    return n;
}

void BM_TreeStripDraw(benchmark::State& state) {
    StripBench bench;
    const GameNode* current = DeepVariationNode();
    for (auto _ : state) {
        bench.Draw(current);
        benchmark::DoNotOptimize(bench.renderer.PixelAt(10, 600));
    }
    state.counters["cells"] = static_cast<double>(bench.scene.tree.cells.size());
}
BENCHMARK(BM_TreeStripDraw)->Unit(benchmark::kMicrosecond);

// One step forward along the main line: the strip laid out and drawn anew.
void BM_TreeStripStepForward(benchmark::State& state) {
    StripBench bench;
    const GameNode* start = Tree().root.get();
    const GameNode* current = start;
    for (auto _ : state) {
        current = current->SelectedChild() ? current->SelectedChild() : start;
        bench.Draw(current);
        benchmark::DoNotOptimize(bench.renderer.PixelAt(10, 600));
    }
}
BENCHMARK(BM_TreeStripStepForward)->Unit(benchmark::kMicrosecond);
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
    Painting p(Rect{0, 0, 478, 618}, true);  // the names, not the move number, in the status strip
    p.scene.whiteName = LongText(std::size_t{1} << 20, u"Александр Иванович ");
    p.scene.blackName = LongText(std::size_t{1} << 20, u"Wolfgang Amadeus ");
    for (auto _ : state) {
        p.renderer.Paint(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FullPaintMegabyteNames)->Unit(benchmark::kMillisecond);

// Repaints of the same node reuse its broken lines.
void BM_FullPaintHundredMegabyteComment(benchmark::State& state) {
    Painting p;
    p.scene.comment = LongText(std::size_t{100} << 20, u"Чёрные могли бы сыграть здесь. ");
    for (auto _ : state) {
        p.renderer.Paint(p.scene, p.view);
        benchmark::DoNotOptimize(p.renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FullPaintHundredMegabyteComment)->Unit(benchmark::kMillisecond);

// The first paint of a node: its comment broken afresh every time (two
// comments in turn).
void BM_FirstPaintHundredMegabyteComment(benchmark::State& state) {
    Painting p;
    BoardScene& one = p.scene;
    one.comment = LongText(std::size_t{100} << 20, u"Чёрные могли бы сыграть здесь. ");
    BoardScene two = one;
    two.comment[0] = u'Б';
    bool first = true;
    for (auto _ : state) {
        p.renderer.Paint(first ? one : two, p.view);
        first = !first;
        benchmark::DoNotOptimize(p.renderer.PixelAt(240, 240));
    }
}
BENCHMARK(BM_FirstPaintHundredMegabyteComment)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalvano

BENCHMARK_MAIN();
