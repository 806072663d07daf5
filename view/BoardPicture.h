#pragma once

// The board as the board view draws it, without fonts: the wood, grid, star
// points, stones and territory codes, the marks that are shapes, lines and
// arrows, alternative moves, the last move, the wash beside the board, the
// coordinates and the side-to-move dot, drawn straight into the 16-bit
// surface. What needs a font (marks that are letters or numbers, labels)
// goes to a BoardText in its place in the drawing order; the board view
// draws it with Qt, the command-line thumbnail does without.

#include <cstdint>
#include <string>

#include "game/BoardScene.h"
#include "image/SkinImages.h"
#include "view/BoardLayout.h"
#include "view/Colors.h"

namespace kalvano {

// How strongly a point of influence (and of the engine's territory) is
// washed, from the weakest of the four levels up: towards white and
// towards the deep blue of Black's side.
inline constexpr int kWhiteTint[] = {43, 77, 122, 179};
inline constexpr int kBlackTint[] = {51, 102, 153, 204};

// The text of a label code: lower-case letters 37-62, upper-case 65-90,
// numbers from 101 ("0" for 200); empty for any other code.
std::u16string LabelText(std::int32_t code);

// The board's text, drawn by whoever has fonts, at the cell whose top-left
// corner is (x0, y0); display is the point's display code.
class BoardText {
  public:
    virtual ~BoardText() = default;
    // A mark that is a letter or a number (text never empty).
    virtual void Mark(int x0, int y0, std::int32_t display, const std::u16string& text) = 0;
    // A label with its whole text.
    virtual void Label(int x0, int y0, std::int32_t display, const std::u16string& text) = 0;
};

// What the board is drawn into and with.
struct BoardCanvas {
    Image& surface;
    const SkinImages& images;
    const BoardLayout& layout;
    const ColorValues& colors;
};

// The wood, grid, star points, every point's stone or code with its mark,
// then the labels (unless the score is shown).
void DrawBoardPoints(const BoardCanvas& canvas, const BoardScene& scene, const ViewState& state,
                     BoardText& text);
// Dimmed points, lines and arrows (unless the score is shown).
void DrawBoardLines(const BoardCanvas& canvas, const BoardScene& scene, const ViewState& state);
// What lies over everything else: the alternative moves, the last move, the
// wash beside and under the board, the coordinates, the side to move.
void DrawBoardTop(const BoardCanvas& canvas, const BoardScene& scene, const ViewState& state);

}  // namespace kalvano
