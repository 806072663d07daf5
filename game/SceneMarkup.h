#pragma once

// The markup of the current node that the display grids do not carry:
// whole label texts, arrows, lines and dimmed points.

#include "game/BoardScene.h"
#include "model/GameDocument.h"

namespace kalvano {

// Adds to the scene the current node's LB texts, AR and LN, and the points
// of the nearest DD on the way up to the root. Values that name no point of
// the board, or an arrow or line from a point to itself, are left out.
void AddNodeMarkup(BoardScene& scene, const GameDocument& document);

}  // namespace kalvano
