/*
 * Estimates influence over empty points by sending diagonal rays out of strong enough groups and
 * painting the resulting balance. Run drives it all: Label finds groups and liberties, ShootRays
 * and MarkZone work group by group, ResolveZones settles points where colours meet, and
 * ReflectAtEdges bounces rays back from nearby edges. cells_ gathers the rays of all groups, while
 * groupCells_ holds those of one group and is cleared before the next. A cell has one bit per
 * colour and direction, which Balance turns into a number.
 */
#include "analysis/TerritoryMap.h"

#include <array>

#include "analysis/AnalysisRecords.h"

namespace kalvano {
namespace {

// Directions: 0 up-left, 1 up-right, 2 down-right, 3 down-left.
constexpr int kRowStep[4] = {-1, -1, 1, 1};
constexpr int kColStep[4] = {-1, 1, 1, -1};

// White uses the low four bits and black the high four, so direction 2 gives 4 for white and 64
// for black. Balance decodes the same layout by hand and has to change with it.
constexpr std::uint8_t Flag(std::int32_t colour, int direction) {
    return static_cast<std::uint8_t>(1u << (colour == kWhiteCode ? direction : 4 + direction));
}

enum Edge { kTop, kBottom, kLeft, kRight };

}  // namespace

TerritoryMap::TerritoryMap() = default;
TerritoryMap::~TerritoryMap() = default;

// Points off the board read as empty, which lets the ray code look ahead without bounds checks and
// pass -1, -1 for "no point".
std::int32_t TerritoryMap::StoneAt(int row, int col) const {
    if (row < 0 || col < 0 || row >= size_ || col >= size_) return 0;
    return stones_[col + row * size_];
}

// A direction held by one colour alone counts one, plus for black and minus for white, so results
// run from -4 to 4. A cell of 49 has direction 0 in both colours, which cancels, and direction 1
// in black: balance 1.
int TerritoryMap::Balance(InfluenceCell cell) {
    static const auto table = [] {
        std::array<std::int8_t, 256> balances{};
        for (int value = 0; value < 256; ++value) {
            int balance = 0;
            for (int d = 0; d < 4; ++d) {
                const bool white = (value & (1 << d)) != 0;
                const bool black = (value & (1 << (4 + d))) != 0;
                if (black && !white)
                    ++balance;
                else if (white && !black)
                    --balance;
            }
            balances[static_cast<std::size_t>(value)] = static_cast<std::int8_t>(balance);
        }
        return balances;
    }();
    return table[cell];
}

void TerritoryMap::Label() {
    const ComponentCounts counts = LabelComponents(size_, stones_, idGrid_, scratch_);
    groups_.assign(static_cast<std::size_t>(counts.groups), Group{});
    for (int p = 0; p < size_ * size_; ++p) {
        const std::int32_t id = idGrid_[static_cast<std::size_t>(p)];
        if (id <= 0) continue;
        Group& group = groups_[static_cast<std::size_t>(id - 1)];
        group.points.push_back(p);
        group.colour = stones_[p];
    }
    // A liberty may touch several stones of the group, so it is added once; duplicates would
    // inflate the strength.
    for (Group& group : groups_) {
        for (std::int32_t p : group.points) {
            const int row = p / size_;
            const int col = p % size_;
            const int next[4] = {row > 0 ? p - size_ : -1, row + 1 < size_ ? p + size_ : -1,
                                 col > 0 ? p - 1 : -1, col + 1 < size_ ? p + 1 : -1};
            for (int q : next)
                if (q >= 0 && stones_[q] == 0) AddIfAbsent(group.liberties, q);
        }
    }
}

// Counts liberties, with a bonus for groups that have fewer than four and touch the first line:
// their liberties on the second or third line count double. A lone stone at (0, 5) on a 19 board
// has 3 liberties, and (1, 5) lifts it to 4.
int TerritoryMap::GroupStrength(const Group& group) const {
    int strength = static_cast<int>(group.liberties.size());
    if (strength >= 4) return strength;
    const int last = size_ - 1;
    bool firstLine = false;
    for (std::int32_t p : group.points) {
        const int row = p / size_;
        const int col = p % size_;
        if (row == 0 || col == 0 || row == last || col == last) firstLine = true;
    }
    if (!firstLine) return strength;
    auto onBand = [this](int line) {
        return line == 1 || line == 2 || line == size_ - 2 || line == size_ - 3;
    };
    for (std::int32_t p : group.liberties)
        if (onBand(p / size_) || onBand(p % size_)) ++strength;
    return strength;
}

// Empty points and points out of range give 0, as does any point while idGrid_ is still empty.
int TerritoryMap::GroupStrengthAt(int point) const {
    if (point < 0 || point >= static_cast<int>(idGrid_.size())) return 0;
    const std::int32_t id = idGrid_[static_cast<std::size_t>(point)];
    return id > 0 ? strengths_[static_cast<std::size_t>(id - 1)] : 0;
}

// Walks a diagonal towards the edge and flags the cells it passes. The ray changes hands when it
// meets the other colour: a black ray going down-right from (3, 3) with white at (4, 4) marks (3,
// 3) black and carries white from (4, 4) on, until a black stone turns it again. The two points
// beside the diagonal are tested too, so it cannot slip between stones.
void TerritoryMap::ShootRay(int row, int col, int direction, std::int32_t colour, int betweenRow,
                            int betweenCol) {
    if (row < 0 || col < 0 || row >= size_ || col >= size_) return;
    const std::int32_t other = OtherColour(colour);
    // A ray that starts on an enemy stone, or has stepped over one, belongs to the enemy from its
    // first cell.
    std::int32_t current =
        StoneAt(row, col) == other || StoneAt(betweenRow, betweenCol) == other ? other : colour;
    const int dr = kRowStep[direction];
    const int dc = kColStep[direction];
    while (row >= 0 && col >= 0 && row < size_ && col < size_) {
        const std::size_t p = static_cast<std::size_t>(col + row * size_);
        const std::uint8_t flag = Flag(current, direction);
        // Only this group's rays write groupCells, and a ray's way on from a
        // point depends on nothing but the point, its direction and colour:
        // a ray of the group has already been this way.
        if (groupCells_[p] & flag) return;
        cells_[p] |= flag;
        groupCells_[p] |= flag;
        const std::int32_t opposing = OtherColour(current);
        if (StoneAt(row + dr, col + dc) == opposing || StoneAt(row + dr, col) == opposing ||
            StoneAt(row, col + dc) == opposing)
            current = opposing;
        row += dr;
        col += dc;
    }
}

// Each stone sends four rays from its own point and two from each side point. Strength 4 and up
// adds starts two steps out, passing the point stepped over so that an enemy stone there turns the
// ray.
void TerritoryMap::ShootRays(const Group& group, int strength) {
    // Start points beside the stone: offset, then the two directions that
    // point away from the stone.
    struct Start {
        int dr;
        int dc;
        int first;
        int second;
    };
    constexpr Start kBeside[4] = {{-1, 0, 0, 1}, {0, 1, 1, 2}, {1, 0, 2, 3}, {0, -1, 3, 0}};
    for (std::int32_t p : group.points) {
        const int row = p / size_;
        const int col = p % size_;
        for (int d = 0; d < 4; ++d) ShootRay(row, col, d, group.colour, -1, -1);
        for (const Start& s : kBeside) {
            ShootRay(row + s.dr, col + s.dc, s.first, group.colour, -1, -1);
            ShootRay(row + s.dr, col + s.dc, s.second, group.colour, -1, -1);
        }
        if (strength <= 3) continue;
        for (const Start& s : kBeside) {
            const int r = row + 2 * s.dr;
            const int c = col + 2 * s.dc;
            ShootRay(r, c, s.first, group.colour, row + s.dr, col + s.dc);
            ShootRay(r, c, s.second, group.colour, row + s.dr, col + s.dc);
        }
    }
}

// Sets bit 1 near white groups and bit 2 near black ones. It reads groupCells_, so it must follow
// ShootRays for the same group. The near zone is a 5 by 5 square without its corners, where any
// imbalance counts; three steps straight out it takes at least two. The sign is not tested, so
// cells dominated by turned rays count as well.
void TerritoryMap::MarkZone(const Group& group) {
    const std::int32_t bit = group.colour == kWhiteCode ? 1 : 2;
    for (std::int32_t p : group.points) {
        const int row = p / size_;
        const int col = p % size_;
        for (int dr = -2; dr <= 2; ++dr) {
            for (int dc = -2; dc <= 2; ++dc) {
                if ((dr == -2 || dr == 2) && (dc == -2 || dc == 2)) continue;
                const int r = row + dr;
                const int c = col + dc;
                if (r < 0 || c < 0 || r >= size_ || c >= size_) continue;
                const std::size_t q = static_cast<std::size_t>(c + r * size_);
                if (Balance(groupCells_[q]) != 0) zone_[q] |= bit;
            }
        }
        const int far[4][2] = {{-3, 0}, {3, 0}, {0, -3}, {0, 3}};
        for (const auto& f : far) {
            const int r = row + f[0];
            const int c = col + f[1];
            if (r < 0 || c < 0 || r >= size_ || c >= size_) continue;
            const std::size_t q = static_cast<std::size_t>(c + r * size_);
            const int balance = Balance(groupCells_[q]);
            if (balance > 1 || balance < -1) zone_[q] |= bit;
        }
    }
}

// Where a direction carries both colours, a point near one colour drops the other's flag: 17 in
// zone 2 becomes 16, moving the balance from 0 to 1. In zone 3 both flags go, which leaves the
// balance as it was but gives ReflectedWalk nothing to reflect. Points in no zone keep their
// flags.
void TerritoryMap::ResolveZones() {
    for (std::size_t p = 0; p < zone_.size(); ++p) {
        const std::int32_t z = zone_[p];
        if (z == 0) continue;
        InfluenceCell& cell = cells_[p];
        for (int d = 0; d < 4; ++d) {
            const std::uint8_t white = Flag(kWhiteCode, d);
            const std::uint8_t black = Flag(kBlackCode, d);
            const bool hasWhite = (cell & white) != 0;
            const bool hasBlack = (cell & black) != 0;
            if (z == 2) {
                if (hasBlack) cell &= static_cast<std::uint8_t>(~white);
            } else if (z == 1) {
                if (hasWhite) cell &= static_cast<std::uint8_t>(~black);
            } else if (hasWhite && hasBlack) {
                cell &= static_cast<std::uint8_t>(~(white | black));
            }
        }
    }
}

// Follows a ray as if it came from the stone's mirror image beyond the edge. On-board cells that
// already hold the incoming direction in the current colour gain the walk direction too. Starts
// off the board are expected, and limit ends the walk before the stone's own line.
void TerritoryMap::ReflectedWalk(int row, int col, int walk, int incoming, std::int32_t colour,
                                 int edge, int limit) {
    std::int32_t current = colour;
    bool hasPrevious = false;
    int previousRow = 0;
    int previousCol = 0;
    const int dr = kRowStep[walk];
    const int dc = kColStep[walk];
    for (;;) {
        const bool vertical = edge == kTop || edge == kBottom;
        if (vertical ? (col < 0 || col >= size_) : (row < 0 || row >= size_)) return;
        if ((edge == kTop && row > limit) || (edge == kBottom && row < limit) ||
            (edge == kLeft && col > limit) || (edge == kRight && col < limit))
            return;
        if (row >= 0 && col >= 0 && row < size_ && col < size_) {
            // ShootRay looks ahead for stones; this looks back at the two corner points of the
            // last step, so the colour turns before the cell is marked.
            const std::int32_t opposing = OtherColour(current);
            if (StoneAt(row, col) == opposing ||
                (hasPrevious &&
                 (StoneAt(previousRow, col) == opposing || StoneAt(row, previousCol) == opposing)))
                current = opposing;
            InfluenceCell& cell = cells_[static_cast<std::size_t>(col + row * size_)];
            if (cell & Flag(current, incoming)) cell |= Flag(current, walk);
        }
        hasPrevious = true;
        previousRow = row;
        previousCol = col;
        row += dr;
        col += dc;
    }
}

// Each edge is decided for the group as a whole: one stone on the second or third line is enough
// if the edge point straight out favours its colour. This is settled before any walk, so the
// group's own reflections cannot sway it, though those of groups handled earlier can.
void TerritoryMap::ReflectAtEdges(const Group& group, int strength) {
    const int last = size_ - 1;
    auto favours = [&group](int balance) {
        return group.colour == kBlackCode ? balance > 0 : balance < 0;
    };
    auto balanceAt = [this](int row, int col) {
        return Balance(cells_[static_cast<std::size_t>(col + row * size_)]);
    };
    auto onNearBand = [](int line) { return line == 1 || line == 2; };
    auto onFarBand = [this](int line) { return line == size_ - 2 || line == size_ - 3; };

    bool reflects[4] = {false, false, false, false};
    for (std::int32_t p : group.points) {
        const int row = p / size_;
        const int col = p % size_;
        if (onNearBand(row) && favours(balanceAt(0, col))) reflects[kTop] = true;
        if (onFarBand(row) && favours(balanceAt(last, col))) reflects[kBottom] = true;
        if (onNearBand(col) && favours(balanceAt(row, 0))) reflects[kLeft] = true;
        if (onFarBand(col) && favours(balanceAt(row, last))) reflects[kRight] = true;
    }
    if (!reflects[kTop] && !reflects[kBottom] && !reflects[kLeft] && !reflects[kRight]) return;

    // For each edge its two walks: walking (= reflected) direction, incoming
    // direction, and the step along the edge in the walk's direction.
    struct Walk {
        int walk;
        int incoming;
        int side;
    };
    constexpr Walk kWalks[4][2] = {
        {{3, 0, -1}, {2, 1, +1}},  // top: down-left, down-right
        {{0, 3, -1}, {1, 2, +1}},  // bottom: up-left, up-right
        {{1, 0, -1}, {2, 3, +1}},  // left: up-right, down-right
        {{0, 1, -1}, {3, 2, +1}},  // right: up-left, down-left
    };
    const std::int32_t colour = group.colour;
    for (std::int32_t p : group.points) {
        const int r = p / size_;
        const int c = p % size_;
        if (reflects[kTop] && onNearBand(r)) {
            // Mirrors the stone in row 0. From row 2 the start is -2, and the down-left walk
            // passes (-1, c - 1), (0, c - 2) and (1, c - 3), then stops because row 2 exceeds the
            // limit of 1. The further starts mirror the side and outward starts of ShootRays.
            const int m = -r;
            for (const Walk& w : kWalks[kTop]) {
                ReflectedWalk(m, c, w.walk, w.incoming, colour, kTop, r - 1);
                ReflectedWalk(m, c + w.side, w.walk, w.incoming, colour, kTop, r - 1);
                ReflectedWalk(m + 1, c, w.walk, w.incoming, colour, kTop, r - 1);
                if (strength >= 4)
                    ReflectedWalk(m, c + 2 * w.side, w.walk, w.incoming, colour, kTop, r - 1);
                if (strength >= 4 && r == 2)
                    ReflectedWalk(0, c, w.walk, w.incoming, colour, kTop, 1);
            }
        }
        if (reflects[kBottom] && onFarBand(r)) {
            // Mirrors in the last row: on a 19 board, row 16 gives 2 * 18 - 16 = 20, and the walk
            // climbs to row 17.
            const int m = 2 * last - r;
            for (const Walk& w : kWalks[kBottom]) {
                ReflectedWalk(m, c, w.walk, w.incoming, colour, kBottom, r + 1);
                ReflectedWalk(m, c + w.side, w.walk, w.incoming, colour, kBottom, r + 1);
                ReflectedWalk(m - 1, c, w.walk, w.incoming, colour, kBottom, r + 1);
                if (strength >= 4)
                    ReflectedWalk(m, c + 2 * w.side, w.walk, w.incoming, colour, kBottom, r + 1);
                if (strength >= 4 && r == size_ - 3)
                    ReflectedWalk(last, c, w.walk, w.incoming, colour, kBottom, r + 1);
            }
        }
        if (reflects[kLeft] && onNearBand(c)) {
            const int m = -c;
            for (const Walk& w : kWalks[kLeft]) {
                ReflectedWalk(r, m, w.walk, w.incoming, colour, kLeft, c - 1);
                ReflectedWalk(r + w.side, m, w.walk, w.incoming, colour, kLeft, c - 1);
                ReflectedWalk(r, m + 1, w.walk, w.incoming, colour, kLeft, c - 1);
                if (strength >= 4)
                    ReflectedWalk(r + 2 * w.side, m, w.walk, w.incoming, colour, kLeft, c - 1);
                if (strength >= 4 && c == 2)
                    ReflectedWalk(r, 0, w.walk, w.incoming, colour, kLeft, 1);
            }
        }
        if (reflects[kRight] && onFarBand(c)) {
            const int m = 2 * last - c;
            for (const Walk& w : kWalks[kRight]) {
                ReflectedWalk(r, m, w.walk, w.incoming, colour, kRight, c + 1);
                ReflectedWalk(r + w.side, m, w.walk, w.incoming, colour, kRight, c + 1);
                ReflectedWalk(r, m - 1, w.walk, w.incoming, colour, kRight, c + 1);
                if (strength >= 4)
                    ReflectedWalk(r + 2 * w.side, m, w.walk, w.incoming, colour, kRight, c + 1);
                if (strength >= 4 && c == size_ - 3)
                    ReflectedWalk(r, last, w.walk, w.incoming, colour, kRight, c + 1);
            }
        }
    }
}

// The grids are used in place and must hold boardSize squared cells. A size of zero or less
// returns early and keeps the earlier results.
void TerritoryMap::Run(int boardSize, const std::int32_t* stonesGrid, std::int32_t* displayGrid,
                       std::int32_t* markupGrid) {
    if (boardSize <= 0) return;
    size_ = boardSize;
    stones_ = stonesGrid;
    display_ = displayGrid;
    markup_ = markupGrid;
    const std::size_t count = static_cast<std::size_t>(size_ * size_);

    Label();
    strengths_.assign(groups_.size(), 0);
    for (std::size_t i = 0; i < groups_.size(); ++i) strengths_[i] = GroupStrength(groups_[i]);
    zone_.assign(count, 0);
    cells_.assign(count, 0);
    groupCells_.assign(count, 0);

    // Groups of strength 2 or less send out no rays, but their stones still turn the rays of
    // others.
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (strengths_[i] <= 2) continue;
        std::fill(groupCells_.begin(), groupCells_.end(), 0);
        ShootRays(groups_[i], strengths_[i]);
        MarkZone(groups_[i]);
    }
    // Needs the zones of all groups, and must come before reflection, which builds on the flags
    // left in cells_.
    ResolveZones();
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (strengths_[i] > 2) ReflectAtEdges(groups_[i], strengths_[i]);

    // Stones are copied through. White balances of -1 to -4 become 9 to 12, black ones of 1 to 4
    // become 13 to 16, and a balanced point stays 0.
    for (std::size_t p = 0; p < count; ++p) {
        display_[p] = stones_[p];
        if (stones_[p] != 0) continue;
        const int balance = Balance(cells_[p]);
        if (balance < 0)
            display_[p] = 8 - balance;
        else if (balance > 0)
            display_[p] = 12 + balance;
    }
}

}  // namespace kalvano
