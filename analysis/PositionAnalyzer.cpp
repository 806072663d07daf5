/*
 * Builds the records of a position and runs the judgement over them in a fixed order. Build labels
 * the board and fills groups and regions, LinkGroups notes which groups count as connected,
 * MergeGroups fuses them, and BuildAreas gathers regions into areas for each colour. The records
 * refer to each other by 1-based numbers, and idGrid_ holds a positive group number or a negative
 * region number for each point, so a step that renumbers records must also rewrite these
 * references. scratch_ is reused by one step after another, and its contents last only until the
 * next one.
 */
#include "analysis/PositionAnalyzer.h"

#include <algorithm>
#include <cstring>

namespace kalvano {
namespace {

// Numbers the classes of items 1..count joined by forEachJoined(item, visit),
// which calls visit(other) for every item joined to item: classOf[i] is the
// class of item i + 1, classes numbered from 1 in the order of their lowest
// item. Returns the number of classes. An explicit stack, not recursion.
template <class ForEachJoined>
std::int32_t NumberClasses(std::size_t count, std::vector<std::int32_t>& classOf,
                           ForEachJoined forEachJoined) {
    // 0 means not yet classed, which is why classes start at 1.
    classOf.assign(count, 0);
    std::vector<std::int32_t> pending;
    std::int32_t classes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (classOf[i] != 0) continue;
        classOf[i] = ++classes;
        // The relation must be symmetric. If only item 2 named item 1, item 1 would finish as
        // class 1 without reaching 2, and 2 would open a class of its own.
        pending.assign(1, static_cast<std::int32_t>(i + 1));
        while (!pending.empty()) {
            const std::int32_t item = pending.back();
            pending.pop_back();
            forEachJoined(item, [&](std::int32_t joined) {
                std::int32_t& joinedClass = classOf[static_cast<std::size_t>(joined - 1)];
                if (joinedClass != 0) return;
                // Classed before it is pushed, so an item enters the stack once and a visit back
                // to itself or to an earlier item does nothing.
                joinedClass = classes;
                pending.push_back(joined);
            });
        }
    }
    return classes;
}

}  // namespace

ComponentCounts LabelComponents(int size, const std::int32_t* stones,
                                std::vector<std::int32_t>& idGrid,
                                std::vector<std::int32_t>& stack) {
    const int count = size * size;
    idGrid.assign(static_cast<std::size_t>(count), 0);
    ComponentCounts counts;
    // Flood fill from each unlabelled point in raster order: the same numbers
    // a two-pass labelling gives, without its equivalence table.
    for (int start = 0; start < count; ++start) {
        if (idGrid[static_cast<std::size_t>(start)] != 0) continue;
        const std::int32_t value = stones[start];
        // Both counters rise before use, so the first ids are 1 and -1 and 0 stays free to mean
        // unlabelled.
        const std::int32_t id = value != 0 ? ++counts.groups : -++counts.regions;
        idGrid[static_cast<std::size_t>(start)] = id;
        stack.clear();
        stack.push_back(start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int row = p / size;
            const int col = p % size;
            // The column tests stop a step from wrapping into the next row: at size 9, point 8
            // ends row 0 and point 9 starts row 1.
            const int next[4] = {col > 0 ? p - 1 : -1, col + 1 < size ? p + 1 : -1,
                                 row > 0 ? p - size : -1, row + 1 < size ? p + size : -1};
            for (int q : next) {
                if (q < 0 || idGrid[static_cast<std::size_t>(q)] != 0 || stones[q] != value)
                    continue;
                // Labelled when pushed, not when popped, so no point is stacked twice.
                idGrid[static_cast<std::size_t>(q)] = id;
                stack.push_back(q);
            }
        }
    }
    return counts;
}

PositionAnalyzer::PositionAnalyzer() = default;
PositionAnalyzer::~PositionAnalyzer() = default;

// Keeps the caller's grid pointers without owning them, so the grids must outlive the steps that
// use them. Only the stones are copied, which allows a later comparison with the grid.
void PositionAnalyzer::Remember(int boardSize, const std::int32_t* stonesGrid,
                                std::int32_t* displayGrid, std::int32_t* markupGrid) {
    size_ = boardSize;
    stones_ = stonesGrid;
    display_ = displayGrid;
    markup_ = markupGrid;
    stonesSeen_.assign(stones_, stones_ + size_ * size_);
    valid_ = true;
}

// Drops only the flag and the copied stones; the records, the grid pointers and the tag stay.
void PositionAnalyzer::Forget() {
    valid_ = false;
    stonesSeen_.clear();
}

// The order matters. Merging consumes the links and renumbers the groups, so areas are built
// afterwards from the new numbers. Sorting then renumbers regions and areas without moving the
// objects, so the pointers between them hold. A second call works on the merged groups of the
// first and may join them further.
void PositionAnalyzer::JoinAndCount() {
    LinkGroups();
    MergeGroups();
    BuildAreas(kWhiteCode);
    BuildAreas(kBlackCode);
    OrderRegionsBySize();
    OrderAreasBySize(kWhiteCode);
    OrderAreasBySize(kBlackCode);
    CountAreaEyes(kWhiteCode);
    CountAreaEyes(kBlackCode);
}

void PositionAnalyzer::Estimate(int boardSize, const std::int32_t* stonesGrid,
                                std::int32_t* displayGrid, std::int32_t* markupGrid) {
    // Returns before Remember, so an earlier run stays remembered.
    if (boardSize <= 0) return;
    Remember(boardSize, stonesGrid, displayGrid, markupGrid);
    const std::size_t cells = static_cast<std::size_t>(size_ * size_);

    // The steps up to the first JoinAndCount see groups as plainly connected stones; later ones
    // see merged groups under new numbers, so a group number must not be kept across that call.
    Build();
    MarkEyePoints();
    MarkSelfAtari();
    JoinAndCount();
    ResolveFalseEyes();
    // Once more with the false eyes resolved.
    JoinAndCount();
    ClassifyEnclosedAreas(kWhiteCode);
    ClassifyEnclosedAreas(kBlackCode);
    ResolveSharedRegions();
    ResolveFalseEyes();
    ResolveContacts();
    FinishRegions();

    std::memset(markup_, 0, cells * sizeof(std::int32_t));
    WriteDisplay();
    std::memset(markup_, 0, cells * sizeof(std::int32_t));
}

// Remember comes first because Build reads size_ and stones_, not parameters.
void PositionAnalyzer::LoadMarks(int boardSize, const std::int32_t* stonesGrid,
                                 std::int32_t* displayGrid, std::int32_t* markupGrid) {
    if (boardSize <= 0) return;
    Remember(boardSize, stonesGrid, displayGrid, markupGrid);
    Build();
    ReadDisplay();
    std::memset(markup_, 0, static_cast<std::size_t>(size_ * size_) * sizeof(std::int32_t));
}

// Off the board reads as 0, the same as an empty point, so callers need no bounds test but cannot
// tell the two apart.
std::int32_t PositionAnalyzer::StoneAt(int row, int col) const {
    if (row < 0 || col < 0 || row >= size_ || col >= size_) return 0;
    return stones_[col + row * size_];
}

// Works in two passes after labelling: the first counts each point's neighbours by content, the
// second fills the records and their mutual references.
void PositionAnalyzer::Build() {
    const std::size_t cells = static_cast<std::size_t>(size_ * size_);
    // For each point the three counts add up to its neighbours on the board: on boards of two
    // lines or more, 2 in a corner, 3 on an edge, 4 inside.
    whiteNeighbours_.assign(cells, 0);
    blackNeighbours_.assign(cells, 0);
    emptyNeighbours_.assign(cells, 0);
    selfAtari_.assign(cells, 0);
    const ComponentCounts counts = LabelComponents(size_, stones_, idGrid_, scratch_);

    for (int p = 0; p < size_ * size_; ++p) {
        const int row = p / size_;
        const int col = p % size_;
        const int next[4] = {col > 0 ? p - 1 : -1, col + 1 < size_ ? p + 1 : -1,
                             row > 0 ? p - size_ : -1, row + 1 < size_ ? p + size_ : -1};
        for (int q : next) {
            if (q < 0) continue;
            const std::int32_t value = stones_[q];
            if (value == kWhiteCode)
                ++whiteNeighbours_[static_cast<std::size_t>(p)];
            else if (value == kBlackCode)
                ++blackNeighbours_[static_cast<std::size_t>(p)];
            else
                ++emptyNeighbours_[static_cast<std::size_t>(p)];
        }
    }

    // Areas observe regions: they go with the records they point into.
    whiteAreas_.clear();
    blackAreas_.clear();
    groups_.clear();
    regions_.clear();
    // All records exist before the scan, so any id met can be looked up at once.
    for (int i = 0; i < counts.groups; ++i) groups_.push_back(std::make_unique<Group>());
    for (int i = 0; i < counts.regions; ++i) regions_.push_back(std::make_unique<Region>());

    // The group's region list acts as the gate for both directions: a region is added to it and
    // the group to the region's list together, so neither side gets duplicates. The group's colour
    // must already be set, which holds because its stone is the current point or an earlier one.
    auto stoneNextToRegion = [this](std::int32_t groupNumber, std::int32_t regionNumber,
                                    std::int32_t emptyPoint) {
        Group& group = G(groupNumber);
        if (AddIfAbsent(group.regions, regionNumber))
            R(regionNumber).GroupsOf(group.colour).push_back(groupNumber);
        AddIfAbsent(group.liberties, emptyPoint);
    };

    for (int p = 0; p < size_ * size_; ++p) {
        const std::int32_t id = idGrid_[static_cast<std::size_t>(p)];
        if (id > 0) {
            G(id).points.push_back(p);
            G(id).colour = stones_[p];
        } else {
            R(-id).points.push_back(p);
        }
        const int row = p / size_;
        const int col = p % size_;
        // Looking only left and up meets each adjacent pair once, when the scan reaches its later
        // point.
        const int before[2] = {col > 0 ? p - 1 : -1, row > 0 ? p - size_ : -1};
        for (int q : before) {
            if (q < 0) continue;
            const std::int32_t other = idGrid_[static_cast<std::size_t>(q)];
            if (other == id) continue;
            if (id > 0 && other < 0) {
                stoneNextToRegion(id, -other, q);
            } else if (id > 0 && other > 0) {
                // Touching groups with different ids are of different colours, since equal stones
                // would share a component. One check covers both lists because they are always
                // extended together.
                if (AddIfAbsent(G(id).neighbours, other)) G(other).neighbours.push_back(id);
            } else if (id < 0 && other > 0) {
                stoneNextToRegion(other, -id, p);
            }
        }
    }
}

// Keeps links symmetric, as NumberClasses needs, so testing one side is enough. Callers leave out
// a == b, which would enter the group twice in its own list.
void PositionAnalyzer::Link(std::int32_t a, std::int32_t b) {
    if (AddIfAbsent(G(a).links, b)) G(b).links.push_back(a);
}

// Links the groups of one colour around the region to a single hub. That is enough because merging
// follows chains: with hub 3, the links 3-5 and 3-8 put 3, 5 and 8 in one class. The used mark
// keeps LinkGroups from examining the region again.
void PositionAnalyzer::LinkAround(Region& region, std::int32_t group) {
    region.used = true;
    const std::vector<std::int32_t> same = region.GroupsOf(G(group).colour);
    for (std::int32_t other : same)
        if (other != group) Link(group, other);
}

// Ties the groups that surround a to b, as if a were gone. b must have the colour opposite to a,
// or the link would join the two colours. With a touching 2, 6 and 7 and b = 2, it links 2-6 and
// 2-7.
void PositionAnalyzer::LinkNeighbours(std::int32_t a, std::int32_t b) {
    const std::vector<std::int32_t> around = G(a).neighbours;
    for (std::int32_t other : around)
        if (other != b) Link(b, other);
}

// Links two groups when one shared liberty is marked for them by its bit or its region's forbidden
// colour, or when they share two. With two, an opponent who takes one leaves the other to connect
// on.
void PositionAnalyzer::LinkSharedLiberties(const std::vector<std::int32_t>& list,
                                           std::uint8_t selfAtariBit,
                                           std::int32_t forbiddenColour) {
    // The link is symmetric, so each unordered pair is looked at once.
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = i + 1; j < list.size(); ++j) {
            const std::int32_t a = list[i];
            const std::int32_t b = list[j];
            if (a == b) continue;
            Group& first = G(a);
            const Group& second = G(b);
            // Visited groups were settled by the one-liberty pass in LinkGroups and take no part
            // here.
            if (first.visited || second.visited || Contains(first.links, b)) continue;
            int shared = 0;
            for (std::int32_t liberty : first.liberties) {
                if (!Contains(second.liberties, liberty)) continue;
                ++shared;
                // A liberty is an empty point, so its id is negative and the sign flip gives the
                // region number.
                const Region& holder = R(-idGrid_[static_cast<std::size_t>(liberty)]);
                if (shared == 2 ||
                    (selfAtari_[static_cast<std::size_t>(liberty)] & selfAtariBit) != 0 ||
                    holder.forbidden == forbiddenColour) {
                    Link(a, b);
                    break;
                }
            }
        }
    }
}

// First treats groups with a single liberty, then links groups through the regions they share. The
// first pass goes in number order and its visited marks shut groups out of later steps, so the
// order affects the outcome.
void PositionAnalyzer::LinkGroups() {
    const std::int32_t groupCount = static_cast<std::int32_t>(groups_.size());
    for (std::int32_t number = 1; number <= groupCount; ++number) {
        Group& group = G(number);
        if (group.liberties.size() != 1 || group.visited) continue;
        bool fallback = true;
        // A lone stone whose last liberty is a one-point region may be held by playing there;
        // other groups take the fallback.
        if (group.points.size() == 1 && !group.regions.empty()) {
            Region& region = R(group.regions.front());
            if (region.points.size() == 1) {
                const std::int32_t colour = group.colour;
                const std::vector<std::int32_t>& same = region.GroupsOf(colour);
                const std::vector<std::int32_t> others = region.GroupsOf(OtherColour(colour));
                bool refused = false;
                if (others.empty()) {
                    // With only its own colour around the point, filling it connects the stone,
                    // unless another group there is also down to its last liberty.
                    for (std::int32_t h : same)
                        if (h != number && G(h).liberties.size() == 1) refused = true;
                    if (!refused) region.kind = RegionKind::Connection;
                } else {
                    // With opponents around the point, each must have no liberty but this one, so
                    // that a play here captures them all.
                    for (std::int32_t k : others)
                        if (G(k).liberties.size() > 1) refused = true;
                }
                if (!refused) {
                    fallback = false;
                    LinkAround(region, number);
                    // The opponents count as captured, so the groups around them are joined to
                    // this one. If groups 3 and 5 are lone stones of opposite colours sharing only
                    // this last liberty, 3 comes first, marks 5 visited, and 5 is skipped on its
                    // turn.
                    for (std::int32_t k : others) {
                        G(k).visited = true;
                        LinkNeighbours(k, number);
                    }
                }
            }
        }
        if (fallback) {
            // The group is taken as lost: the opponents around it are joined through its place.
            // With a single neighbour there is nothing to join.
            group.visited = true;
            if (group.neighbours.size() > 1) LinkNeighbours(number, group.neighbours.front());
        }
    }

    const std::int32_t regionCount = static_cast<std::int32_t>(regions_.size());
    for (std::int32_t number = 1; number <= regionCount; ++number) {
        Region& region = R(number);
        // Used regions have already linked their groups, and a false eye shape must not serve as a
        // connection.
        if (region.used || region.kind == RegionKind::FalseEyeShape) continue;
        const bool white = !region.whiteGroups.empty();
        const bool black = !region.blackGroups.empty();
        // A region bordered by one colour joins all its groups; one bordered by both needs the
        // pairwise test; one with no groups, as on an empty board, does nothing.
        if (white && !black) {
            if (region.whiteGroups.size() > 1) LinkAround(region, region.whiteGroups.front());
        } else if (black && !white) {
            if (region.blackGroups.size() > 1) LinkAround(region, region.blackGroups.front());
        } else if (white && black) {
            // The two calls mirror each other: white groups go with bit 2 and black as the
            // forbidden colour, black groups with bit 1 and white.
            LinkSharedLiberties(region.whiteGroups, 2, kBlackCode);
            LinkSharedLiberties(region.blackGroups, 1, kWhiteCode);
        }
    }
}

// Replaces the groups by one fresh record per class of linked groups. Links, areas and eye counts
// are not carried over and start again at their defaults.
void PositionAnalyzer::MergeGroups() {
    const std::size_t oldCount = groups_.size();
    // scratch[i] = class number of old group i + 1.
    std::vector<std::int32_t>& classOf = scratch_;
    // With five groups and links 1-4 and 2-5, classOf becomes 1, 2, 3, 1, 2 and three groups
    // remain.
    const std::int32_t classes =
        NumberClasses(oldCount, classOf, [this](std::int32_t g, auto visit) {
            for (std::int32_t linked : G(g).links) visit(linked);
        });

    std::vector<std::unique_ptr<Group>> merged;
    merged.reserve(static_cast<std::size_t>(classes));
    for (std::int32_t i = 0; i < classes; ++i) merged.push_back(std::make_unique<Group>());
    // These lists hold old group numbers, so they are emptied here and refilled below with the new
    // ones.
    for (auto& region : regions_) {
        region->whiteGroups.clear();
        region->blackGroups.clear();
    }
    for (std::size_t i = 0; i < oldCount; ++i) {
        const Group& old = *groups_[i];
        const std::int32_t number = classOf[i];
        Group& target = *merged[static_cast<std::size_t>(number - 1)];
        // Linked groups share a colour, so any member may set it. Status and visited end up as
        // those of the member with the highest old number.
        target.colour = old.colour;
        target.status = old.status;
        target.visited = old.visited;
        target.points.insert(target.points.end(), old.points.begin(), old.points.end());
        // Members can share liberties, neighbours and regions, so these are checked for
        // duplicates; their stones cannot overlap and are simply appended.
        for (std::int32_t liberty : old.liberties) AddIfAbsent(target.liberties, liberty);
        for (std::int32_t neighbour : old.neighbours)
            AddIfAbsent(target.neighbours, classOf[static_cast<std::size_t>(neighbour - 1)]);
        for (std::int32_t region : old.regions)
            if (AddIfAbsent(target.regions, region))
                R(region).GroupsOf(old.colour).push_back(number);
    }
    // Only positive ids change, as regions keep their numbers here.
    for (auto& id : idGrid_)
        if (id > 0) id = classOf[static_cast<std::size_t>(id - 1)];
    // Replaced last, because the loop above still reads the old records.
    groups_ = std::move(merged);
}

// Makes areas for one colour by letting the other colour's groups act as bridges between regions.
// If a black group touches regions 1 and 3 and region 2 touches only white, the white areas are
// regions 1 and 3 together and region 2 alone.
void PositionAnalyzer::BuildAreas(std::int32_t colour) {
    const std::int32_t other = OtherColour(colour);
    const std::size_t regionCount = regions_.size();
    std::vector<std::unique_ptr<Region>>& areas = AreasOf(colour);
    // Destroys the areas that regions may still point to from an earlier call; the loop below
    // gives each region its new pointer.
    areas.clear();

    // Regions joined by a group of the other colour touching both; classes
    // numbered in the order of their lowest region.
    std::vector<std::int32_t>& classOf = scratch_;
    const std::int32_t classes =
        NumberClasses(regionCount, classOf, [this, other](std::int32_t r, auto visit) {
            for (std::int32_t k : R(r).GroupsOf(other))
                for (std::int32_t joined : G(k).regions) visit(joined);
        });

    for (std::int32_t i = 0; i < classes; ++i) areas.push_back(std::make_unique<Region>());
    for (std::size_t i = 0; i < regionCount; ++i) {
        Region& region = *regions_[i];
        Region* area = areas[static_cast<std::size_t>(classOf[i] - 1)].get();
        (colour == kWhiteCode ? region.whiteArea : region.blackArea) = area;
        area->members.push_back(&region);
        // With several regions in an area, the last one's kind remains.
        area->kind = region.kind;
        area->points.insert(area->points.end(), region.points.begin(), region.points.end());
        for (std::int32_t g : region.GroupsOf(colour)) AddIfAbsent(area->GroupsOf(colour), g);
    }
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& enclosed = *groups_[i];
        // A group without a liberty touches no region and belongs to no area.
        if (enclosed.colour != other || enclosed.regions.empty()) continue;
        // Any of its regions would do, since the group itself joined them all into one class.
        Region& region = R(enclosed.regions.front());
        Region* area = colour == kWhiteCode ? region.whiteArea : region.blackArea;
        area->enclosed.push_back(static_cast<std::int32_t>(i + 1));
        area->points.insert(area->points.end(), enclosed.points.begin(), enclosed.points.end());
        // A group of this colour may border the area only through an enclosed group, without
        // touching its empty points.
        for (std::int32_t neighbour : enclosed.neighbours)
            AddIfAbsent(area->GroupsOf(colour), neighbour);
    }
}

// Numbers the regions from smallest to largest and rewrites each place that stores a region
// number: idGrid_ and the groups' region lists. One or two regions keep their order.
void PositionAnalyzer::OrderRegionsBySize() {
    if (regions_.size() <= 2) return;
    // A stable sort by size: equal sizes keep their order.
    std::vector<std::int32_t> order(regions_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [this](std::int32_t a, std::int32_t b) {
        return regions_[static_cast<std::size_t>(a)]->points.size() <
               regions_[static_cast<std::size_t>(b)]->points.size();
    });
    std::vector<std::unique_ptr<Region>> sorted;
    sorted.reserve(regions_.size());
    std::vector<std::int32_t>& newNumber = scratch_;
    newNumber.assign(regions_.size(), 0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Maps old to new numbers: sizes 5, 1, 3 give order 1, 2, 0 and newNumber 3, 1, 2, so id
        // -1 becomes -3.
        newNumber[static_cast<std::size_t>(order[i])] = static_cast<std::int32_t>(i + 1);
        // Only the owning pointer moves. The Region stays at its address, so the areas' member
        // pointers remain valid.
        sorted.push_back(std::move(regions_[static_cast<std::size_t>(order[i])]));
    }
    regions_ = std::move(sorted);
    for (auto& id : idGrid_)
        if (id < 0) id = -newNumber[static_cast<std::size_t>(-id - 1)];
    for (auto& group : groups_)
        for (auto& region : group->regions)
            region = newNumber[static_cast<std::size_t>(region - 1)];
}

void PositionAnalyzer::OrderAreasBySize(std::int32_t colour) {
    std::vector<std::unique_ptr<Region>>& areas = AreasOf(colour);
    if (areas.size() <= 2) return;
    // Sorting moves the owning pointers, not the areas, so the whiteArea and blackArea pointers in
    // regions stay correct.
    std::stable_sort(areas.begin(), areas.end(),
                     [](const std::unique_ptr<Region>& a, const std::unique_ptr<Region>& b) {
                         return a->points.size() < b->points.size();
                     });
    // Reached only with three or more areas. Going in sorted order lists each group's areas from
    // smallest to largest.
    for (std::size_t a = 0; a < areas.size(); ++a)
        for (std::int32_t g : areas[a]->GroupsOf(colour))
            G(g).areas.push_back(static_cast<std::int32_t>(a + 1));
}

// Needs no clearing first, because Build puts each point in a group or a region and both loops
// together cover the board.
void PositionAnalyzer::WriteDisplay() {
    for (const auto& group : groups_) {
        const bool dead = group->status == LifeStatus::Dead;
        // Only Dead changes the code, so an undecided group is drawn like a living one.
        const std::int32_t code = group->colour == kWhiteCode ? (dead ? 6 : 1) : (dead ? 5 : 2);
        for (std::int32_t p : group->points) display_[p] = code;
    }
    for (const auto& region : regions_) {
        const std::int32_t code = region->owner == 0 ? 0 : region->owner == kWhiteCode ? 3 : 4;
        // The whole region is written first, then the excluded points are set back to 0; the
        // reverse order would paint over them.
        for (std::int32_t p : region->points) display_[p] = code;
        if (region->owner != 0)
            for (std::int32_t p : region->excluded) display_[p] = 0;
    }
}

}  // namespace kalvano
