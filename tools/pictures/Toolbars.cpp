/*
 * Draws the small toolbar pictures and joins them into two strips, which are handed to the
 * caller's save function. Most pictures are distance functions given to a canvas with a colour: a
 * value below zero lies inside the shape, std::min unites shapes, and later shapes cover earlier
 * ones. The calculator and the letters also have hand-set pixel art for drawing scale 1, and
 * switch to shapes at larger scales. Every picture has the same size, and its place in the strip
 * follows from its place in the list.
 */
#include "tools/pictures/Toolbars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/pictures/Drawing.h"

namespace kalvano::pictures {

namespace {

// The size of one picture in drawing units, and also the step between pictures in a strip. The
// pixel art must match it, with 12 rows of 13 characters.
constexpr int kW = 13;
constexpr int kH = 12;

const Colour kNavBlue = Rgb(34, 84, 170);
const Colour kMarkBlue = Rgb(28, 64, 200);

// Distance to a stroke with round ends: the distance to its centre line less half the width. At
// width 2.2 a point 1.5 from the centre line gives 0.4 and lies outside.
float Line(Vec p, Vec a, Vec b, float width) {
    return DistanceToSegment(p, a, b) - width / 2;
}

Canvas Delete() {
    Canvas c(kW, kH);
    c.Shape(Rgb(208, 28, 28), [](Vec p) {
        return std::min(Line(p, {3, 2.5f}, {10, 9.5f}, 2.2f), Line(p, {10, 2.5f}, {3, 9.5f}, 2.2f));
    });
    return c;
}

// A triangle pointing right, or left, with a bar at its point for the
// start and end buttons.
Canvas Arrow(bool left, bool bar) {
    Canvas c(kW, kH);
    const float cy = 6.0f;
    c.Shape(kNavBlue, [&](Vec p) {
        // The left arrow is the right one mirrored in x, so a single set of corners serves both.
        // The tip at 9.5 lands at 13 - 9.5 = 3.5.
        const Vec q{left ? kW - p.x : p.x, p.y};
        if (!bar) return DistanceToPolygon(q, {{3.5f, 2.0f}, {9.5f, cy}, {3.5f, 10.0f}});
        // The triangle sits one unit further left than without the bar, which leaves a gap of 0.5
        // between its tip at 8.5 and the bar at 9.0.
        const float tri = DistanceToPolygon(q, {{2.5f, 2.0f}, {8.5f, cy}, {2.5f, 10.0f}});
        const float stick =
            DistanceToPolygon(q, {{9.0f, 2.0f}, {11.0f, 2.0f}, {11.0f, 10.0f}, {9.0f, 10.0f}});
        return std::min(tri, stick);
    });
    return c;
}

Canvas Tree() {
    Canvas c(kW, kH);
    c.Shape(Rgb(120, 72, 30), [](Vec p) {
        return DistanceToPolygon(p, {{5.5f, 7}, {7.5f, 7}, {7.5f, 11.5f}, {5.5f, 11.5f}});
    });
    // Paint is used because the colour changes with the height, where Shape takes a single one.
    // The crown is the union of three discs and is painted after the trunk, so it covers the
    // trunk's top where they overlap.
    c.Paint([](Vec p, Colour& out, float& coverage) {
        const float d = std::min({std::hypot(p.x - 6.5f, p.y - 3.6f) - 3.2f,
                                  std::hypot(p.x - 4.0f, p.y - 6.2f) - 2.6f,
                                  std::hypot(p.x - 9.0f, p.y - 6.2f) - 2.6f});
        // The blend runs from y = 1 to y = 9 and is clamped beyond that; at y = 5 it is half way.
        out = Mix(Rgb(70, 170, 60), Rgb(20, 110, 30), Clamp01((p.y - 1) / 8));
        coverage = Coverage(d);
    });
    return c;
}

// A small node diagram: a main line of three nodes with a branch from the
// middle one; the highlighted node is red.
Canvas Nodes(bool highlightBranch) {
    Canvas c(kW, kH);
    // The first three nodes share y = 3.5, so one line from a to d also passes through b. The
    // branch leaves b, slants down to (8.5, 8.5) and runs level to e.
    const Vec a{2.5f, 3.5f}, b{6.5f, 3.5f}, d{10.5f, 3.5f}, e{10.5f, 8.5f};
    c.Shape(Rgb(40, 40, 40), [&](Vec p) {
        return std::min({Line(p, a, d, 1.0f), DistanceToSegment(p, b, {8.5f, 8.5f}) - 0.5f,
                         Line(p, {8.5f, 8.5f}, e, 1.0f)});
    });
    // Drawn after the lines so that the discs cover the line ends.
    for (const Vec& n : {a, b, d, e}) {
        // The loop runs over copies of the points, so the highlighted node is recognised by its
        // coordinates: e for the branch, b for the point where it leaves the main line.
        const bool hot = highlightBranch ? (n.x == e.x && n.y == e.y) : (n.x == b.x && n.y == b.y);
        c.Shape(hot ? Rgb(214, 40, 30) : Rgb(30, 30, 30),
                [&](Vec p) { return std::hypot(p.x - n.x, p.y - n.y) - 1.9f; });
        // Ordinary nodes get a light centre of radius 0.8 inside the dark disc of 1.9; the
        // highlighted one stays solid.
        if (!hot)
            c.Shape(Rgb(245, 245, 245),
                    [&](Vec p) { return std::hypot(p.x - n.x, p.y - n.y) - 0.8f; });
    }
    return c;
}

// The calculator at 2×: the 1× pixel art's body, display and keys as
// rounded shapes with the pixels the screen has.
Canvas FineCalculator() {
    // Box edges are given as left, top, right, bottom and follow the cells of the pixel art: its
    // body fills columns 2 to 10, which is 2 to 11 here. A change to one drawing has to be
    // repeated in the other to keep them alike.
    Canvas c(kW, kH);
    c.Shape(Rgb(70, 70, 78), [](Vec p) { return DistanceToRoundedBox(p, 2, 0, 11, 12, 0.6f); });
    c.Shape(Rgb(40, 70, 50), [](Vec p) { return DistanceToRoundedBox(p, 3, 1, 10, 4, 0.3f); });
    c.Shape(Rgb(150, 220, 150),
            [](Vec p) { return DistanceToRoundedBox(p, 4, 2.1f, 8.6f, 2.9f, 0.2f); });
    c.Shape(Rgb(90, 150, 90),
            [](Vec p) { return DistanceToRoundedBox(p, 8.9f, 2.1f, 9.6f, 2.9f, 0.2f); });
    // The rows and columns are those of the key cells in the pixel art. Each key is inset by 0.05,
    // so the one at column 3 spans 3.05 to 3.95, and column 9 is the orange one.
    for (const int row : {4, 6, 8, 10})
        for (const int col : {3, 5, 7, 9})
            c.Shape(col == 9 ? Rgb(230, 120, 40) : Rgb(225, 225, 232), [&](Vec p) {
                return DistanceToRoundedBox(p, col + 0.05f, row + 0.05f, col + 0.95f, row + 0.95f,
                                            0.3f);
            });
    return c;
}

Canvas Calculator() {
    if (DrawingScale() > 1) return FineCalculator();
    Canvas c(kW, kH);
    c.Art(0, 0,
          {
              "..#########..",
              "..#ddddddd#..",
              "..#dlllllg#..",
              "..#ddddddd#..",
              "..#b#b#b#r#..",
              "..#########..",
              "..#b#b#b#r#..",
              "..#########..",
              "..#b#b#b#r#..",
              "..#########..",
              "..#b#b#b#r#..",
              "..#########..",
          },
          [](char ch) {
              // The key letter b falls to the default. The character '.' has no case of its own,
              // so the blank margin relies on Art leaving it out.
              switch (ch) {
                  case '#':
                      return Rgb(70, 70, 78);
                  case 'd':
                      return Rgb(40, 70, 50);
                  case 'l':
                      return Rgb(150, 220, 150);
                  case 'g':
                      return Rgb(90, 150, 90);
                  case 'r':
                      return Rgb(230, 120, 40);
                  default:
                      return Rgb(225, 225, 232);
              }
          });
    return c;
}

Canvas Pen() {
    Canvas c(kW, kH);
    // The pen's axis is the diagonal x + y = 12.5. Every stroke end lies on it, and the corners of
    // the wood and the lead sit evenly on both sides, so moved points should keep that sum.
    const Vec tip{2.0f, 10.5f}, end{11.0f, 1.5f};
    // Body, then the sharpened wood and the lead at the tip.
    c.Shape(Rgb(60, 40, 10), [&](Vec p) { return Line(p, {3.6f, 8.9f}, end, 3.4f); });
    // Narrower than the dark stroke beneath it, 2.2 against 3.4, which leaves an outline of 0.6
    // along each side.
    c.Shape(Rgb(246, 196, 40), [&](Vec p) { return Line(p, {4.2f, 8.3f}, {9.8f, 2.7f}, 2.2f); });
    c.Shape(Rgb(236, 130, 150), [&](Vec p) { return Line(p, {9.9f, 2.6f}, end, 2.2f); });
    c.Shape(Rgb(232, 200, 150), [&](Vec p) {
        return DistanceToPolygon(p, {{2.4f, 7.4f}, {5.1f, 10.1f}, tip});
    });
    c.Shape(Rgb(30, 30, 30), [&](Vec p) {
        // Subtracting 0.15 grows the small triangle by that much all round and rounds its corners.
        return DistanceToPolygon(p, {{2.0f, 9.0f}, {3.5f, 10.5f}, tip}) - 0.15f;
    });
    return c;
}

Canvas Cross() {
    Canvas c(kW, kH);
    // The same diagonals as in Delete, with a thinner stroke of 1.6 and the markup colour.
    c.Shape(kMarkBlue, [](Vec p) {
        return std::min(Line(p, {3, 2.5f}, {10, 9.5f}, 1.6f), Line(p, {10, 2.5f}, {3, 9.5f}, 1.6f));
    });
    return c;
}

Canvas Square() {
    Canvas c(kW, kH);
    c.Shape(kMarkBlue, [](Vec p) {
        return std::abs(DistanceToRoundedBox(p, 3, 2.5f, 10, 9.5f, 0.1f)) - 0.75f;
    });
    return c;
}

Canvas Triangle() {
    Canvas c(kW, kH);
    c.Shape(kMarkBlue, [](Vec p) {
        return std::abs(DistanceToPolygon(p, {{6.5f, 2.0f}, {11.0f, 10.0f}, {2.0f, 10.0f}})) - 0.7f;
    });
    return c;
}

Canvas Circle() {
    Canvas c(kW, kH);
    c.Shape(kMarkBlue,
            [](Vec p) { return std::abs(std::hypot(p.x - 6.5f, p.y - 6.0f) - 3.9f) - 0.75f; });
    return c;
}

// A letter: pixel art at 1×; at 2× the same letter drawn as strokes, so
// that its slopes and curves use the pixels the screen has.
using Stroke = std::vector<Vec>;
Canvas Letter(const std::vector<std::string>& art, const std::vector<Stroke>& strokes) {
    Canvas c(kW, kH);
    if (DrawingScale() == 1) {
        // The '+' cells are softened edge pixels at 45 % opacity. The numbers repeat those of
        // kMarkBlue and have to change with it.
        c.Art(0, 0, art, [](char ch) { return ch == '#' ? kMarkBlue : Rgb(28, 64, 200, 0.45f); });
        return c;
    }
    c.Shape(kMarkBlue, [&](Vec p) {
        // Starts far outside every shape, so an empty stroke list draws nothing. A stroke with a
        // single point adds nothing either, since the inner loop works on pairs.
        float d = 1e9f;
        for (const Stroke& stroke : strokes)
            for (std::size_t i = 1; i < stroke.size(); ++i)
                d = std::min(d, Line(p, stroke[i - 1], stroke[i], 1.8f));
        return d;
    });
    return c;
}

// A ring as a stroke of short segments.
Stroke Ring(Vec c, float rx, float ry) {
    Stroke ring;
    // The step is 15 degrees. Running to 24 inclusive makes 25 points, the last at the angle of
    // the first, which closes the ring.
    for (int k = 0; k <= 24; ++k) {
        const float a = float(k) * 3.14159265f / 12.0f;
        ring.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return ring;
}

Canvas StonePlus(bool black) {
    Canvas c(kW, kH);
    StoneStyle style;
    style.black = black;
    style.shadow = false;
    // Only the white stone gets a rim.
    style.rim = black ? 0.0f : 0.9f;
    DrawStone(c, {5.0f, 5.0f}, 4.3f, style);
    // A green plus with a light halo, so that it reads on the stone.
    const auto plus = [](Vec p, float grow) {
        // The union of an upright and a level bar centred on (10.5, 8.5). The grow value pushes
        // each side outwards, so the same shape gives both the halo and the plus.
        return std::min(
            DistanceToRoundedBox(p, 9.5f - grow, 5.5f - grow, 11.5f + grow, 11.5f + grow, 0.1f),
            DistanceToRoundedBox(p, 7.5f - grow, 7.5f - grow, 13.5f + grow, 9.5f + grow, 0.1f));
    };
    // The halo has to come first, or it would cover the green.
    c.Shape(Rgb(255, 255, 255, 0.9f), [&](Vec p) { return plus(p, 0.8f); });
    c.Shape(Rgb(20, 150, 40), [&](Vec p) { return plus(p, 0.0f); });
    return c;
}

// Picture i starts at i × 13 units, so ten pictures make a strip 130 wide.
Canvas Strip(const std::vector<Canvas>& pictures) {
    Canvas strip(kW * int(pictures.size()), kH);
    for (std::size_t i = 0; i < pictures.size(); ++i) strip.Draw(pictures[i], int(i) * kW, 0);
    return strip;
}

}  // namespace

// Calls save twice, navigation first. Each strip is a temporary that lives only until its call
// returns, so a save function that needs it later must copy it.
void Toolbars(const SaveFunction& save) {
    // The names in the text follow the order of the pictures in the list; reordering one means
    // reordering the other.
    save(229, "toolbar-navigation.png",
         "toolbar 229: delete, start, back, forward, end, tree, variation, variation start, score, "
         "position",
         Strip({Delete(), Arrow(true, true), Arrow(true, false), Arrow(false, false),
                Arrow(false, true), Tree(), Nodes(true), Nodes(false), Calculator(), Pen()}));
    // At the height of the crossbar, 7.6, the left leg's centre is near x = 3.2. The bar starts at
    // 4.2 and its round end reaches 3.3, so it joins the leg.
    const Canvas capitalA = Letter(
        {
            ".............",
            "......#......",
            ".....###.....",
            ".....#+#.....",
            "....##.##....",
            "....#+.+#....",
            "...##...##...",
            "...#######...",
            "..##+...+##..",
            "..#+.....+#..",
            ".##.......##.",
            ".............",
        },
        {{{1.7f, 10.4f}, {6.5f, 1.6f}, {11.3f, 10.4f}}, {{4.2f, 7.6f}, {8.8f, 7.6f}}});
    const Canvas digitOne = Letter(
        {
            ".............",
            "......##.....",
            ".....###.....",
            "....####.....",
            "...##.##.....",
            "......##.....",
            "......##.....",
            "......##.....",
            "......##.....",
            "......##.....",
            "....######...",
            ".............",
        },
        {{{3.8f, 4.4f}, {6.9f, 1.8f}, {6.9f, 10.4f}}, {{4.5f, 10.4f}, {9.5f, 10.4f}}});
    // The first stroke is the top curve and the stem, the ring is the bowl. Its right edge is at
    // 6.2 + 2.5 = 8.7, which falls on the stem between 8.6 and 8.8.
    const Canvas smallA = Letter(
        {
            ".............",
            ".............",
            ".............",
            "....#####....",
            "...+#...##...",
            ".........#...",
            "....######...",
            "...##....#...",
            "...#....##...",
            "...##..+##...",
            "....####.##..",
            ".............",
        },
        {{{4.2f, 4.2f}, {5.2f, 3.8f}, {7.2f, 3.8f}, {8.6f, 4.8f}, {8.8f, 9.8f}, {9.8f, 10.6f}},
         Ring({6.2f, 8.4f}, 2.5f, 2.0f)});
    save(230, "toolbar-markup.png",
         "toolbar 230: cross, square, triangle, circle, capital letter, number, black stone, white "
         "stone, small letter",
         Strip({Cross(), Square(), Triangle(), Circle(), capitalA, digitOne, StonePlus(true),
                StonePlus(false), smallA}));
}

}  // namespace kalvano::pictures
