#pragma once

// The position editor's tools, numbered as the markup toolbar orders them.

namespace kalvano {

enum class EditTool : int {
    WhiteStone = 1,
    BlackStone = 2,
    Cross = 3,
    Square = 4,
    Triangle = 5,
    Circle = 6,
    Letter = 7,   // lower-case letter labels
    Capital = 8,  // capital letter labels
    Number = 9,   // number labels
};

}  // namespace kalvano
