#pragma once

// The records the position analysis builds from a board's plain grids:
// groups of stones, regions of empty points and the per-colour areas. Grids
// are flat arrays of 32-bit integers indexed column + row * size; stone codes
// are 0 empty, 1 white, 2 black.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kalvano {

inline constexpr std::int32_t kWhiteCode = 1;
inline constexpr std::int32_t kBlackCode = 2;

// White for black and black for anything else.
constexpr std::int32_t OtherColour(std::int32_t colour) {
    return colour == kWhiteCode ? kBlackCode : kWhiteCode;
}

enum class LifeStatus : std::int32_t {
    Undecided = 0,
    Alive = 1,
    Dead = 2,
};

// The numbers are stored and compared; no others occur.
enum class RegionKind : std::int32_t {
    Open = 0,
    Shared = 1,
    FalseEyeShape = 2,
    NotEye = 3,
    Eye = 4,
    EyeUncounted = 5,
    TwoEyes = 9,
    Connection = 10,
};

// Appends value unless the list holds it already; true when it was appended.
inline bool AddIfAbsent(std::vector<std::int32_t>& list, std::int32_t value) {
    if (std::find(list.begin(), list.end(), value) != list.end()) return false;
    list.push_back(value);
    return true;
}

inline bool Contains(const std::vector<std::int32_t>& list, std::int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// What groups, regions and areas have in common: a list of board points.
struct PointSet {
    std::vector<std::int32_t> points;
    virtual ~PointSet() = default;
};

struct Region;

// Stones of one colour connected orthogonally (or, after merging, linked).
// Numbers in the lists are 1-based record numbers.
struct Group : PointSet {
    std::int32_t colour = kWhiteCode;
    LifeStatus status = LifeStatus::Undecided;
    std::vector<std::int32_t> liberties;   // distinct empty points next to it
    std::vector<std::int32_t> neighbours;  // groups of the other colour touching it
    std::vector<std::int32_t> regions;     // regions touching it
    std::vector<std::int32_t> areas;       // areas of its colour it borders
    bool visited = false;
    std::vector<std::int32_t> links;  // same-colour groups judged connected
    std::int32_t eyes = -1;
};

// Connected empty points; an area (a zone bounded by one colour, the other
// colour's groups inside counting as empty) uses the same record.
struct Region : PointSet {
    RegionKind kind = RegionKind::Open;
    std::vector<std::int32_t> blackGroups;
    std::vector<std::int32_t> whiteGroups;
    Region* whiteArea = nullptr;  // observes an entry of the white area table
    Region* blackArea = nullptr;
    std::vector<Region*> members;  // an area's regions
    std::int32_t forbidden = 0;    // colour that may not usefully play here
    bool used = false;
    bool eyeFlag = false;
    std::int32_t ownerGroup = 0;
    std::int32_t owner = 0;              // 0 neutral, else the owning colour
    std::vector<std::int32_t> enclosed;  // an area's groups of the other colour
    std::vector<std::int32_t> excluded;  // owned points set back to neutral

    std::vector<std::int32_t>& GroupsOf(std::int32_t colour) {
        return colour == kWhiteCode ? whiteGroups : blackGroups;
    }
    const std::vector<std::int32_t>& GroupsOf(std::int32_t colour) const {
        return colour == kWhiteCode ? whiteGroups : blackGroups;
    }
};

// Numbers the connected components of equal stones values in raster order of
// their first point: idGrid gets +n for the n-th stone component and -n for
// the n-th empty one. Returns the counts of both. Iterative, any board size.
struct ComponentCounts {
    std::int32_t groups = 0;
    std::int32_t regions = 0;
};
ComponentCounts LabelComponents(int size, const std::int32_t* stones,
                                std::vector<std::int32_t>& idGrid,
                                std::vector<std::int32_t>& scratch);

}  // namespace kalvano
