/*
 * Draws antialiased shapes and character art on a floating-point canvas and reduces the result to
 * a palette picture. Drawing calls take positions in units and end in Blend, which works on
 * premultiplied pixels; At and ToRgba8 turn these back into straight colours. Quantize takes such
 * 8-bit RGBA data and gives a palette with an index per pixel, and Expand reverses the format. A
 * canvas takes its pixels per unit from a shared setting when it is constructed, so
 * SetDrawingScale has to come first.
 */
#include "tools/pictures/Canvas.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>

namespace kalvano::pictures {

// The colour channels run from 0 to 255, but alpha is already a fraction from 0 to 1.
Colour Rgb(int r, int g, int b, float a) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

Colour Mix(const Colour& x, const Colour& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// Projects p onto the line and clamps to the segment's ends. From (0,0) to (10,0), the point
// (13,4) gives t = 1.3, clamped to 1, and a distance of 5. A segment of no length counts as the
// point a.
float DistanceToSegment(Vec p, Vec a, Vec b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = Clamp01(t);
    const float ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

// Negative inside, positive outside. Starting j at the last point adds the closing edge, so the
// first point need not be repeated. With no points the result is the largest float, which is far
// outside.
float DistanceToPolygon(Vec p, const std::vector<Vec>& points) {
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        best = std::min(best, DistanceToSegment(p, points[j], points[i]));
        const Vec a = points[j], b = points[i];
        // Even-odd test with a ray to the right. Comparing both ends with the same > counts a
        // shared corner once, and it skips horizontal edges, for which the division would be by
        // zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? -best : best;
}

// Measures to the box shrunk by the radius, then subtracts the radius. For a box from 0 to 10 with
// radius 2, the point (12,5) gives 4 - 2 = 2 and the centre gives -3 - 2 = -5.
float DistanceToRoundedBox(Vec p, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hx = (right - left) / 2 - radius, hy = (bottom - top) / 2 - radius;
    const float qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

namespace {
// Each canvas keeps its own copy in scale_, so a change affects only canvases made afterwards.
int gDrawingScale = 1;
}  // namespace

void SetDrawingScale(int pixelsPerUnit) {
    gDrawingScale = pixelsPerUnit < 1 ? 1 : pixelsPerUnit;
}

int DrawingScale() {
    return gDrawingScale;
}

// The size is given in units: 16 x 16 at scale 2 makes 32 x 32 pixels. The buffer's size is
// computed from width_ and height_, so those members must be declared before it.
Canvas::Canvas(int width, int height)
    : width_(width * gDrawingScale),
      height_(height * gDrawingScale),
      scale_(gDrawingScale),
      premultiplied_(std::size_t(width_) * height_ * 4, 0.0f) {}

// Source-over blending; x and y are pixels, not units. Pixels off the canvas are ignored, so
// callers need not clip.
void Canvas::Blend(int x, int y, const Colour& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) return;
    float* p = &premultiplied_[(std::size_t(y) * width_ + x) * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

// The shader gets the pixel's centre in units: at scale 2, pixel 3 is at 1.75. Coverage starts at
// 0, so a shader that does not set it leaves the pixel alone.
void Canvas::Paint(const std::function<void(Vec, Colour&, float&)>& shader) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Colour c;
            float coverage = 0;
            shader({(x + 0.5f) / scale_, (y + 0.5f) / scale_}, c, coverage);
            Blend(x, y, c, coverage);
        }
}

void Canvas::Shape(const Colour& c, const std::function<float(Vec)>& distance) {
    Paint([&](Vec p, Colour& out, float& coverage) {
        out = c;
        coverage = Coverage(distance(p));
    });
}

void Canvas::Art(int x, int y, const std::vector<std::string>& rows,
                 const std::function<Colour(char)>& legend) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t col = 0; col < rows[r].size(); ++col) {
            const char ch = rows[r][col];
            // Blanks and dots leave what is under them, and the legend is not asked about them.
            // Any other character fills a block of scale_ x scale_ pixels.
            if (ch == ' ' || ch == '.') continue;
            for (int dy = 0; dy < scale_; ++dy)
                for (int dx = 0; dx < scale_; ++dx)
                    Blend((x + int(col)) * scale_ + dx, (y + int(r)) * scale_ + dy, legend(ch),
                          1.0f);
        }
}

// Only the offset is scaled; the other canvas is copied pixel for pixel, so it keeps its
// proportions only if both were made at the same scale.
void Canvas::Draw(const Canvas& other, int x, int y) {
    for (int sy = 0; sy < other.height_; ++sy)
        for (int sx = 0; sx < other.width_; ++sx) {
            const Colour c = other.At(sx, sy);
            Blend(x * scale_ + sx, y * scale_ + sy, {c.r, c.g, c.b, 1.0f}, c.a);
        }
}

// Divides the alpha back out of the stored colour. Unlike Blend it does not check x and y, which
// must lie on the canvas.
Colour Canvas::At(int x, int y) const {
    const float* p = &premultiplied_[(std::size_t(y) * width_ + x) * 4];
    if (p[3] <= 0) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<std::uint8_t> Canvas::ToRgba8() const {
    std::vector<std::uint8_t> out(std::size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const Colour c = At(x, y);
            std::uint8_t* o = &out[(std::size_t(y) * width_ + x) * 4];
            const std::uint8_t a = std::uint8_t(std::lround(Clamp01(c.a) * 255));
            o[3] = a;
            if (a == 0) continue;  // keep fully transparent pixels all zero
            o[0] = std::uint8_t(std::lround(Clamp01(c.r) * 255));
            o[1] = std::uint8_t(std::lround(Clamp01(c.g) * 255));
            o[2] = std::uint8_t(std::lround(Clamp01(c.b) * 255));
        }
    return out;
}

namespace {

// Colours are compared premultiplied, with alpha weighted in: a faint pixel's
// colour matters little, its opacity a lot.
using Point4 = std::array<float, 4>;

// Half-opaque red (255, 0, 0, 128) becomes (128, 0, 0, 192). FromPoint undoes this, so the factor
// 1.5 must be the same in both.
Point4 ToPoint(const std::uint8_t* p) {
    const float a = p[3] / 255.0f;
    return {p[0] * a, p[1] * a, p[2] * a, p[3] * 1.5f};
}

float Distance2(const Point4& x, const Point4& y) {
    float d = 0;
    for (int i = 0; i < 4; ++i) d += (x[i] - y[i]) * (x[i] - y[i]);
    return d;
}

Rgba8 FromPoint(const Point4& p) {
    const float a = std::clamp(p[3] / 1.5f, 0.0f, 255.0f);
    if (a < 0.5f) return {0, 0, 0, 0};
    Rgba8 c;
    for (int i = 0; i < 3; ++i)
        c[i] = std::uint8_t(std::clamp(std::lround(p[i] * 255.0f / a), 0L, 255L));
    c[3] = std::uint8_t(std::lround(a));
    return c;
}

// One distinct colour and the number of pixels that have it.
struct Entry {
    Point4 point;
    double weight;
};

}  // namespace

// maxColours includes the transparent entry and must not exceed 256, because the indices are
// bytes. rgba holds width * height pixels of four bytes.
Indexed Quantize(const std::vector<std::uint8_t>& rgba, int width, int height, int maxColours,
                 bool dither) {
    const std::size_t count = std::size_t(width) * height;
    // Equal colours are merged into one weighted entry, which spares the later steps work. The
    // map's key order also makes the outcome the same on every run.
    std::map<std::uint32_t, double> histogram;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        if (p[3] == 0) continue;
        histogram[std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                  std::uint32_t(p[3]) << 24] += 1;
    }
    std::vector<Entry> entries;
    for (const auto& [key, weight] : histogram) {
        const std::uint8_t bytes[4] = {std::uint8_t(key), std::uint8_t(key >> 8),
                                       std::uint8_t(key >> 16), std::uint8_t(key >> 24)};
        entries.push_back({ToPoint(bytes), weight});
    }

    const int colours = maxColours - 1;  // entry 0 is full transparency
    std::vector<Point4> centres;
    if (int(entries.size()) <= colours) {
        for (const Entry& e : entries) centres.push_back(e.point);
    } else {
        // Median cut: split the box with the largest weighted spread.
        std::vector<std::vector<Entry>> boxes = {entries};
        while (int(boxes.size()) < colours) {
            int bestBox = -1, bestAxis = 0;
            double bestSpread = 0;
            for (std::size_t b = 0; b < boxes.size(); ++b) {
                if (boxes[b].size() < 2) continue;
                for (int axis = 0; axis < 4; ++axis) {
                    double sum = 0, sum2 = 0, w = 0;
                    for (const Entry& e : boxes[b]) {
                        sum += e.point[axis] * e.weight;
                        sum2 += e.point[axis] * e.point[axis] * e.weight;
                        w += e.weight;
                    }
                    // The squared deviation from the mean, summed over pixels. Values 0 and 10
                    // with one pixel each give 100 - 100 / 2 = 50; with three pixels each, 150.
                    // Widely used colours are therefore split sooner.
                    const double spread = sum2 - sum * sum / w;
                    if (spread > bestSpread) {
                        bestSpread = spread;
                        bestBox = int(b);
                        bestAxis = axis;
                    }
                }
            }
            // No box with two or more entries has any spread left, so the palette ends up smaller
            // than allowed.
            if (bestBox < 0) break;
            std::vector<Entry>& box = boxes[bestBox];
            std::sort(box.begin(), box.end(), [&](const Entry& x, const Entry& y) {
                return x.point[bestAxis] < y.point[bestAxis];
            });
            double total = 0;
            for (const Entry& e : box) total += e.weight;
            double run = 0;
            // Cuts where half the pixels are reached, but keeps at least one entry on each side:
            // weights 5, 1, 1, 1 are cut after the first, and 1, 1, 6, 1 after the third.
            std::size_t cut = 1;
            for (; cut < box.size() - 1; ++cut) {
                run += box[cut - 1].weight;
                if (run >= total / 2) break;
            }
            // The upper part is copied out before resize drops it, and box is not used after
            // push_back, which may move the vector's elements and leave the reference dangling.
            std::vector<Entry> upper(box.begin() + long(cut), box.end());
            box.resize(cut);
            boxes.push_back(std::move(upper));
        }
        for (const auto& box : boxes) {
            Point4 c{0, 0, 0, 0};
            double w = 0;
            for (const Entry& e : box) {
                for (int i = 0; i < 4; ++i) c[i] += float(e.point[i] * e.weight);
                w += e.weight;
            }
            for (float& v : c) v = float(v / w);
            centres.push_back(c);
        }
        // A few rounds of k-means move the centres to their members' means.
        for (int round = 0; round < 8; ++round) {
            std::vector<Point4> sums(centres.size(), Point4{0, 0, 0, 0});
            std::vector<double> weights(centres.size(), 0);
            for (const Entry& e : entries) {
                std::size_t best = 0;
                float bestD = std::numeric_limits<float>::max();
                for (std::size_t c = 0; c < centres.size(); ++c) {
                    const float d = Distance2(e.point, centres[c]);
                    if (d < bestD) bestD = d, best = c;
                }
                for (int i = 0; i < 4; ++i) sums[best][i] += float(e.point[i] * e.weight);
                weights[best] += e.weight;
            }
            // A centre that attracted no entry stays where it is, as its mean would be a division
            // by zero.
            for (std::size_t c = 0; c < centres.size(); ++c)
                if (weights[c] > 0)
                    for (int i = 0; i < 4; ++i) centres[c][i] = float(sums[c][i] / weights[c]);
        }
    }

    // Translucent entries first, so the transparency table stays short.
    std::vector<Rgba8> palette = {Rgba8{0, 0, 0, 0}};
    for (const Point4& c : centres) palette.push_back(FromPoint(c));
    // Entry 0 is left out of the sort, so index 0 stays the transparent one. Sorting also puts
    // equal colours side by side, which unique needs to merge centres that round to the same
    // bytes.
    std::sort(palette.begin() + 1, palette.end(), [](const Rgba8& x, const Rgba8& y) {
        if ((x[3] == 255) != (y[3] == 255)) return x[3] != 255;
        return x < y;
    });
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    std::vector<Point4> points;
    // Taken from the rounded palette, not from the centres, so that matching and the dithering
    // error refer to the colours really stored.
    for (const Rgba8& c : palette) points.push_back(ToPoint(c.data()));

    Indexed out;
    out.palette = palette;
    out.indices.assign(count, 0);
    std::vector<Point4> error(count, Point4{0, 0, 0, 0});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * width + x;
            const std::uint8_t* p = &rgba[i * 4];
            if (p[3] == 0) continue;
            Point4 want = ToPoint(p);
            if (dither)
                for (int k = 0; k < 4; ++k) want[k] += error[i][k];
            // The search starts at 1, so a pixel with any opacity does not become the transparent
            // entry.
            std::size_t best = 1;
            float bestD = std::numeric_limits<float>::max();
            for (std::size_t c = 1; c < points.size(); ++c) {
                const float d = Distance2(want, points[c]);
                if (d < bestD) bestD = d, best = c;
            }
            out.indices[i] = std::uint8_t(best);
            if (!dither) continue;
            Point4 e;
            // Passes on nine tenths of the error, so that it fades instead of building up over
            // long runs. An error of 10 hands on 9, of which the right neighbour gets 7/16, about
            // 3.9.
            for (int k = 0; k < 4; ++k) e[k] = (want[k] - points[best][k]) * 0.9f;
            // Targets are pixels the scan has yet to reach, so ny needs no lower check. Shares
            // that fall outside the picture or on a transparent pixel are dropped, not given to
            // other neighbours.
            const auto spread = [&](int dx, int dy, float f) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || nx >= width || ny >= height) return;
                const std::size_t j = std::size_t(ny) * width + nx;
                if (rgba[j * 4 + 3] == 0) return;
                for (int k = 0; k < 4; ++k) error[j][k] += e[k] * f;
            };
            spread(1, 0, 7 / 16.0f);
            spread(-1, 1, 3 / 16.0f);
            spread(0, 1, 5 / 16.0f);
            spread(1, 1, 1 / 16.0f);
        }
    return out;
}

// Gives four bytes per index in the layout Quantize reads; each index must lie within the palette.
std::vector<std::uint8_t> Expand(const Indexed& picture) {
    std::vector<std::uint8_t> out;
    out.reserve(picture.indices.size() * 4);
    for (std::uint8_t i : picture.indices)
        out.insert(out.end(), picture.palette[i].begin(), picture.palette[i].end());
    return out;
}

}  // namespace kalvano::pictures
