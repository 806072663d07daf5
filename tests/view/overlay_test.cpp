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

}  // namespace
}  // namespace kalvano
