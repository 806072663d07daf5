#pragma once

#include <cstdint>
#include <vector>

namespace kalvano {

// Shades the empty points of a position by the influence of both sides:
// diagonal rays from every group that is not weak, coloured by the last stone
// they passed, claimed zones around each group, and rays turned back at the
// edges. Writes stones plus shading codes (9-12 white influence, weakest to
// strongest; 13-16 black) into display; markup is never touched.
class TerritoryMap {
  public:
    TerritoryMap();
    ~TerritoryMap();

    void Run(int size, const std::int32_t* stones, std::int32_t* display, std::int32_t* markup);

    // How far the group holding point reaches: its liberties, plus for a
    // short-of-liberties group on the first line those liberties on the
    // second and third lines. 0 for an empty point. Valid after Run.
    int GroupStrengthAt(int point) const;

  private:
    struct Group {
        std::vector<std::int32_t> points;  // raster order
        std::int32_t colour = 1;
        std::vector<std::int32_t> liberties;
    };
    // Per point and direction d: bit d white, bit 4 + d black.
    using InfluenceCell = std::uint8_t;

    void Label();
    int GroupStrength(const Group& group) const;
    void ShootRays(const Group& group, int strength);
    void ShootRay(int row, int col, int direction, std::int32_t colour, int betweenRow,
                  int betweenCol);
    void MarkZone(const Group& group);
    void ResolveZones();
    void ReflectAtEdges(const Group& group, int strength);
    void ReflectedWalk(int row, int col, int walk, int incoming, std::int32_t colour, int edge,
                       int limit);
    std::int32_t StoneAt(int row, int col) const;
    static int Balance(InfluenceCell cell);

    int size_ = 0;
    const std::int32_t* stones_ = nullptr;
    std::int32_t* display_ = nullptr;
    std::int32_t* markup_ = nullptr;

    std::vector<std::int32_t> idGrid_;
    std::vector<std::int32_t> scratch_;
    std::vector<Group> groups_;
    std::vector<int> strengths_;

    std::vector<std::int32_t> zone_;
    std::vector<InfluenceCell> cells_;
    std::vector<InfluenceCell> groupCells_;
};

}  // namespace kalvano
