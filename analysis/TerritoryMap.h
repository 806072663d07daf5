#pragma once

namespace kalvano {

// Shades the empty points of a position by the influence of both sides.
class TerritoryMap {
public:
};

}  // namespace kalvano
