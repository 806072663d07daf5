#pragma once

namespace kalvano {

// Judges life and death on a board's plain grids: groups, regions, eyes and
// the verdict written into the display grid.
class PositionAnalyzer {
public:
};

}  // namespace kalvano
