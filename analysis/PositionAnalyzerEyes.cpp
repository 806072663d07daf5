/*
 * Decides life, death and region ownership by counting eyes and passing verdicts between groups
 * that touch the same regions. MarkEyePoints and MarkSelfAtari note points that are bad for a
 * colour to fill. CountAreaEyes, ResolveFalseEyes and ClassifyEnclosedAreas add eyes, and a group
 * that reaches two goes to SetGroupStatus, which also sets region owners and the fate of enclosed
 * groups. ResolveSharedRegions, ResolveContacts and FinishRegions settle the rest from the
 * statuses found so far. The steps share groups_ and regions_ and mostly pass over regions that
 * have an owner, so their order affects the result.
 */
#include <algorithm>

#include "analysis/EyeShapes.h"
#include "analysis/PositionAnalyzer.h"

namespace kalvano {

// A count of -1 goes straight to 1, so a group that was just given an eye does not read 0, the
// value ClassifyEnclosedAreas takes as having none.
void PositionAnalyzer::AddEye(Group& group) {
    ++group.eyes;
    if (group.eyes == 0) ++group.eyes;
}

// Help comes from an enemy group beside the region that is down to its last liberty, or from
// another group of the same colour with more than one. The group itself is in the same list and is
// left out by address.
bool PositionAnalyzer::SavesGroup(const Region& region, const Group& group) const {
    for (std::int32_t k : region.GroupsOf(OtherColour(group.colour)))
        if (G(k).liberties.size() == 1) return true;
    for (std::int32_t k : region.GroupsOf(group.colour))
        if (&G(k) != &group && G(k).liberties.size() > 1) return true;
    return false;
}

// Judges one neighbour of a liberty that the group would fill. The group's other liberty does not
// count, because that is the one it would be left with; a friendly group helps if it has at least
// two liberties, an enemy group if it has just one.
bool PositionAnalyzer::IsEscape(int row, int col, std::int32_t otherLiberty,
                                std::int32_t group) const {
    if (row < 0 || col < 0 || row >= size_ || col >= size_) return false;
    const int p = col + row * size_;
    const std::int32_t value = stones_[p];
    if (value == 0) return p != otherLiberty;
    const std::int32_t id = idGrid_[static_cast<std::size_t>(p)];
    if (id == group) return false;
    const Group& holder = G(id);
    if (value == G(group).colour) return holder.liberties.size() > 1;
    return holder.liberties.size() == 1;
}

// A point inside a single group cannot split it, so at least two groups are required. At the edge
// fewer diagonals are on the board, so one enemy stone is enough where the centre takes two, and
// two open diagonals stand in for four.
bool PositionAnalyzer::IsFalseEyeShape(const Region& region, std::int32_t colour) const {
    if (region.points.size() != 1 || region.whiteGroups.size() + region.blackGroups.size() < 2)
        return false;
    const int p = region.points.front();
    const int row = p / size_;
    const int col = p % size_;
    const std::int32_t other = OtherColour(colour);
    bool edge = false;
    int enemies = 0;
    int open = 0;
    const int diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    for (const auto& d : diagonals) {
        const int r = row + d[0];
        const int c = col + d[1];
        if (r < 0 || c < 0 || r >= size_ || c >= size_) {
            edge = true;
            continue;
        }
        const int q = c + r * size_;
        // The colour codes double as bits in selfAtari_. Once MarkEyePoints has forbidden the
        // point to the other colour, no diagonal counts as open and enemy stones alone decide.
        if (stones_[q] == other)
            ++enemies;
        else if (stones_[q] == 0 && (selfAtari_[static_cast<std::size_t>(q)] & other) == 0 &&
                 region.forbidden != other)
            ++open;
    }
    return enemies == 2 || (enemies == 1 && edge) || open == 4 || (open == 2 && edge);
}

bool PositionAnalyzer::IsTwoEyeSpace(const Region& region) const {
    const std::size_t count = region.points.size();
    if (count <= 2) return false;
    // Three points, or five and more, count as room for two eyes; four do unless they form a
    // square. On a board 19 wide the sorted points 0, 1, 19, 20 pass all three comparisons and
    // give false.
    if (count != 4) return true;
    std::int32_t p[4];
    std::copy(region.points.begin(), region.points.end(), p);
    std::sort(p, p + 4);
    const bool square = p[1] == p[0] + 1 && p[3] == p[2] + 1 && p[2] == p[0] + size_;
    return !square;
}

// Looks the area up after shifting it to the top left of its bounding box, so its place on the
// board does not matter. Stones inside are encoded differently from empty points, so one outline
// can match with one filling and not with another. An area that is empty, wider or taller than
// five, or in neither table is taken as TwoEyes.
RegionKind PositionAnalyzer::ShapeKind(const Region& area) const {
    if (area.points.empty()) return RegionKind::TwoEyes;
    int top = size_;
    int bottom = -1;
    int left = size_;
    int right = -1;
    for (std::int32_t p : area.points) {
        top = std::min(top, p / size_);
        bottom = std::max(bottom, p / size_);
        left = std::min(left, p % size_);
        right = std::max(right, p % size_);
    }
    if (bottom - top + 1 > 5 || right - left + 1 > 5) return RegionKind::TwoEyes;
    std::uint64_t mask = 0;
    for (std::int32_t p : area.points)
        mask |= ShapeCell(p / size_ - top, p % size_ - left, stones_[p] == 0 ? 2u : 3u);
    // Both tables must be sorted by value, or binary_search can miss a shape that is present.
    const auto& one = ShapeTableOne();
    if (std::binary_search(one.begin(), one.end(), mask)) return RegionKind::Eye;
    const auto& two = ShapeTableTwo();
    if (std::binary_search(two.begin(), two.end(), mask)) return RegionKind::EyeUncounted;
    return RegionKind::TwoEyes;
}

// The first pass takes single points bordered by one colour and forbids them to the other, unless
// a group around is in atari. The second forbids a point to the group whose last liberty it is
// when SavesGroup finds no help. They do not overwrite each other, since the first leaves
// forbidden alone beside a group in atari.
void PositionAnalyzer::MarkEyePoints() {
    for (auto& owned : regions_) {
        Region& region = *owned;
        if (region.points.size() != 1) continue;
        std::int32_t colour = 0;
        if (region.whiteGroups.empty())
            colour = kBlackCode;
        else if (region.blackGroups.empty())
            colour = kWhiteCode;
        else
            continue;
        bool inAtari = false;
        for (std::int32_t g : region.GroupsOf(colour))
            if (G(g).liberties.size() == 1) inAtari = true;
        // This has to precede the shape test, which reads forbidden to decide which diagonals are
        // open.
        if (!inAtari) region.forbidden = OtherColour(colour);
        if (IsFalseEyeShape(region, colour)) region.kind = RegionKind::FalseEyeShape;
    }
    for (auto& owned : groups_) {
        Group& group = *owned;
        if (group.liberties.size() != 1 || group.regions.empty()) continue;
        Region& region = R(group.regions.front());
        if (region.points.size() == 1 && !SavesGroup(region, group))
            region.forbidden = group.colour;
    }
}

// Marks points where a stone would leave its own side with one liberty. Groups with two liberties
// are tested for their own colour; groups with more serve to find points where an enemy stone
// would be hemmed in. A point can carry the bits of both colours.
void PositionAnalyzer::MarkSelfAtari() {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& group = *groups_[i];
        const std::int32_t number = static_cast<std::int32_t>(i + 1);
        const std::size_t liberties = group.liberties.size();
        const auto colourBit = static_cast<std::uint8_t>(group.colour);
        if (liberties <= 1) continue;
        if (liberties == 2) {
            const std::int32_t a = group.liberties[0];
            const std::int32_t b = group.liberties[1];
            // Filling a one-point region uses up that liberty and opens no new one, so the group
            // is left with the liberty in the other region unless SavesGroup finds help.
            if (idGrid_[static_cast<std::size_t>(a)] != idGrid_[static_cast<std::size_t>(b)]) {
                for (std::size_t k = 0; k < 2 && k < group.regions.size(); ++k) {
                    const Region& region = R(group.regions[k]);
                    if (region.points.size() == 1 && !SavesGroup(region, group))
                        selfAtari_[static_cast<std::size_t>(region.points.front())] |= colourBit;
                }
            } else {
                // Both liberties lie in one region, so filling one may open new points. Each is
                // tried in turn and marked when none of its four neighbours is an escape.
                for (int k = 0; k < 2; ++k) {
                    const std::int32_t liberty = k == 0 ? a : b;
                    const std::int32_t otherLiberty = k == 0 ? b : a;
                    const int row = liberty / size_;
                    const int col = liberty % size_;
                    const bool escape = IsEscape(row, col - 1, otherLiberty, number) ||
                                        IsEscape(row, col + 1, otherLiberty, number) ||
                                        IsEscape(row - 1, col, otherLiberty, number) ||
                                        IsEscape(row + 1, col, otherLiberty, number);
                    if (!escape) selfAtari_[static_cast<std::size_t>(liberty)] |= colourBit;
                }
            }
            continue;
        }
        const auto otherBit = static_cast<std::uint8_t>(OtherColour(group.colour));
        for (std::int32_t liberty : group.liberties) {
            const std::size_t at = static_cast<std::size_t>(liberty);
            const int row = liberty / size_;
            const int col = liberty % size_;
            const int onBoard = (row > 0) + (row + 1 < size_) + (col > 0) + (col + 1 < size_);
            const int own =
                group.colour == kWhiteCode ? whiteNeighbours_[at] : blackNeighbours_[at];
            // An enemy stone here would have one empty neighbour and this group's colour on the
            // other sides: 3 of 4 in the centre, 2 of 3 on the side, 1 of 2 in the corner. The
            // first test makes sure the remaining side is empty and not a stone.
            if (emptyNeighbours_[at] > 0 && own == onBoard - 1) selfAtari_[at] |= otherBit;
        }
    }
}

// An area is an eye when exactly one group around it also borders another area; groups that border
// just this one have their count reset to 0. A group with two plain one-point areas goes from 0 to
// 1 on the first and to 2 on the second, and then lives.
void PositionAnalyzer::CountAreaEyes(std::int32_t colour) {
    for (auto& owned : AreasOf(colour)) {
        Region& area = *owned;
        int counted = 0;
        std::int32_t last = 0;
        for (std::int32_t h : area.GroupsOf(colour)) {
            Group& group = G(h);
            if (group.areas.size() == 1) {
                group.eyes = 0;
            } else {
                ++counted;
                last = h;
            }
        }
        if (counted != 1) continue;
        area.eyeFlag = true;
        area.ownerGroup = last;
        Region* first = area.members.empty() ? nullptr : area.members.front();
        if (first != nullptr) first->ownerGroup = last;
        if (area.kind == RegionKind::Connection) continue;
        area.kind = RegionKind::Eye;
        // Areas with stones inside get no eye here. ClassifyEnclosedAreas later judges those with
        // a single enclosed group by shape, and an eye added now would be counted twice.
        if (!area.enclosed.empty() || first == nullptr || first->kind == RegionKind::NotEye)
            continue;
        Group& group = G(last);
        first->eyeFlag = true;
        first->kind = RegionKind::Eye;
        AddEye(group);
        if (IsTwoEyeSpace(*first)) {
            ++group.eyes;
            area.kind = RegionKind::TwoEyes;
            first->kind = RegionKind::TwoEyes;
        }
        if (group.eyes > 1) {
            // The owner is set first because SetGroupStatus skips regions that already have one.
            first->owner = group.colour;
            SetGroupStatus(last, LifeStatus::Alive);
        }
    }
}

// Relies on the counts from CountAreaEyes: the point becomes an eye if all groups around it
// already have one, and NotEye if a single group lacks it. Two groups with one eye each, joined
// here, both go to 2 and live. Because eyes go just to groups that have one, the order of regions
// does not change which points hold.
void PositionAnalyzer::ResolveFalseEyes() {
    for (auto& owned : regions_) {
        Region& region = *owned;
        if (region.kind != RegionKind::FalseEyeShape) continue;
        bool lacking = false;
        for (std::int32_t g : region.whiteGroups)
            if (G(g).eyes < 1) lacking = true;
        for (std::int32_t g : region.blackGroups)
            if (G(g).eyes < 1) lacking = true;
        if (lacking) {
            region.kind = RegionKind::NotEye;
            continue;
        }
        region.kind = RegionKind::Eye;
        region.eyeFlag = true;
        const std::int32_t colour = region.whiteGroups.empty() ? kBlackCode : kWhiteCode;
        Region* area = colour == kBlackCode ? region.blackArea : region.whiteArea;
        if (area != nullptr) {
            area->kind = RegionKind::Eye;
            area->eyeFlag = true;
        }
        const std::vector<std::int32_t> around = region.GroupsOf(colour);
        for (std::int32_t g : around) {
            Group& group = G(g);
            AddEye(group);
            if (group.eyes > 1) {
                region.owner = colour;
                SetGroupStatus(g, LifeStatus::Alive);
            }
        }
    }
}

// Takes eye areas around a single group that is not alive and has an eye count of exactly 0.
// TwoEyes lifts the surrounding group from 0 to 2, the other shapes to 1. At two, SetGroupStatus
// can pass Dead on to the enclosed group.
void PositionAnalyzer::ClassifyEnclosedAreas(std::int32_t colour) {
    for (auto& owned : AreasOf(colour)) {
        Region& area = *owned;
        if (!area.eyeFlag || area.enclosed.size() != 1 || area.ownerGroup == 0) continue;
        const Group& inside = G(area.enclosed.front());
        if (inside.status == LifeStatus::Alive || inside.eyes != 0) continue;
        area.kind = ShapeKind(area);
        Group& group = G(area.ownerGroup);
        AddEye(group);
        if (area.kind == RegionKind::TwoEyes) ++group.eyes;
        // Members need their kind before SetGroupStatus runs, since it selects regions by kind. It
        // passes over EyeUncounted, so such an area adds an eye but hands no verdict to the group
        // inside.
        for (Region* member : area.members) member->kind = area.kind;
        if (group.eyes > 1) SetGroupStatus(area.ownerGroup, LifeStatus::Alive);
    }
}

// An Alive group makes the one enclosed by its area Dead, and a Dead one makes it Alive, whatever
// status that group had before. Regions with an owner are skipped, so an owner set earlier is kept
// and blocks the verdict from passing through that region.
void PositionAnalyzer::SetGroupStatus(std::int32_t group, LifeStatus status) {
    // Each call may hand the verdict on to the one group an eye area
    // encloses; the chain runs on an explicit stack so that its length is
    // bounded by memory, not by the call stack.
    struct Frame {
        std::int32_t group;
        LifeStatus status;
        std::size_t next;
    };
    std::vector<Frame> stack;
    G(group).status = status;
    stack.push_back({group, status, 0});
    while (!stack.empty()) {
        // An index is held because push_back may move the frames. The frame's next is advanced
        // before the push, so it resumes at the following region.
        const std::size_t top = stack.size() - 1;
        Group& current = G(stack[top].group);
        if (stack[top].next >= current.regions.size()) {
            stack.pop_back();
            continue;
        }
        const LifeStatus verdict = stack[top].status;
        Region& region = R(current.regions[stack[top].next++]);
        const RegionKind kind = region.kind;
        if (region.owner != 0 || !(kind == RegionKind::NotEye || kind == RegionKind::Eye ||
                                   kind == RegionKind::TwoEyes || kind == RegionKind::Connection))
            continue;
        if (verdict == LifeStatus::Alive) {
            // A living group does not claim a NotEye region; the owner stays 0 for FinishRegions
            // to settle.
            if (kind != RegionKind::NotEye) region.owner = current.colour;
        } else {
            region.owner = OtherColour(current.colour);
        }
        const Region* area = current.colour == kWhiteCode ? region.whiteArea : region.blackArea;
        if (area == nullptr || area->enclosed.size() != 1) continue;
        const std::int32_t inside = area->enclosed.front();
        const LifeStatus opposite =
            verdict == LifeStatus::Alive ? LifeStatus::Dead : LifeStatus::Alive;
        G(inside).status = opposite;
        stack.push_back({inside, opposite, 0});
    }
}

// Bit 1 speaks for white and bit 2 for black, and the first decided group of each colour speaks
// for its side. Living white with dead black gives 1 | 1 = 1; two living sides give 1 | 2 = 3, a
// contradiction; 0 means that no group is decided.
int PositionAnalyzer::Evidence(const Region& region) const {
    int evidence = 0;
    for (std::int32_t g : region.whiteGroups) {
        const LifeStatus status = G(g).status;
        if (status == LifeStatus::Undecided) continue;
        evidence |= status == LifeStatus::Alive ? 1 : 2;
        break;
    }
    for (std::int32_t g : region.blackGroups) {
        const LifeStatus status = G(g).status;
        if (status == LifeStatus::Undecided) continue;
        evidence |= status == LifeStatus::Alive ? 2 : 1;
        break;
    }
    return evidence;
}

// Settles open regions that touch two or more groups of one colour and gives all groups around
// them a verdict. Regions go from the highest number down, and statuses set for one feed Evidence
// for the next, so the direction matters.
void PositionAnalyzer::ResolveSharedRegions() {
    for (std::size_t i = regions_.size(); i-- > 0;) {
        Region& region = *regions_[i];
        if (region.eyeFlag || region.kind != RegionKind::Open || region.owner != 0) continue;
        if (region.whiteGroups.size() <= 1 && region.blackGroups.size() <= 1) continue;
        const int evidence = Evidence(region);
        std::int32_t owner = 0;
        if (evidence == 3) continue;
        if (evidence == 1) {
            owner = kWhiteCode;
        } else if (evidence == 2) {
            owner = kBlackCode;
        } else {
            // A later group replaces the pick if it has at least as many eyes and strictly more
            // liberties. After one with 0 eyes and 5 liberties, a group with 1 eye and 3 liberties
            // does not take over.
            auto strongest = [this](const std::vector<std::int32_t>& list, std::int32_t& eyes,
                                    std::size_t& libs) {
                eyes = -1;
                libs = 0;
                for (std::int32_t g : list) {
                    const Group& group = G(g);
                    if (group.eyes >= eyes && group.liberties.size() > libs) {
                        eyes = group.eyes;
                        libs = group.liberties.size();
                    }
                }
            };
            std::int32_t whiteEyes;
            std::int32_t blackEyes;
            std::size_t whiteLibs;
            std::size_t blackLibs;
            strongest(region.whiteGroups, whiteEyes, whiteLibs);
            strongest(region.blackGroups, blackEyes, blackLibs);
            // More liberties win, eyes break a tie, and a full tie goes to black.
            owner = whiteLibs > blackLibs || (whiteLibs == blackLibs && whiteEyes > blackEyes)
                        ? kWhiteCode
                        : kBlackCode;
        }
        region.owner = owner;
        const std::vector<std::int32_t> whites = region.whiteGroups;
        const std::vector<std::int32_t> blacks = region.blackGroups;
        for (std::int32_t g : whites)
            SetGroupStatus(g, owner == kWhiteCode ? LifeStatus::Alive : LifeStatus::Dead);
        for (std::int32_t g : blacks)
            SetGroupStatus(g, owner == kBlackCode ? LifeStatus::Alive : LifeStatus::Dead);
    }
}

// Settles regions between exactly one white and one black group. Contradicting evidence makes the
// region Shared. Without evidence, being surrounded by living groups loses, then having a dead
// neighbour wins, then eye counts are compared; a test with the same answer for both sides is
// passed over, and equal eyes leave the region undecided.
void PositionAnalyzer::ResolveContacts() {
    for (auto& owned : regions_) {
        Region& region = *owned;
        if (!(region.kind == RegionKind::Open || region.kind == RegionKind::Eye) ||
            region.owner != 0)
            continue;
        if (region.whiteGroups.size() != 1 || region.blackGroups.size() != 1) continue;
        const std::int32_t w = region.whiteGroups.front();
        const std::int32_t b = region.blackGroups.front();
        const Group& white = G(w);
        const Group& black = G(b);
        const int evidence = Evidence(region);
        std::int32_t winner = 0;
        if (evidence == 3) {
            region.kind = RegionKind::Shared;
            continue;
        }
        if (evidence == 1) {
            winner = kWhiteCode;
        } else if (evidence == 2) {
            winner = kBlackCode;
        } else {
            // The opponent is left out of the count, and a group with no other neighbour is not
            // treated as surrounded.
            auto surrounded = [this](const Group& group, std::int32_t except) {
                bool any = false;
                for (std::int32_t n : group.neighbours) {
                    if (n == except) continue;
                    any = true;
                    if (G(n).status != LifeStatus::Alive) return false;
                }
                return any;
            };
            auto strong = [this](const Group& group, std::int32_t except) {
                for (std::int32_t n : group.neighbours)
                    if (n != except && G(n).status == LifeStatus::Dead) return true;
                return false;
            };
            const bool surroundedW = surrounded(white, b);
            const bool surroundedB = surrounded(black, w);
            const bool strongW = strong(white, b);
            const bool strongB = strong(black, w);
            if (surroundedW != surroundedB) {
                winner = surroundedW ? kBlackCode : kWhiteCode;
            } else if (strongW != strongB) {
                winner = strongW ? kWhiteCode : kBlackCode;
            } else if (white.eyes == black.eyes) {
                continue;
            } else {
                winner = white.eyes >= 1 ? kWhiteCode : kBlackCode;
            }
        }
        region.owner = winner;
        SetGroupStatus(w, winner == kWhiteCode ? LifeStatus::Alive : LifeStatus::Dead);
        SetGroupStatus(b, winner == kBlackCode ? LifeStatus::Alive : LifeStatus::Dead);
    }
}

void PositionAnalyzer::FinishRegions() {
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        Region& region = *regions_[i];
        if (region.owner != 0) continue;
        const std::int32_t number = static_cast<std::int32_t>(i + 1);
        if (region.kind == RegionKind::Open || region.kind == RegionKind::Eye) {
            const int evidence = Evidence(region);
            if (evidence == 1) {
                region.owner = kWhiteCode;
            } else if (evidence == 2) {
                region.owner = kBlackCode;
            } else if (region.whiteGroups.size() + region.blackGroups.size() == 1) {
                const std::int32_t only = region.whiteGroups.empty() ? region.blackGroups.front()
                                                                     : region.whiteGroups.front();
                Group& group = G(only);
                if (group.status != LifeStatus::Undecided) continue;
                // The first neighbour with a verdict settles the lone undecided group, which takes
                // the opposite status. It is written straight to the group, so other regions learn
                // of it through Evidence when the loop reaches them later.
                for (std::int32_t n : group.neighbours) {
                    const LifeStatus status = G(n).status;
                    if (status == LifeStatus::Undecided) continue;
                    if (status == LifeStatus::Alive) {
                        region.owner = OtherColour(group.colour);
                        group.status = LifeStatus::Dead;
                    } else {
                        region.owner = group.colour;
                        group.status = LifeStatus::Alive;
                    }
                    break;
                }
            }
        } else if (region.kind == RegionKind::NotEye) {
            const std::int32_t colour = region.whiteGroups.empty() ? kBlackCode : kWhiteCode;
            const std::int32_t other = OtherColour(colour);
            // The region goes to its own colour unless a group without an eye also meets the other
            // colour at a different region. The region itself is left out by number.
            bool contested = false;
            for (std::int32_t g : region.GroupsOf(colour)) {
                const Group& group = G(g);
                if (group.eyes >= 1) continue;
                for (std::int32_t r : group.regions)
                    if (r != number && !R(r).GroupsOf(other).empty()) contested = true;
            }
            if (!contested) region.owner = colour;
        }
    }
}

}  // namespace kalvano
