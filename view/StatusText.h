#pragma once

// The texts that tell the position around the board: the move number,
// whose turn it is, each side's prisoners, the alternatives at the current
// move, and where the players' names go when the status strip has no room
// for them.

#include <functional>
#include <string>

#include "game/BoardScene.h"
#include "image/Geometry.h"
#include "model/StoneColor.h"

namespace kalvano {

// "Ход 57".
std::u16string MoveNumberText(int moveNumber);
// "очередь Черных" / "очередь Белых".
std::u16string TurnText(StoneColor sideToMove);
// The stones each side has taken, said as the prisoners each holds (Black
// holds the white stones captured): "Пленные: у Черных 3, у Белых 14", or
// short "у Ч 3, у Б 14".
std::u16string PrisonersText(int capturedWhite, int capturedBlack, bool shortForm);
// "3 варианта" (the right plural form); empty for fewer than two.
std::u16string VariationCountText(int count);

// Where the status strip shows the game (move number, clocks, prisoners
// and, when they fit, the names).
struct GameStatusPlan {
    std::u16string prisoners;
    int prisonersX = 0;
    bool namesFit = false;
    Rect namesBox;  // from the white marker to the end of Black's name
};
// Offsets are in pixel units of `unit` pixels.
GameStatusPlan PlanGameStatus(const Rect& status, const BoardScene& scene,
                              const std::function<int(const std::u16string&)>& measure,
                              int unit = 1);

// The line under the board: the position (for the strip's names view:
// move, turn and prisoners; for its game view: the names when the strip
// had no room for them, and the turn), the number of alternatives, then
// InformationLine's text. namesInStrip says whether the strip showed them.
std::u16string PositionLine(const BoardScene& scene, const ViewState& state, bool namesInStrip);

}  // namespace kalvano
