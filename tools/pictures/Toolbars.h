#pragma once

#include <functional>
#include <string>

#include "tools/pictures/Canvas.h"

namespace kalvano::pictures {

using SaveFunction =
    std::function<void(int id, const std::string& file, const std::string& what, const Canvas&)>;

// Draws the two toolbar strips (13 × 12 pictures side by side, RGBA):
// 229 navigation, 230 markup with the lower-case letter as its ninth picture.
void Toolbars(const SaveFunction& save);

}  // namespace kalvano::pictures
