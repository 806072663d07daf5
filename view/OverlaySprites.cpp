#include "view/OverlaySprites.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kalvano {
namespace {

// x / 255 rounded, as Qt's raster blending divides.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The 16-bit pixel's channels widened to eight bits the way Qt reads them.
inline void Unpack(std::uint16_t p, int& r, int& g, int& b) {
    r = (p >> 11) & 0x1F;
    g = (p >> 5) & 0x3F;
    b = p & 0x1F;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
}

inline std::uint16_t Pack(int r, int g, int b) {
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// The painted area of a picture: the box of its non-transparent pixels
// (empty for a blank picture).
QRect InkBox(const QImage& image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The sprite's box: the image's ink, placed from the origin; false when
// the image has none.
template <typename Sprite>
bool PlaceAtInk(Sprite& sprite, const QRect& box, int originX, int originY) {
    if (box.isEmpty()) return false;
    sprite.left = box.left() - originX;
    sprite.top = box.top() - originY;
    sprite.width = box.width();
    sprite.height = box.height();
    return true;
}

CoverageSprite CoverageOf(const QImage& image, int originX, int originY) {
    CoverageSprite sprite;
    const QRect box = InkBox(image);
    if (!PlaceAtInk(sprite, box, originX, originY)) return sprite;
    sprite.alpha.resize(static_cast<std::size_t>(sprite.width * sprite.height));
    for (int y = 0; y < sprite.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(box.top() + y));
        for (int x = 0; x < sprite.width; ++x)
            sprite.alpha[static_cast<std::size_t>(x + y * sprite.width)] =
                static_cast<std::uint8_t>(qAlpha(row[box.left() + x]));
    }
    return sprite;
}

PremultipliedSprite PremultipliedOf(const QImage& image, int originX, int originY) {
    PremultipliedSprite sprite;
    const QRect box = InkBox(image);
    if (!PlaceAtInk(sprite, box, originX, originY)) return sprite;
    sprite.pixels.resize(static_cast<std::size_t>(sprite.width * sprite.height));
    for (int y = 0; y < sprite.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(box.top() + y));
        std::copy(row + box.left(), row + box.left() + sprite.width,
                  sprite.pixels.begin() + static_cast<std::ptrdiff_t>(y * sprite.width));
    }
    return sprite;
}

// A picture of one cell (with room around it) for the painter to draw in,
// the cell's top-left corner at (margin, margin).
QImage CellCanvas(int cs, int margin) {
    QImage image(cs + 2 * margin, cs + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

void GlyphStrip::Reset(const QFont& font, double top, double height) {
    font_ = font;
    top_ = top;
    height_ = height;
    glyphs_.assign(128, Glyph{});
}

GlyphStrip::Glyph& GlyphStrip::Measured(char c) {
    if (glyphs_.empty()) glyphs_.resize(128);
    Glyph& g = glyphs_[static_cast<unsigned char>(c) & 0x7F];
    if (!g.measured) {
        g.measured = true;
        g.advance = QFontMetricsF(font_).horizontalAdvance(QChar(static_cast<char16_t>(c & 0x7F)));
    }
    return g;
}

const CoverageSprite& GlyphStrip::Coverage(char c, int fraction) {
    Glyph& g = Measured(c);
    if (g.coverage.empty()) {
        g.coverage.resize(64);
        g.made.assign(64, false);
    }
    const auto at = static_cast<std::size_t>(fraction);
    if (g.made[at]) return g.coverage[at];
    g.made[at] = true;
    // The character with its pen at that fraction of a pixel, on the line's
    // box exactly as the painter places a centred text in it: the same
    // height and the same fraction of a pixel at its top.
    const int margin = font_.pixelSize() + 2;
    const int width = static_cast<int>(std::ceil(g.advance)) + 2 * margin + 1;
    const int height = static_cast<int>(std::ceil(top_ + height_)) + 2 * margin;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font_);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRectF(margin + fraction / 64.0, margin + top_, width - margin, height_),
                         Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(char16_t(c & 0x7F))));
    }
    g.coverage[at] = CoverageOf(image, margin, margin);
    return g.coverage[at];
}

double GlyphStrip::Width(std::string_view text) {
    double width = 0;
    for (char c : text) width += Measured(c).advance;
    return width;
}

void GlyphStrip::DrawCentred(Image& surface, int x, int y, double cellWidth, std::string_view text,
                             std::uint32_t colour) {
    // The painter takes a character's place to a fraction of a pixel, and
    // draws it with the picture made for the 64th of a pixel the place
    // falls in.
    double pen = x + (cellWidth - Width(text)) / 2.0;
    for (char c : text) {
        const long long at = static_cast<long long>(std::floor(pen * 64.0));
        const long long whole = at >= 0 ? at / 64 : -((-at + 63) / 64);
        raster::BlendCoverage(surface, static_cast<int>(whole), y,
                              Coverage(c, static_cast<int>(at - whole * 64)), colour);
        pen += Measured(c).advance;
    }
}

void OverlaySprites::Prepare(int cs, const QFont& small, const QFont& tiny) {
    if (cs == cellSize && small.pixelSize() == smallPixels && tiny.pixelSize() == tinyPixels)
        return;
    cellSize = cs;
    smallPixels = small.pixelSize();
    tinyPixels = tiny.pixelSize();
    const int margin = cs / 4 + 2;
    const QPointF centre(margin + cs / 2.0, margin + cs / 2.0);

    QImage canvas = CellCanvas(cs, margin);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255));
        painter.drawEllipse(centre, cs * 0.45, cs * 0.45);
    }
    disc = CoverageOf(canvas, margin, margin);

    canvas = CellCanvas(cs, margin);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 60, 200), std::max(2, cs / 10)));
        painter.setBrush(QColor(60, 200, 40, 200));  // the best candidate's green
        painter.drawEllipse(centre, cs * 0.45, cs * 0.45);
    }
    best = PremultipliedOf(canvas, margin, margin);

    for (int black = 0; black < 2; ++black) {
        canvas = CellCanvas(cs, margin);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
            painter.setBrush(black ? QColor(20, 20, 20, 170) : QColor(250, 250, 250, 190));
            painter.drawEllipse(centre, cs * 0.46, cs * 0.46);
        }
        stone[black] = PremultipliedOf(canvas, margin, margin);
    }

    // The boxes the text lines were centred in: the win rate in the top
    // seven tenths, the lead or visits from 0.35 of the cell down.
    percent.Reset(small, 0, cs - cs * 0.3);
    below.Reset(tiny, cs * 0.35, cs - cs * 0.35);
    whole.Reset(small, 0, cs);
}

namespace raster {

void BlendCoverage(Image& surface, int x, int y, const CoverageSprite& sprite, std::uint32_t colour,
                   int alpha) {
    if (!surface.pixels16 || sprite.width == 0) return;
    const int left = x + sprite.left, top = y + sprite.top;
    const int x0 = std::max(left, 0), x1 = std::min(left + sprite.width, surface.width);
    const int y0 = std::max(top, 0), y1 = std::min(top + sprite.height, surface.height);
    // The colour premultiplied by its opacity, then by each pixel's
    // coverage, laid over the pixel.
    const int r = Div255(static_cast<int>((colour >> 16) & 0xFF) * alpha);
    const int g = Div255(static_cast<int>((colour >> 8) & 0xFF) * alpha);
    const int b = Div255(static_cast<int>(colour & 0xFF) * alpha);
    for (int py = y0; py < y1; ++py) {
        const std::uint8_t* cover =
            sprite.alpha.data() + static_cast<std::ptrdiff_t>((py - top) * sprite.width);
        std::uint16_t* row =
            surface.pixels16.get() + static_cast<std::ptrdiff_t>(py) * surface.width;
        // Most of a disc covers its pixels wholly, over runs of the board's
        // one colour: the last pixel's result is reused.
        int lastIn = -1, lastCover = -1;
        std::uint16_t lastOut = 0;
        for (int px = x0; px < x1; ++px) {
            const int c = cover[px - left];
            if (c == 0) continue;
            if (c == lastCover && row[px] == lastIn) {
                row[px] = lastOut;
                continue;
            }
            lastCover = c;
            lastIn = row[px];
            const int a = Div255(alpha * c);
            const int keep = 255 - a;
            int dr, dg, db;
            Unpack(row[px], dr, dg, db);
            row[px] = lastOut =
                Pack(Div255(r * c) + Div255(dr * keep), Div255(g * c) + Div255(dg * keep),
                     Div255(b * c) + Div255(db * keep));
        }
    }
}

void BlendPremultiplied(Image& surface, int x, int y, const PremultipliedSprite& sprite) {
    if (!surface.pixels16 || sprite.width == 0) return;
    const int left = x + sprite.left, top = y + sprite.top;
    const int x0 = std::max(left, 0), x1 = std::min(left + sprite.width, surface.width);
    const int y0 = std::max(top, 0), y1 = std::min(top + sprite.height, surface.height);
    for (int py = y0; py < y1; ++py) {
        const std::uint32_t* src =
            sprite.pixels.data() + static_cast<std::ptrdiff_t>((py - top) * sprite.width);
        std::uint16_t* row =
            surface.pixels16.get() + static_cast<std::ptrdiff_t>(py) * surface.width;
        std::uint32_t lastSource = 0;
        int lastIn = -1;
        std::uint16_t lastOut = 0;
        for (int px = x0; px < x1; ++px) {
            const std::uint32_t s = src[px - left];
            const int a = static_cast<int>(s >> 24);
            if (a == 0) continue;
            if (s == lastSource && row[px] == lastIn) {
                row[px] = lastOut;
                continue;
            }
            lastSource = s;
            lastIn = row[px];
            const int keep = 255 - a;
            int dr, dg, db;
            Unpack(row[px], dr, dg, db);
            row[px] = lastOut = Pack(static_cast<int>((s >> 16) & 0xFF) + Div255(dr * keep),
                                     static_cast<int>((s >> 8) & 0xFF) + Div255(dg * keep),
                                     static_cast<int>(s & 0xFF) + Div255(db * keep));
        }
    }
}

}  // namespace raster

}  // namespace kalvano
