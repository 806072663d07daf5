// Draws every built-in picture of the program and writes the PNG files and
// their index into the resources folder. The output is committed; run this
// only to change the artwork:
//
//   cmake --build BUILD --target kalvano_pictures
//   BUILD/tools/pictures/kalvano_pictures resources/pictures

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pictures/Canvas.h"
#include "tools/pictures/Drawing.h"
#include "tools/pictures/Toolbars.h"

namespace kalvano::pictures {

namespace {

struct Written {
    int id;
    std::string file;
    std::string what;
};

// A picture drawn again at 2× has its 1× id plus this (the program's
// kPictureDoubleDensityOffset).
constexpr int kDoubleDensityOffset = 2000;

std::filesystem::path gFolder;
std::vector<Written> gIndex;
bool gOk = true;

// While set, the pictures being drawn are the 2× ones: saved under their
// id plus kDoubleDensityOffset and a "@2x" name.
bool gDoubling = false;

bool Keep(int& id, std::string& file, std::string& what) {
    if (!gDoubling) return true;
    if (id == 0) return false;
    id += kDoubleDensityOffset;
    file = file.substr(0, file.size() - 4) + "@2x.png";
    what += ", at 2×";
    return true;
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "kalvano_pictures: cannot write %s\n", what.c_str());
    gOk = false;
}

void SavePalette(int id, std::string file, std::string what, const Canvas& canvas,
                 int colours = 256, bool dither = false) {
    if (!Keep(id, file, what)) return;
    const Indexed picture =
        Quantize(canvas.ToRgba8(), canvas.Width(), canvas.Height(), colours, dither);
    if (!WritePngPalette((gFolder / file).string(), canvas.Width(), canvas.Height(),
                         picture.indices, picture.palette))
        Fail(file);
    if (id) gIndex.push_back({id, file, what});
}

void SaveRgba(int id, std::string file, std::string what, const Canvas& canvas) {
    if (!Keep(id, file, what)) return;
    if (!WritePngRgba((gFolder / file).string(), canvas.Width(), canvas.Height(), canvas.ToRgba8()))
        Fail(file);
    if (id) gIndex.push_back({id, file, what});
}

void Stones() {
    // The disc is 320 pixels across, touching the picture's top and left:
    // shrunk to 1.25 cells, it covers exactly the cell it is drawn on, and
    // the shadow falls into the remaining quarter to the right and below.
    // Drawn at twice the size of a 160-pixel cell, so that every cell a
    // window up to a 4K screen uses is made by shrinking, never enlarging.
    for (const bool black : {true, false}) {
        Canvas canvas(400, 400);
        StoneStyle style;
        style.black = black;
        style.rim = black ? 0.0f : 5.0f;
        DrawStone(canvas, {160, 160}, 157.0f, style);
        SavePalette(black ? 231 : 232, black ? "stone-black.png" : "stone-white.png",
                    black ? "black stone, 400 × 400" : "white stone, 400 × 400", canvas, 256, true);
    }
}

// A disc whose edge fades over softness units either side; the softness is
// the edge's smoothing, one output pixel or so, and so shrinks at 2×.
void Disc(Canvas& canvas, Vec c, float r, float softness, const Colour& colour) {
    softness /= static_cast<float>(DrawingScale());
    canvas.Paint([&](Vec p, Colour& out, float& coverage) {
        out = colour;
        coverage = 1.0f - Smoothstep(-softness, softness, std::hypot(p.x - c.x, p.y - c.y) - r);
    });
}

void StarPoint() {
    Canvas canvas(54, 54);
    Disc(canvas, {27.0f, 27.0f}, 21.0f, 5.0f, {0, 0, 0, 1});
    SavePalette(234, "star-point.png", "star point, 54 × 54, recoloured", canvas);
}

// The small pictures of the status strip and the game tree.
void Marks() {
    for (const int id : {237, 238}) {
        Canvas canvas(5, 5);
        Disc(canvas, {2.5f, 2.5f}, 2.0f, 0.6f, {1, 1, 1, 1});
        SavePalette(id, id == 237 ? "marker-black.png" : "marker-white.png",
                    id == 237 ? "Black's status dot, recoloured" : "White's status dot, recoloured",
                    canvas);
    }
    {
        Canvas canvas(7, 7);
        Disc(canvas, {3.5f, 3.5f}, 3.3f, 0.5f, {0, 0, 0, 1});
        Disc(canvas, {3.5f, 3.5f}, 2.1f, 0.5f, Rgb(70, 70, 78));
        SaveRgba(245, "tree-node-black.png", "game-tree node, black", canvas);
    }
    {
        Canvas canvas(7, 7);
        Disc(canvas, {3.5f, 3.5f}, 3.3f, 0.5f, {0, 0, 0, 1});
        Disc(canvas, {3.5f, 3.5f}, 2.1f, 0.5f, {1, 1, 1, 1});
        SaveRgba(246, "tree-node-white.png", "game-tree node, white", canvas);
    }
    {
        Canvas canvas(4, 4);
        Disc(canvas, {2, 2}, 1.75f, 0.45f, Rgb(10, 10, 10));
        SaveRgba(252, "to-move-black.png", "Black to move", canvas);
    }
    {
        Canvas canvas(4, 4);
        Disc(canvas, {2, 2}, 1.75f, 0.45f, Rgb(40, 40, 40));
        Disc(canvas, {2, 2}, 0.85f, 0.45f, {1, 1, 1, 1});
        SaveRgba(253, "to-move-white.png", "White to move", canvas);
    }
}

// The two buttons at the right end of the status strip, on its dark blue.
void Buttons() {
    struct Button {
        int id;
        const char* file;
        const char* what;
        Colour face;
        bool close;
        bool pressed;
    };
    const Button buttons[] = {
        {239, "button-minimize.png", "minimise button", Rgb(64, 118, 214), false, false},
        {240, "button-minimize-pressed.png", "minimise button, pressed", Rgb(64, 118, 214), false,
         true},
        {241, "button-close.png", "close button", Rgb(214, 52, 40), true, false},
        {242, "button-close-pressed.png", "close button, pressed", Rgb(214, 52, 40), true, true},
    };
    for (const Button& b : buttons) {
        Canvas canvas(11, 11);
        const Colour top =
            b.pressed ? Mix(b.face, {0, 0, 0, 1}, 0.35f) : Mix(b.face, {1, 1, 1, 1}, 0.35f);
        const Colour bottom =
            b.pressed ? Mix(b.face, {1, 1, 1, 1}, 0.1f) : Mix(b.face, {0, 0, 0, 1}, 0.25f);
        canvas.Paint([&](Vec p, Colour& out, float& coverage) {
            out = Mix(top, bottom, p.y / 11.0f);
            coverage = Coverage(DistanceToRoundedBox(p, 0, 0, 11, 11, 2.2f));
        });
        // A light edge, so the button stands out on the dark strip.
        canvas.Paint([&](Vec p, Colour& out, float& coverage) {
            out = {1, 1, 1, b.pressed ? 0.35f : 0.6f};
            coverage =
                Coverage(std::abs(DistanceToRoundedBox(p, 0.5f, 0.5f, 10.5f, 10.5f, 1.8f)) - 0.5f);
        });
        const float shift = b.pressed ? 0.5f : 0.0f;
        const Colour glyph = {1, 1, 1, 1};
        if (b.close) {
            canvas.Shape(glyph, [&](Vec p) {
                const Vec q{p.x - shift, p.y - shift};
                return std::min(DistanceToSegment(q, {3.2f, 3.2f}, {7.8f, 7.8f}),
                                DistanceToSegment(q, {7.8f, 3.2f}, {3.2f, 7.8f})) -
                       0.85f;
            });
        } else {
            canvas.Shape(glyph, [&](Vec p) {
                return DistanceToRoundedBox({p.x - shift, p.y - shift}, 2.5f, 7, 8.5f, 8.8f, 0.3f);
            });
        }
        SaveRgba(b.id, b.file, b.what, canvas);
    }
}

void Thinking() {
    // Four stones, black and white in turn, walking round a circle: 15° a
    // frame, so that after twelve frames each stone stands where the stone
    // of its own colour two places on stood.
    for (int frame = 0; frame < 12; ++frame) {
        Canvas canvas(32, 32);
        for (int k = 0; k < 4; ++k) {
            const float angle = (frame * 15.0f + k * 90.0f - 45.0f) * 3.14159265f / 180.0f;
            const Vec c{16.0f + 9.0f * std::cos(angle), 16.0f + 9.0f * std::sin(angle)};
            StoneStyle style;
            style.black = k % 2 == 0;
            style.rim = style.black ? 0.0f : 0.9f;
            style.shadowAlpha = 0.35f;
            style.shadowBlur = 0.3f;
            DrawStone(canvas, c, 5.6f, style);
        }
        char name[32];
        std::snprintf(name, sizeof name, "thinking-%02d.png", frame + 1);
        SavePalette(1095 + frame, name, "thinking animation, frame " + std::to_string(frame + 1),
                    canvas);
    }
    Canvas label(72, 17);
    const Strokes text = LayoutText(U"Думаю...", 0.16f);
    DrawText(label, text, 1.5f, 1.5f, 11.0f, 1.45f, Rgb(40, 44, 70));
    SavePalette(1094, "thinking-label.png", "the word beside the thinking animation", label);
}

float Grain(float x, float y) {
    return 0.5f + 0.25f * std::sin(x * 0.045f + 2.8f * std::sin(y * 0.021f + x * 0.004f)) +
           0.25f * std::sin(x * 0.13f + y * 0.01f + 1.7f * std::sin(y * 0.05f));
}

Colour Wood(float x, float y) {
    return Mix(Rgb(226, 172, 92), Rgb(204, 146, 70), Grain(x, y) * 0.8f);
}

void Splash() {
    const int w = 240, h = 320;
    Canvas canvas(w, h);
    const float boardTop = 176;
    canvas.Paint([&](Vec p, Colour& out, float& coverage) {
        const float t = p.y / boardTop;
        out = Mix(Rgb(252, 249, 240), Rgb(238, 230, 212), Clamp01(t));
        coverage = Coverage(DistanceToRoundedBox(p, 0, 0, float(w), float(h), 9));
    });
    // A board corner filling the lower part, its top edge casting a shadow.
    canvas.Paint([&](Vec p, Colour& out, float& coverage) {
        out = {0, 0, 0, 0.22f};
        coverage = (1.0f - Smoothstep(-4, 4, boardTop + 3 - p.y)) *
                   Coverage(DistanceToRoundedBox(p, 0, 0, float(w), float(h), 9));
    });
    canvas.Paint([&](Vec p, Colour& out, float& coverage) {
        out = Wood(p.x, p.y);
        coverage = Coverage(boardTop - p.y) *
                   Coverage(DistanceToRoundedBox(p, 0, 0, float(w), float(h), 9));
    });
    const float cell = 22, x0 = 32, y0 = boardTop + 26;
    const Colour grid = Rgb(92, 62, 24, 0.85f);
    canvas.Shape(grid, [&](Vec p) {
        float best = 1e9f;
        for (int i = 0; i < 10; ++i) {
            const float x = x0 + i * cell, y = y0 + i * cell;
            best = std::min(best, DistanceToSegment(p, {x, y0}, {x, float(h) + 10}));
            best = std::min(best, DistanceToSegment(p, {x0, y}, {float(w) + 10, y}));
        }
        return best - (0.55f);
    });
    // The top-left corner of a board: the corner lines are heavier.
    canvas.Shape(grid, [&](Vec p) {
        return std::min(DistanceToSegment(p, {x0, y0}, {x0, float(h) + 10}),
                        DistanceToSegment(p, {x0, y0}, {float(w) + 10, y0})) -
               1.0f;
    });
    Disc(canvas, {x0 + 3 * cell, y0 + 3 * cell}, 2.6f, 0.6f, Rgb(70, 45, 15));
    struct Stone {
        int col, row;
        bool black;
    };
    const Stone stones[] = {{3, 2, true}, {2, 3, false}, {4, 3, true}, {3, 4, false},
                            {5, 2, true}, {2, 2, false}, {6, 4, true}, {4, 5, false},
                            {7, 1, true}, {5, 4, false}};
    for (const Stone& s : stones) {
        StoneStyle style;
        style.black = s.black;
        style.rim = s.black ? 0.0f : 0.8f;
        style.shadowAlpha = 0.4f;
        DrawStone(canvas, {x0 + s.col * cell, y0 + s.row * cell}, cell * 0.48f, style);
    }

    // The name, with the version line (drawn by the program at x 42, y 137)
    // right beneath it.
    const Strokes name = LayoutText(U"Kalvano", 0.2f);
    const float nameHeight = 30;
    DrawText(canvas, name, 42, 92, nameHeight, 4.2f, Rgb(255, 255, 255, 0.8f));
    DrawText(canvas, name, 42, 91, nameHeight, 3.6f, Rgb(66, 40, 20));
    canvas.Shape(Rgb(150, 110, 60, 0.7f), [&](Vec p) {
        return DistanceToSegment(p, {42, 131}, {200, 131}) - 0.5f;
    });
    // A black and a white stone above the name, like a logo.
    StoneStyle logo;
    logo.shadowAlpha = 0.3f;
    DrawStone(canvas, {62, 52}, 17, logo);
    logo.black = false;
    logo.rim = 1.0f;
    DrawStone(canvas, {96, 52}, 17, logo);
    SavePalette(235, "splash.png", "splash picture, 240 × 320", canvas, 256, true);
}

void ProgramName() {
    Canvas canvas(144, 17);
    const Strokes name = LayoutText(U"Kalvano", 0.2f);
    const float height = 12;
    const float x = (144 - name.advance * height) / 2;
    DrawText(canvas, name, x, 2.5f, height, 2.0f, Rgb(66, 40, 20));
    SavePalette(251, "program-name.png", "the program's name, About box, 16 colours", canvas, 16);
}

// The application icon: a corner of a board with a black and a white stone.
Canvas Icon(int size) {
    const float s = float(size);
    Canvas canvas(size, size);
    const float margin = size <= 16 ? 0.0f : s / 32;
    const float radius = s * 0.16f;
    canvas.Paint([&](Vec p, Colour& out, float& coverage) {
        out = Wood(p.x * 256 / s, p.y * 256 / s);
        coverage =
            Coverage(DistanceToRoundedBox(p, margin, margin, s - margin, s - margin, radius));
    });
    const float line = std::max(1.0f, s / 64);
    const float a = s * 0.3f, b = s * 0.7f;
    const float snap = size <= 32 ? std::floor(a) + 0.5f : a;
    const float snapB = size <= 32 ? std::floor(b) + 0.5f : b;
    canvas.Shape(Rgb(92, 62, 24, 0.9f), [&](Vec p) {
        if (DistanceToRoundedBox(p, margin, margin, s - margin, s - margin, radius) > -line)
            return 1e9f;
        float d = 1e9f;
        for (const float v : {snap, snapB}) {
            d = std::min(d, DistanceToSegment(p, {v, 0}, {v, s}));
            d = std::min(d, DistanceToSegment(p, {0, v}, {s, v}));
        }
        return d - line / 2;
    });
    StoneStyle style;
    style.shadowAlpha = 0.35f;
    style.rim = size <= 32 ? 0.0f : s / 128;
    DrawStone(canvas, {snap, snap}, s * 0.19f, style);
    style.black = false;
    style.rim = size <= 32 ? 0.7f : s / 100;
    DrawStone(canvas, {snapB, snapB}, s * 0.19f, style);
    return canvas;
}

void Icons() {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Installed as share/icons/hicolor/NNxNN/apps/kalvano.png.
        std::filesystem::create_directories(gFolder / "icons");
        const Canvas icon = Icon(size);
        SaveRgba(0, "icons/kalvano-" + std::to_string(size) + ".png", "", icon);
        if (size == 256) SaveRgba(1200, "app-icon.png", "application icon, 256 × 256", icon);
    }
}

void WriteIndex() {
    std::ofstream out(gFolder / "index.txt", std::ios::binary);
    out << "# Pictures built into the program: one \"ID FILENAME\" line each, the file\n"
           "# relative to this folder; '#' starts a comment. LoadResourceData(ID) returns\n"
           "# the file's bytes. Written by tools/pictures (kalvano_pictures); do not edit.\n";
    for (const Written& w : gIndex) out << w.id << ' ' << w.file << "  # " << w.what << '\n';
    if (!out) Fail("index.txt");
}

}  // namespace

}  // namespace kalvano::pictures

int main(int argc, char** argv) {
    using namespace kalvano::pictures;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER   (normally resources/pictures)\n", argv[0]);
        return 2;
    }
    gFolder = argv[1];
    std::filesystem::create_directories(gFolder);
    Toolbars([](int id, const std::string& file, const std::string& what, const Canvas& canvas) {
        SaveRgba(id, file, what, canvas);
    });
    // The same strips drawn at twice the pixels, for a 2× screen.
    SetDrawingScale(2);
    Toolbars([](int id, const std::string& file, const std::string& what, const Canvas& canvas) {
        SaveRgba(id + kDoubleDensityOffset, file.substr(0, file.size() - 4) + "@2x.png",
                 what + ", at 2×", canvas);
    });
    SetDrawingScale(1);
    Stones();
    StarPoint();
    Marks();
    Buttons();
    Thinking();
    // The status strip's pictures at 2× too, drawn anew rather than enlarged.
    SetDrawingScale(2);
    gDoubling = true;
    Marks();
    Buttons();
    Thinking();
    gDoubling = false;
    SetDrawingScale(1);
    Splash();
    // The splash at 2× as well: it covers a good part of a dense screen.
    SetDrawingScale(2);
    gDoubling = true;
    Splash();
    gDoubling = false;
    SetDrawingScale(1);
    ProgramName();
    Icons();
    WriteIndex();
    return gOk ? 0 : 1;
}
