/*
 * Paints lit stones and stroked lettering onto a Canvas through functions that work out colour or
 * distance pixel by pixel. A stone is two passes, the soft shadow and then the opaque body, so the
 * body hides the part of the shadow beneath it. Text takes two steps: layout looks characters up
 * in a shared glyph table and joins them into polylines measured in capital heights, and drawing
 * scales those and gives them thickness. One layout can therefore be drawn at several sizes,
 * positions and colours.
 */
#include "tools/pictures/Drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace kalvano::pictures {

namespace {

constexpr float kPi = 3.14159265f;

// A direction for shading: x and y run as on the canvas, z points out towards the viewer.
struct V3 {
    float x, y, z;
};

// The vector must not have zero length, or the division yields no usable direction.
V3 Normalize(V3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}

float Dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void DrawStone(Canvas& canvas, Vec c, float r, const StoneStyle& style) {
    if (style.shadow) {
        const Vec s{c.x + style.shadowDx * r, c.y + style.shadowDy * r};
        // The 0.8 floor keeps the fade visible on tiny stones (r = 3.04 at 0.16 would give 0.49)
        // and stops Smoothstep dividing by zero when shadowBlur is 0.
        const float blur = std::max(style.shadowBlur * r, 0.8f);
        canvas.Paint([&](Vec p, Colour& out, float& coverage) {
            const float d = std::hypot(p.x - s.x, p.y - s.y) - r * 0.98f;
            out = {0, 0, 0, style.shadowAlpha};
            coverage = 1.0f - Smoothstep(-blur, blur, d);
        });
    }
    // Negative x and y put the light at the upper left, as y grows downwards.
    const V3 light = Normalize({-0.5f, -0.62f, 0.9f});
    // Halfway between the light and the straight-on view (0, 0, 1); the highlight peaks where the
    // surface faces this way.
    const V3 half = Normalize({light.x, light.y, light.z + 1.0f});
    canvas.Paint([&](Vec p, Colour& out, float& coverage) {
        const float dx = (p.x - c.x) / r, dy = (p.y - c.y) / r;
        const float dist = std::sqrt(dx * dx + dy * dy);
        // dist is in radii, while Coverage expects drawing units, hence the factor r.
        coverage = Coverage((dist - 1.0f) * r);
        if (coverage <= 0) return;
        // Edge pixels can have dist slightly above 1; the clamps keep the root from turning into
        // NaN there.
        const float z =
            std::sqrt(std::max(0.0f, 1.0f - std::min(dist, 1.0f) * std::min(dist, 1.0f)));
        // A flattened dome: the lens shape of a real stone.
        const V3 n = Normalize({dx * 0.75f, dy * 0.75f, z + 0.25f});
        const float diffuse = std::max(0.0f, Dot(n, light));
        // The lower exponent spreads the black stone's highlight wider than the white one's.
        const float spec = std::pow(std::max(0.0f, Dot(n, half)), style.black ? 14.0f : 30.0f);
        float v;
        Colour tint;
        if (style.black) {
            v = 0.07f + 0.13f * diffuse + 0.42f * spec;
            tint = {v, v, v * 1.04f + 0.005f, 1};
        } else {
            // The terms can add up to 1.04, so the channels are capped at 1 below; black peaks
            // near 0.65 and needs no cap.
            v = 0.64f + 0.30f * diffuse + 0.10f * spec;
            v *= 0.9f + 0.1f * z;
            tint = {std::min(v * 1.0f, 1.0f), std::min(v * 0.995f, 1.0f),
                    std::min(v * 0.975f, 1.0f), 1};
        }
        if (style.rim > 0) {
            // The line fades in from 1.5 rim widths inside the edge: r = 157 and rim = 5 start it
            // at about 0.952 radii. The test above also avoids equal Smoothstep limits.
            const float edge = Smoothstep(1.0f - style.rim / r * 1.5f, 1.0f, dist);
            const Colour rimColour =
                style.black ? Colour{0.02f, 0.02f, 0.02f, 1} : Colour{0.45f, 0.43f, 0.40f, 1};
            tint = Mix(tint, rimColour, edge * 0.8f);
        }
        out = tint;
    });
}

namespace {

using Glyph = std::vector<std::vector<Vec>>;

// Returns 25 points including both ends, so a 0 to 360 sweep closes on itself. Going from 180 to
// 360 passes over the top, as in the arch of n.
std::vector<Vec> Arc(float cx, float cy, float rx, float ry, float fromDeg, float toDeg) {
    std::vector<Vec> points;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * kPi / 180.0f;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

// Glyphs on a grid where the capital height is 1, the baseline y = 1 and the
// x-height line y = 0.35; angles run clockwise (y grows downwards).
const std::map<char32_t, std::pair<Glyph, float>>& Font() {
    // Each entry pairs its polylines with its advance width. Latin and Cyrillic letters that look
    // alike need separate keys. The full stop is a tiny segment because a lone point would draw
    // nothing.
    static const std::map<char32_t, std::pair<Glyph, float>> font = {
        {U'K',
         {{{{0, 0}, {0, 1}}, {{0.56f, 0}, {0.02f, 0.56f}}, {{0.2f, 0.37f}, {0.6f, 1}}}, 0.6f}},
        {U'a', {{Arc(0.26f, 0.675f, 0.26f, 0.325f, 0, 360), {{0.52f, 0.35f}, {0.52f, 1}}}, 0.52f}},
        {U'l', {{{{0, -0.04f}, {0, 1}}}, 0.0f}},
        {U'v', {{{{0, 0.35f}, {0.25f, 1}, {0.5f, 0.35f}}}, 0.5f}},
        {U'n',
         {{{{0, 0.35f}, {0, 1}},
           [] {
               auto a = Arc(0.24f, 0.6f, 0.24f, 0.25f, 180, 360);
               a.push_back({0.48f, 1});
               return a;
           }()},
          0.48f}},
        {U'o', {{Arc(0.27f, 0.675f, 0.27f, 0.325f, 0, 360)}, 0.54f}},
        {U'Д',
         {{{{0.16f, 0}, {0.62f, 0}, {0.62f, 0.84f}},
           [] {
               std::vector<Vec> a = {{0.16f, 0}, {0.14f, 0.35f}, {0.1f, 0.62f}, {0.02f, 0.84f}};
               return a;
           }(),
           {{-0.04f, 1.12f}, {-0.04f, 0.84f}, {0.74f, 0.84f}, {0.74f, 1.12f}}},
          0.74f}},
        {U'у',
         {{{{0, 0.35f}, {0.26f, 0.97f}},
           {{0.52f, 0.35f}, {0.2f, 1.17f}, {0.13f, 1.28f}, {0.04f, 1.3f}}},
          0.52f}},
        {U'м', {{{{0, 1}, {0, 0.35f}, {0.27f, 0.86f}, {0.54f, 0.35f}, {0.54f, 1}}}, 0.54f}},
        {U'а', {{Arc(0.26f, 0.675f, 0.26f, 0.325f, 0, 360), {{0.52f, 0.35f}, {0.52f, 1}}}, 0.52f}},
        {U'ю',
         {{{{0, 0.35f}, {0, 1}},
           {{0, 0.675f}, {0.14f, 0.675f}},
           Arc(0.37f, 0.675f, 0.23f, 0.325f, 0, 360)},
          0.6f}},
        {U'.', {{{{0.02f, 0.97f}, {0.021f, 0.97f}}}, 0.04f}},
        {U' ', {{}, 0.3f}},
    };
    return font;
}

}  // namespace

Strokes LayoutText(const std::u32string& text, float letterSpacing) {
    Strokes out;
    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto it = Font().find(text[i]);
        // Characters without a glyph are skipped and add neither width nor spacing.
        if (it == Font().end()) continue;
        const auto& [glyph, width] = it->second;
        for (const auto& line : glyph) {
            std::vector<Vec> moved;
            for (const Vec& p : line) moved.push_back({p.x + x, p.y});
            out.lines.push_back(moved);
        }
        // Spacing goes between letters, not after the last: "Kalvano" at 0.2 advances 3.16 + 6 ×
        // 0.2 = 4.36.
        x += width + (i + 1 < text.size() ? letterSpacing : 0);
    }
    out.advance = x;
    return out;
}

void DrawText(Canvas& canvas, const Strokes& text, float x, float y, float height,
              float strokeWidth, const Colour& colour) {
    const float halfWidth = strokeWidth / 2;
    canvas.Shape(colour, [&](Vec p) {
        // With no segments this stays huge, so nothing is covered.
        float best = std::numeric_limits<float>::max();
        for (const auto& line : text.lines)
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const Vec a{x + line[i].x * height, y + line[i].y * height};
                const Vec b{x + line[i + 1].x * height, y + line[i + 1].y * height};
                best = std::min(best, DistanceToSegment(p, a, b));
            }
        // Taking the nearest segment merges all strokes into one shape with round ends and joints,
        // so a translucent colour doesn't darken where strokes cross.
        return best - halfWidth;
    });
}

}  // namespace kalvano::pictures
