#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/AnalysisRecords.h"

namespace kalvano {

// Judges life and death on a board's plain grids: groups, regions, eyes and
// the verdict written into the display grid (1/2 live stones, 5/6 dead black
// and white stones, 3/4 white and black territory, 0 neutral). The grids are
// size * size cells; the analyzer remembers them until the next run.
//
// Positions outside the judgement still give an answer: a group without a
// liberty (setup stones) touches no region and stays undecided (drawn as a
// live stone); a full board therefore comes out as it stands; 1- and 2-line
// boards run the same steps with every look-up bounded by the board.
class PositionAnalyzer {
  public:
    PositionAnalyzer();
    ~PositionAnalyzer();
    PositionAnalyzer(const PositionAnalyzer&) = delete;
    PositionAnalyzer& operator=(const PositionAnalyzer&) = delete;

    // The full analysis of stones; writes the verdict into display and leaves
    // markup all zero.
    void Estimate(int size, const std::int32_t* stones, std::int32_t* display,
                  std::int32_t* markup);

    // Rebuilds unmerged groups and regions from stones and reads the verdict
    // back from display (counting mode edits these); leaves markup all zero.
    void LoadMarks(int size, const std::int32_t* stones, std::int32_t* display,
                   std::int32_t* markup);

    // Counting-mode tap: a stone toggles its group (and the chain of groups
    // sharing its regions) between alive and dead; an owned empty point
    // toggles between territory and neutral. False, with nothing changed,
    // for a neutral point, an off-board point, or when the last run was for
    // other grids or a position that has changed since.
    bool ToggleAt(int row, int col, int size, const std::int32_t* stones, std::int32_t* display,
                  std::int32_t* markup);

    // Drops the remembered run, so that the next ToggleAt refuses.
    void Forget();

    // A number the owner keeps with the last run (the board keeps its
    // position stamp here, to tell a stale verdict from a fresh one).
    void SetTag(std::uint64_t value) { tag_ = value; }
    std::uint64_t Tag() const { return tag_; }

    // Read access to the records of the last run (tests, tools).
    int Size() const { return size_; }
    const std::vector<std::unique_ptr<Group>>& Groups() const { return groups_; }
    const std::vector<std::unique_ptr<Region>>& Regions() const { return regions_; }
    std::int32_t IdAt(int point) const { return idGrid_[static_cast<std::size_t>(point)]; }

  private:
    void Remember(int size, const std::int32_t* stones, std::int32_t* display,
                  std::int32_t* markup);

    // Structure (labelling, linking, merging, areas).
    void Build();
    void LinkGroups();
    void LinkAround(Region& region, std::int32_t group);
    void LinkNeighbours(std::int32_t a, std::int32_t b);
    void Link(std::int32_t a, std::int32_t b);
    void LinkSharedLiberties(const std::vector<std::int32_t>& list, std::uint8_t selfAtariBit,
                             std::int32_t forbiddenColour);
    void MergeGroups();
    // Links and merges the groups, builds both colours' areas in size order
    // and counts their eyes.
    void JoinAndCount();
    void BuildAreas(std::int32_t colour);
    void OrderRegionsBySize();
    void OrderAreasBySize(std::int32_t colour);
    void WriteDisplay();

    // Eyes and life and death.
    bool SavesGroup(const Region& region, const Group& group) const;
    bool IsEscape(int row, int col, std::int32_t otherLiberty, std::int32_t group) const;
    bool IsFalseEyeShape(const Region& region, std::int32_t colour) const;
    bool IsTwoEyeSpace(const Region& region) const;
    RegionKind ShapeKind(const Region& area) const;
    void MarkEyePoints();
    void MarkSelfAtari();
    void CountAreaEyes(std::int32_t colour);
    void ResolveFalseEyes();
    void ClassifyEnclosedAreas(std::int32_t colour);
    void SetGroupStatus(std::int32_t group, LifeStatus status);
    void ResolveSharedRegions();
    void ResolveContacts();
    void FinishRegions();
    void AddEye(Group& group);
    // 1 white evidence, 2 black evidence, 3 both, 0 none.
    int Evidence(const Region& region) const;

    // Counting.
    void ReadDisplay();
    void ToggleGroup(std::int32_t group);

    Group& G(std::int32_t number) { return *groups_[static_cast<std::size_t>(number - 1)]; }
    const Group& G(std::int32_t number) const {
        return *groups_[static_cast<std::size_t>(number - 1)];
    }
    Region& R(std::int32_t number) { return *regions_[static_cast<std::size_t>(number - 1)]; }
    const Region& R(std::int32_t number) const {
        return *regions_[static_cast<std::size_t>(number - 1)];
    }
    std::vector<std::unique_ptr<Region>>& AreasOf(std::int32_t colour) {
        return colour == kWhiteCode ? whiteAreas_ : blackAreas_;
    }
    std::int32_t StoneAt(int row, int col) const;

    int size_ = 0;
    const std::int32_t* stones_ = nullptr;
    std::int32_t* display_ = nullptr;
    std::int32_t* markup_ = nullptr;
    bool valid_ = false;  // a run is remembered
    std::uint64_t tag_ = 0;
    std::vector<std::int32_t> stonesSeen_;  // the position of that run

    std::vector<std::int32_t> idGrid_;
    std::vector<std::uint8_t> whiteNeighbours_;
    std::vector<std::uint8_t> blackNeighbours_;
    std::vector<std::uint8_t> emptyNeighbours_;
    std::vector<std::uint8_t> selfAtari_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<std::unique_ptr<Region>> regions_;
    std::vector<std::unique_ptr<Region>> whiteAreas_;
    std::vector<std::unique_ptr<Region>> blackAreas_;

    std::vector<std::int32_t> scratch_;       // labelling and class tables
    std::vector<std::uint8_t> groupVisited_;  // ToggleGroup
    std::vector<std::uint8_t> regionVisited_;
};

}  // namespace kalvano
