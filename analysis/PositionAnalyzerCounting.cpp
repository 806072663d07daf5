/*
 * Lets a click on a judged position change its verdicts, and reads verdicts back from the display
 * grid. ReadDisplay turns the grid into a status per group and an owner per region. ToggleAt
 * refuses clicks unless the caller's grids and stones match the analysed ones, then either flips a
 * chain of groups through ToggleGroup and repaints with WriteDisplay, or takes one empty point in
 * or out of its region. Groups and regions are numbered from 1, and idGrid_ holds region numbers
 * negated.
 */
#include <algorithm>

#include "analysis/PositionAnalyzer.h"

namespace kalvano {

// The first stone speaks for its whole group. No group is left Undecided here: one not shown in
// its own colour counts as Dead.
void PositionAnalyzer::ReadDisplay() {
    for (auto& group : groups_) {
        const bool alive =
            !group->points.empty() && display_[group->points.front()] == group->colour;
        group->status = alive ? LifeStatus::Alive : LifeStatus::Dead;
    }
    for (auto& region : regions_) {
        region->excluded.clear();
        region->owner = 0;
        // The first painted point decides the owner, so a region without paint stays unowned with
        // an empty excluded list. Paint of 0, 3, 3 gives white as owner and puts the first point
        // in excluded, which is how points taken out by ToggleAt survive a reread.
        const auto first = std::find_if(region->points.begin(), region->points.end(),
                                        [this](std::int32_t p) { return display_[p] != 0; });
        if (first == region->points.end()) continue;
        const std::int32_t value = display_[*first];
        region->owner = value == 3 ? kWhiteCode : value == 4 ? kBlackCode : 0;
        for (std::int32_t p : region->points)
            if (display_[p] == 0) region->excluded.push_back(p);
    }
}

bool PositionAnalyzer::ToggleAt(int row, int col, int boardSize, const std::int32_t* stonesGrid,
                                std::int32_t* displayGrid, std::int32_t* markupGrid) {
    if (!valid_ || boardSize != size_ || stonesGrid != stones_ || displayGrid != display_ ||
        markupGrid != markup_)
        return false;
    if (row < 0 || col < 0 || row >= size_ || col >= size_) return false;
    // A verdict about another position must not be painted over this one.
    if (!std::equal(stonesSeen_.begin(), stonesSeen_.end(), stones_)) return false;

    const int p = col + row * size_;
    const std::int32_t id = idGrid_[static_cast<std::size_t>(p)];
    if (id > 0) {
        // Fresh marks for each click bound the walk: a group flips at most once and a region is
        // handled at most once.
        groupVisited_.assign(groups_.size(), 0);
        regionVisited_.assign(regions_.size(), 0);
        ToggleGroup(id);
        WriteDisplay();
        return true;
    }
    // An id of -3 names region 3. Without an owner there is no colour to paint, so the click is
    // refused.
    Region& region = R(-id);
    if (region.owner == 0) return false;
    const auto found = std::find(region.excluded.begin(), region.excluded.end(), p);
    if (found != region.excluded.end()) {
        region.excluded.erase(found);
        display_[p] = region.owner == kWhiteCode ? 3 : 4;
    } else {
        region.excluded.push_back(p);
        display_[p] = 0;
    }
    return true;
}

void PositionAnalyzer::ToggleGroup(std::int32_t start) {
    // One click flips a chain of groups through the regions they share. The
    // walk is the natural recursion kept on an explicit stack; each frame
    // resumes where its last toggle left it.
    enum class Step {
        NextRegion,
        ReviveEnemies,     // became alive: other colour's dead groups at r
        ReviveFriends,     // became alive: own groups at r not alive
        KillFriends,       // became dead: own groups at r not dead
        ReviveAroundDead,  // became dead: other colour's dead groups at r
        ReviveNeighbours,  // became dead: dead neighbours of the group
    };
    struct Frame {
        std::int32_t group;
        std::size_t regionIndex;
        std::int32_t region;
        Step step;
        std::size_t item;
    };
    std::vector<Frame> stack;
    // Alive turns to Dead, while Dead and Undecided both turn to Alive. A group already seen gets
    // no frame, which ends cycles between groups that share regions.
    auto enter = [&](std::int32_t number) {
        std::uint8_t& seen = groupVisited_[static_cast<std::size_t>(number - 1)];
        if (seen) return;
        seen = 1;
        Group& group = G(number);
        group.status = group.status == LifeStatus::Alive ? LifeStatus::Dead : LifeStatus::Alive;
        stack.push_back({number, 0, 0, Step::NextRegion, 0});
    };
    enter(start);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        Group& group = G(frame.group);
        const std::int32_t colour = group.colour;
        const std::int32_t other = OtherColour(colour);
        // The status was flipped before the frame was pushed and cannot flip again during this
        // click, so rereading it gives the same direction on each pass.
        const bool becameAlive = group.status == LifeStatus::Alive;

        if (frame.step == Step::NextRegion) {
            if (frame.regionIndex >= group.regions.size()) {
                stack.pop_back();
                continue;
            }
            const std::int32_t number = group.regions[frame.regionIndex];
            std::uint8_t& seen = regionVisited_[static_cast<std::size_t>(number - 1)];
            if (seen) {
                ++frame.regionIndex;
                continue;
            }
            seen = 1;
            Region& region = R(number);
            frame.region = number;
            frame.item = 0;
            if (becameAlive) {
                region.owner = colour;
                // Living groups of both colours leave a region to neither. If black revives beside
                // living white, the owner is set to black, then back to 0, and white stays alive.
                const auto& enemies = region.GroupsOf(other);
                const bool enemyAlive = std::any_of(
                    enemies.begin(), enemies.end(),
                    [this](std::int32_t g) { return G(g).status == LifeStatus::Alive; });
                if (enemyAlive) {
                    region.owner = 0;
                    frame.step = Step::ReviveEnemies;
                } else {
                    frame.step = Step::ReviveFriends;
                }
            } else {
                // Clicking a living white group beside a dead black one makes white dead, the
                // region black, and the black group alive in ReviveAroundDead. The black group's
                // own frame then finds the region seen and moves on.
                region.owner = other;
                frame.step = Step::KillFriends;
            }
            continue;
        }

        const Region& region = R(frame.region);
        const std::vector<std::int32_t>* list = nullptr;
        Step after = Step::NextRegion;
        switch (frame.step) {
            case Step::ReviveEnemies:
                list = &region.GroupsOf(other);
                after = Step::ReviveFriends;
                break;
            case Step::ReviveFriends:
                list = &region.GroupsOf(colour);
                after = Step::NextRegion;
                break;
            case Step::KillFriends:
                list = &region.GroupsOf(colour);
                after = Step::ReviveAroundDead;
                break;
            case Step::ReviveAroundDead:
                list = &region.GroupsOf(other);
                after = Step::ReviveNeighbours;
                break;
            case Step::ReviveNeighbours:
                list = &group.neighbours;
                after = Step::NextRegion;
                break;
            case Step::NextRegion:
                break;
        }
        if (frame.item >= list->size()) {
            frame.step = after;
            frame.item = 0;
            if (after == Step::NextRegion) ++frame.regionIndex;
            continue;
        }
        // The index advances before any push, so the frame resumes at the next candidate. The
        // status is read at this moment because deeper frames may have flipped the group
        // meanwhile.
        const std::int32_t candidate = (*list)[frame.item++];
        const LifeStatus status = G(candidate).status;
        bool toggle = false;
        switch (frame.step) {
            case Step::ReviveEnemies:
            case Step::ReviveAroundDead:
            case Step::ReviveNeighbours:
                toggle = status == LifeStatus::Dead;
                break;
            case Step::ReviveFriends:
                toggle = status != LifeStatus::Alive;
                break;
            case Step::KillFriends:
                toggle = status != LifeStatus::Dead;
                break;
            case Step::NextRegion:
                break;
        }
        // frame is not used after enter: the stack may move.
        if (toggle) enter(candidate);
    }
}

}  // namespace kalvano
