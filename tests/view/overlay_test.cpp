// The analysis overlay is blended from pictures made once per cell size;
// what it draws must be what the painter draws with the same text, shapes
// and colours straight onto the 16-bit surface.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/view/ViewTestSupport.h"
#include "view/BoardRenderer.h"
#include "view/OverlaySprites.h"

namespace kalvano {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 60;
constexpr std::uint16_t kGround = 0x7E23;  // a candidate's green on the board
// The painter rounds its blending into the 16-bit format its own way: a
// channel may differ by this many steps, never more (a character or a
// shape a pixel off differs by far more).
constexpr int kRounding = 2;

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "kalvano_overlay_test";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return app;
}

Image Surface() {
    Image surface;
    surface.CreateDib(kWidth, kHeight, 16);
    std::fill(surface.pixels16.get(), surface.pixels16.get() + kWidth * kHeight, kGround);
    return surface;
}

QImage Wrap(Image& surface) {
    return QImage(reinterpret_cast<uchar*>(surface.pixels16.get()), surface.width, surface.height,
                  surface.Stride(), QImage::Format_RGB16);
}

// The largest difference of one channel, in steps of the 16-bit format,
// and how many pixels differ at all.
struct Difference {
    int largest = 0;
    int pixels = 0;
};
Difference Compare(const Image& a, const Image& b) {
    Difference d;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const int p = a.pixels16[i], q = b.pixels16[i];
        if (p == q) continue;
        ++d.pixels;
        d.largest = std::max({d.largest, std::abs((p >> 11) - (q >> 11)),
                              std::abs(((p >> 5) & 0x3F) - ((q >> 5) & 0x3F)),
                              std::abs((p & 0x1F) - (q & 0x1F))});
    }
    return d;
}

QFont Font(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    return font;
}

struct TextCase {
    int pixels;  // font size
    int cell;    // cell size
    double top;  // the line's box in the cell, as fractions of the cell
    double bottom;
    const char* text;
    std::uint32_t colour;
};

// The win rate over the lead, the visits, numbers on the variation's
// stones, for cells from the smallest window's up; every x from 0 to 9
// puts the centred text at another fraction of a pixel.
const TextCase kTextCases[] = {
    {7, 24, 0, 0.7, "60.0", 0x000000},   {6, 24, 0.35, 1, "+3.5", 0x000000},
    {6, 24, 0.35, 1, "-12.5", 0x000000}, {6, 24, 0.35, 1, "980", 0x000000},
    {9, 31, 0, 0.7, "100.0", 0x000000},  {7, 31, 0.35, 1, "12k", 0x000000},
    {7, 20, 0, 1, "47", 0x000000},       {9, 31, 0, 1, "30", 0xFFFFFF},
    {21, 73, 0, 0.7, "9.9", 0x000000},   {18, 73, 0.35, 1, "+0.0", 0x000000},
};

TEST(OverlaySprites, NumbersAreTheTextThePainterCentres) {
    App();
    for (const TextCase& c : kTextCases) {
        const double top = c.cell * c.top, height = c.cell * c.bottom - c.cell * c.top;
        GlyphStrip strip;
        strip.Reset(Font(c.pixels), top, height);
        for (int x = 0; x < 10; ++x) {
            SCOPED_TRACE(std::string(c.text) + " at x " + std::to_string(x) + ", cell " +
                         std::to_string(c.cell));
            Image painted = Surface();
            {
                QImage target = Wrap(painted);
                QPainter painter(&target);
                painter.setFont(Font(c.pixels));
                painter.setPen(QColor::fromRgb(c.colour));
                painter.drawText(QRectF(x, 2 + top, c.cell, height), Qt::AlignCenter, c.text);
            }
            Image blended = Surface();
            strip.DrawCentred(blended, x, 2, c.cell, c.text, c.colour);
            EXPECT_LE(Compare(painted, blended).largest, kRounding);
            EXPECT_GT(Compare(Surface(), blended).pixels, 0);  // something was drawn
        }
    }
}

// The discs and stones, also cut at the surface's edges.
TEST(OverlaySprites, DiscsAndStonesAreThePaintersShapes) {
    App();
    for (int cs : {20, 24, 31, 52, 73}) {
        OverlaySprites sprites;
        sprites.Prepare(cs, Font(std::max(7, cs * 3 / 10)), Font(std::max(6, cs / 4)));
        for (int x : {3, -cs / 2, kWidth - cs / 2}) {
            SCOPED_TRACE("cell " + std::to_string(cs) + " at x " + std::to_string(x));
            const QPointF centre(x + cs / 2.0, 5 + cs / 2.0);
            auto paint = [&](const QPen& pen, const QColor& brush, double radius) {
                Image surface = Surface();
                QImage target = Wrap(surface);
                QPainter painter(&target);
                painter.setRenderHint(QPainter::Antialiasing);
                painter.setPen(pen);
                painter.setBrush(brush);
                painter.drawEllipse(centre, cs * radius, cs * radius);
                return surface;
            };
            Image disc = Surface();
            raster::BlendCoverage(disc, x, 5, sprites.disc, 0xFF8C28, 200);
            EXPECT_LE(Compare(paint(Qt::NoPen, QColor(255, 140, 40, 200), 0.45), disc).largest,
                      kRounding);

            Image best = Surface();
            raster::BlendPremultiplied(best, x, 5, sprites.best);
            EXPECT_LE(Compare(paint(QPen(QColor(20, 60, 200), std::max(2, cs / 10)),
                                    QColor(60, 200, 40, 200), 0.45),
                              best)
                          .largest,
                      kRounding);

            for (int black = 0; black < 2; ++black) {
                Image stone = Surface();
                raster::BlendPremultiplied(stone, x, 5, sprites.stone[black]);
                const QColor fill = black ? QColor(20, 20, 20, 170) : QColor(250, 250, 250, 190);
                EXPECT_LE(Compare(paint(QPen(QColor(0, 0, 0, 160), 1), fill, 0.46), stone).largest,
                          kRounding);
            }
        }
    }
}

// The overlay as the painter draws it, shape by shape and text by text:
// what the blended overlay is held to.
void PaintOverlay(QImage& target, const BoardLayout& layout, const BoardScene& scene) {
    const int cs = layout.cellSize, n = scene.size;
    const SceneAnalysis& analysis = scene.analysis;
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = Font(std::max(7, cs * 3 / 10)), tiny = Font(std::max(6, cs / 4));
    auto onBoard = [n](Point p) {
        return !p.IsPass() && p.row >= 0 && p.col >= 0 && p.row < n && p.col < n;
    };
    auto cell = [&](Point p) {
        return QRectF(layout.boardRect.left + p.col * cs, layout.boardRect.top + p.row * cs, cs,
                      cs);
    };
    if (analysis.hovered >= 0) {
        bool black = scene.sideToMove == StoneColor::Black;
        std::vector<bool> drawn(static_cast<std::size_t>(n * n));
        const std::vector<Point>& pv = analysis.candidates[analysis.hovered].pv;
        for (std::size_t i = 0; i < pv.size(); ++i, black = !black) {
            if (!onBoard(pv[i]) || drawn[pv[i].col + pv[i].row * n]) continue;
            drawn[pv[i].col + pv[i].row * n] = true;
            painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
            painter.setBrush(black ? QColor(20, 20, 20, 170) : QColor(250, 250, 250, 190));
            painter.drawEllipse(cell(pv[i]).center(), cs * 0.46, cs * 0.46);
            painter.setPen(black ? Qt::white : Qt::black);
            painter.setFont(small);
            painter.drawText(cell(pv[i]), Qt::AlignCenter, QString::number(i + 1));
        }
        return;
    }
    const auto& candidates = analysis.candidates;
    double worst = candidates.front().winrate;
    for (const SceneCandidate& c : candidates) worst = std::min(worst, c.winrate);
    for (std::size_t i = candidates.size(); i-- > 0;) {
        const SceneCandidate& c = candidates[i];
        if (!onBoard(c.point)) continue;
        const double t = std::max(
            0.05, (candidates.front().winrate - c.winrate) / (candidates.front().winrate - worst));
        const int red = t < 0.5 ? static_cast<int>(60 + 390 * t) : 255;
        const int green = t < 0.5 ? 200 : static_cast<int>(200 - 300 * (t - 0.5));
        painter.setPen(i == 0 ? QPen(QColor(20, 60, 200), std::max(2, cs / 10)) : Qt::NoPen);
        painter.setBrush(i == 0 ? QColor(60, 200, 40, 200)
                                : QColor(red, std::max(green, 40), 40, 200));
        painter.drawEllipse(cell(c.point).center(), cs * 0.45, cs * 0.45);
        painter.setPen(Qt::black);
        painter.setFont(small);
        const QString percent = QString::number(c.winrate * 100.0, 'f', cs >= 30 ? 1 : 0);
        if (cs < 22) {
            painter.drawText(cell(c.point), Qt::AlignCenter, percent);
            continue;
        }
        painter.drawText(cell(c.point).adjusted(0, 0, 0, -cs * 0.3), Qt::AlignCenter, percent);
        painter.setFont(tiny);
        const QString below = c.lead ? QString::asprintf("%+.1f", *c.lead)
                                     : (c.visits >= 1000 ? QString::number(c.visits / 1000) + "k"
                                                         : QString::number(c.visits));
        painter.drawText(cell(c.point).adjusted(0, cs * 0.35, 0, 0), Qt::AlignCenter, below);
    }
}

int LargestDifference(const Image& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint16_t*>(b.constScanLine(y));
        for (int x = 0; x < a.width; ++x) {
            const int p = a.pixels16[x + y * a.width], q = row[x];
            largest = std::max({largest, std::abs((p >> 11) - (q >> 11)),
                                std::abs(((p >> 5) & 0x3F) - ((q >> 5) & 0x3F)),
                                std::abs((p & 0x1F) - (q & 0x1F))});
        }
    }
    return largest;
}

// Candidates with a lead either way, with visits under and over a
// thousand, a pass and a point off the board among them; then the second
// one's line, with a pass, a retaken point and a point off the board, for
// White to move. Cells too small for the second line, with whole percents,
// and with a decimal.
TEST(DrawAnalysis, IsWhatThePainterDraws) {
    test::EnsureGuiApp();
    BoardScene scene = BoardScene::Empty(9);
    scene.analysis.on = true;
    scene.sideToMove = StoneColor::White;
    auto candidate = [](Point p, double winrate, std::optional<double> lead, int visits) {
        SceneCandidate c;
        c.point = p;
        c.winrate = winrate;
        c.lead = lead;
        c.visits = visits;
        return c;
    };
    // Win rates and leads exactly halfway between two shown numbers, and
    // ones that carry into a new digit.
    scene.analysis.candidates = {candidate({2, 2}, 0.9995, 1.5, 4000),
                                 candidate({2, 5}, 0.625, -2.25, 900),
                                 candidate({4, 4}, 0.40, std::nullopt, 1500),
                                 candidate({6, 6}, 0.41, std::nullopt, 999),
                                 candidate(kPass, 0.3, std::nullopt, 10),
                                 candidate({12, 3}, 0.2, std::nullopt, 5),
                                 candidate({8, 0}, 0.399, -0.01, 1),
                                 candidate({0, 4}, 0.5549, 0.0, 7),
                                 candidate({0, 6}, 0.3, 99.95, 7)};
    scene.analysis.candidates[1].pv = {{2, 5}, {3, 5}, kPass,  {4, 5}, {2, 5}, {9, 9}, {0, 8},
                                       {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}};
    int smallest = 1000, largest = 0;
    for (const auto& [width, height] : {std::pair{180, 210}, {240, 268}, {330, 370}}) {
        BoardRenderer renderer = test::MakeRenderer(width, height, 9);
        const int cs = renderer.Layout().cellSize;
        smallest = std::min(smallest, cs);
        largest = std::max(largest, cs);
        for (int hovered : {-1, 1}) {
            SCOPED_TRACE("cell " + std::to_string(cs) + ", hovered " + std::to_string(hovered));
            scene.analysis.hovered = hovered;
            scene.analysis.on = false;
            renderer.Paint(scene, ViewState{});
            QImage expected = renderer.SurfaceImage().copy();
            PaintOverlay(expected, renderer.Layout(), scene);
            scene.analysis.on = true;
            renderer.DrawAnalysis(scene);
            EXPECT_LE(LargestDifference(renderer.Surface(), expected), kRounding);
        }
    }
    EXPECT_LT(smallest, 22);  // the cell sizes took every branch
    EXPECT_GE(largest, 30);
}

}  // namespace
}  // namespace kalvano
