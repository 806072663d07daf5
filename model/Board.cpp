#include "model/Board.h"

#include <algorithm>

#include "analysis/PositionAnalyzer.h"
#include "analysis/TerritoryMap.h"

namespace kalvano {

namespace {

// Neighbour order of every search and test: up, down, left, right.
constexpr std::int32_t kRowStep[4] = {-1, 1, 0, 0};
constexpr std::int32_t kColStep[4] = {0, 0, -1, 1};

bool IsStoneColour(StoneColor colour) {
    return colour == StoneColor::White || colour == StoneColor::Black;
}

}  // namespace

Board::Board() = default;
Board::~Board() = default;
Board::Board(Board&&) noexcept = default;
Board& Board::operator=(Board&&) noexcept = default;

bool Board::Reset(std::int32_t newSize, float newKomi, std::int32_t newHandicap) {
    if (!IsValidSize(newSize)) {
        return false;
    }
    const auto cells = static_cast<std::size_t>(newSize) * static_cast<std::size_t>(newSize);
    if (!HasGrids() || newSize != size) {
        // Free the old grids before the new ones are made, so two sets never
        // coexist.
        for (auto* grid : {&stones, &display, &markup, &groupMarks}) {
            std::vector<std::int32_t>().swap(*grid);
        }
        stones.assign(cells, 0);
        display.assign(cells, 0);
        markup.assign(cells, 0);
        groupMarks.assign(cells, 0);
        markedPoints.reserve(cells);
        searchStack.reserve(cells);
    } else {
        std::fill(stones.begin(), stones.end(), 0);
        std::copy(stones.begin(), stones.end(), display.begin());
        std::fill(markup.begin(), markup.end(), 0);
        std::fill(groupMarks.begin(), groupMarks.end(), 0);
    }
    size = newSize;
    komi = newKomi;
    handicap = newHandicap;
    std::vector<std::uint8_t>().swap(groupCaptured);
    groupCount = 0;
    markedPoints.clear();
    koPoint = kPass;
    lastMove = kPass;
    capturedWhite = 0;
    capturedBlack = 0;
    sideToMove = handicap != 0 ? StoneColor::White : StoneColor::Black;
    NotePositionChanged();
    return true;
}

StoneColor Board::ColorAt(std::int32_t row, std::int32_t col) const {
    if (!IsOnBoard(row, col)) {
        return StoneColor::Empty;
    }
    return static_cast<StoneColor>(stones[Index(row, col)]);
}

void Board::NotePositionChanged() {
    ++positionStamp;
    pending = PendingPlacement{};
}

void Board::ClearGroupMarks() {
    for (const std::int32_t index : markedPoints) {
        groupMarks[index] = 0;
    }
    markedPoints.clear();
}

// A depth-first search that stops at the first liberty. Points reached
// earlier under another group number answer with that group's verdict, so
// a group met twice is searched once. The stack of frames replays exactly
// the order of the recursive form (up, down, left, right from each stone)
// without its depth: a snake over a 52-line board would nest 2,704 calls.
bool Board::HasLiberty(std::int32_t row, std::int32_t col, std::int32_t colourCode,
                       std::int32_t group) {
    enum Outcome { kNoLiberty, kLiberty, kEntered };
    auto enter = [&](std::int32_t r, std::int32_t c) -> Outcome {
        if (r < 0 || c < 0 || r >= size || c >= size) {
            return kNoLiberty;
        }
        const std::int32_t index = c + r * size;
        const std::int32_t value = stones[index];
        if (value == 0) {
            return kLiberty;
        }
        if (value != colourCode) {
            return kNoLiberty;
        }
        const std::int32_t earlier = groupMarks[index];
        if (earlier != 0) {
            return groupCaptured[earlier - 1] != 0 ? kNoLiberty : kLiberty;
        }
        groupMarks[index] = group;
        markedPoints.push_back(index);
        searchStack.push_back({r, c, 0});
        return kEntered;
    };

    searchStack.clear();
    const Outcome first = enter(row, col);
    if (first != kEntered) {
        return first == kLiberty;
    }
    while (!searchStack.empty()) {
        SearchFrame& frame = searchStack.back();
        if (frame.direction == 4) {
            searchStack.pop_back();
            continue;
        }
        const std::int32_t d = frame.direction++;
        if (enter(frame.row + kRowStep[d], frame.col + kColStep[d]) == kLiberty) {
            searchStack.clear();
            return true;
        }
    }
    return false;
}

bool Board::AnalyseNeighbourGroup(std::int32_t row, std::int32_t col, std::int32_t opposingCode) {
    if (row < 0 || col < 0 || row >= size || col >= size ||
        stones[Index(row, col)] != opposingCode) {
        return false;
    }
    ++groupCount;
    groupCaptured.push_back(1);
    const bool liberty = HasLiberty(row, col, opposingCode, groupCount);
    groupCaptured[groupCount - 1] = liberty ? 0 : 1;
    return !liberty;
}

// The own group and the opposing neighbour groups of a stone standing at
// (row, col). Leaves groupMarks holding exactly the opposing groups next to
// the point; returns whether the stone may stand (a liberty or a capture).
bool Board::AnalyseStanding(std::int32_t row, std::int32_t col, StoneColor colour) {
    ClearGroupMarks();
    groupCaptured.clear();
    groupCount = 1;
    groupCaptured.push_back(1);
    const bool ownLiberty = HasLiberty(row, col, Code(colour), 1);

    ClearGroupMarks();
    const std::int32_t opposing = Code(Opposite(colour));
    bool anyCaptured = false;
    for (int d = 0; d < 4; ++d) {
        if (AnalyseNeighbourGroup(row + kRowStep[d], col + kColStep[d], opposing)) {
            anyCaptured = true;
        }
    }
    pending.index = Index(row, col);
    pending.colour = colour;
    pending.stamp = positionStamp;
    pending.legal = ownLiberty || anyCaptured;
    pending.anyCaptured = anyCaptured;
    return pending.legal;
}

bool Board::IsLegal(std::int32_t row, std::int32_t col, StoneColor colour, bool checkKo) {
    if (row == -1 && col == -1) {
        return true;
    }
    if (!IsOnBoard(row, col) || !IsStoneColour(colour)) {
        return false;
    }
    const std::int32_t index = Index(row, col);
    if (stones[index] != 0) {
        return false;
    }
    if (checkKo && koPoint == Point{row, col}) {
        return false;
    }
    stones[index] = Code(colour);
    const bool legal = AnalyseStanding(row, col, colour);
    stones[index] = 0;
    return legal;
}

bool Board::EnsureAnalysis(std::int32_t row, std::int32_t col, StoneColor colour) {
    const std::int32_t index = Index(row, col);
    if (pending.index == index && pending.colour == colour && pending.stamp == positionStamp) {
        return pending.legal;
    }
    stones[index] = Code(colour);
    const bool legal = AnalyseStanding(row, col, colour);
    stones[index] = 0;
    return legal;
}

bool Board::IsKoShape(std::int32_t removed, std::int32_t capturedCode) const {
    // The removed stone counts as standing again during the test.
    const std::int32_t row = removed / size;
    const std::int32_t col = removed % size;
    const std::int32_t capturing =
        capturedCode == Code(StoneColor::White) ? Code(StoneColor::Black) : Code(StoneColor::White);
    for (int d = 0; d < 4; ++d) {
        const std::int32_t r = row + kRowStep[d];
        const std::int32_t c = col + kColStep[d];
        if (r < 0 || c < 0 || r >= size || c >= size || stones[Index(r, c)] != capturing) {
            continue;
        }
        bool lone = true;
        for (int e = 0; e < 4 && lone; ++e) {
            const std::int32_t nr = r + kRowStep[e];
            const std::int32_t nc = c + kColStep[e];
            if (nr < 0 || nc < 0 || nr >= size || nc >= size) {
                continue;
            }
            const std::int32_t index = Index(nr, nc);
            const std::int32_t value = index == removed ? capturedCode : stones[index];
            lone = value == capturedCode;
        }
        if (lone) {
            return true;
        }
    }
    return false;
}

// Removes the opposing groups the analysis found without a liberty. The
// marked points are exactly the stones of the analysed opposing groups, so
// walking them finds every captured stone once; the ko candidate matters
// only when a single stone goes, so the walk's order does not show.
void Board::RemoveCaptures(StoneColor colour, bool mayMakeKo) {
    koPoint = kPass;
    if (!pending.anyCaptured) {
        return;
    }
    const StoneColor captured = Opposite(colour);
    std::int32_t count = 0;
    std::int32_t candidate = -1;
    for (const std::int32_t index : markedPoints) {
        const std::int32_t group = groupMarks[index];
        if (group > 0 && groupCaptured[group - 1] == 1 && stones[index] != 0) {
            stones[index] = 0;
            display[index] = 0;
            if (count == 0) {
                candidate = index;
            }
            ++count;
        }
    }
    if (count == 1 && mayMakeKo && IsKoShape(candidate, Code(captured))) {
        koPoint = Point{candidate / size, candidate % size};
    }
    if (captured == StoneColor::White) {
        capturedWhite += count;
    } else {
        capturedBlack += count;
    }
}

bool Board::Play(std::int32_t row, std::int32_t col, StoneColor colour) {
    if (!IsOnBoard(row, col) || !IsStoneColour(colour)) {
        return false;
    }
    const std::int32_t index = Index(row, col);
    if (stones[index] != 0 || !EnsureAnalysis(row, col, colour)) {
        return false;
    }
    stones[index] = Code(colour);
    display[index] = Code(colour);
    RemoveCaptures(colour, true);
    lastMove = Point{row, col};
    sideToMove = colour == StoneColor::Black ? StoneColor::White : StoneColor::Black;
    NotePositionChanged();
    return true;
}

bool Board::PlaceSetup(std::int32_t row, std::int32_t col, StoneColor colour) {
    if (!IsOnBoard(row, col) || !IsStoneColour(colour)) {
        return false;
    }
    const std::int32_t index = Index(row, col);
    const std::int32_t before = stones[index];
    if (before == Code(colour)) {
        return false;
    }
    if (before == 0) {
        if (!EnsureAnalysis(row, col, colour)) {
            return false;
        }
        stones[index] = Code(colour);
        display[index] = Code(colour);
        RemoveCaptures(colour, true);
    } else {
        // A replacement: the new stone may cut part of the replaced group off
        // its liberties, and that part goes as in any capture. It never makes
        // a ko.
        stones[index] = Code(colour);
        display[index] = Code(colour);
        AnalyseStanding(row, col, colour);
        RemoveCaptures(colour, false);
    }
    NotePositionChanged();
    return true;
}

bool Board::ClearPoint(std::int32_t row, std::int32_t col) {
    if (!IsOnBoard(row, col)) {
        return false;
    }
    const std::int32_t index = Index(row, col);
    stones[index] = 0;
    display[index] = 0;
    NotePositionChanged();
    return true;
}

void Board::ClearPosition() {
    std::fill(stones.begin(), stones.end(), 0);
    koPoint = kPass;
    lastMove = kPass;
    capturedWhite = 0;
    capturedBlack = 0;
    sideToMove = handicap != 0 ? StoneColor::White : StoneColor::Black;
    NotePositionChanged();
}

void Board::CopyStonesToDisplay() {
    std::copy(stones.begin(), stones.end(), display.begin());
}

void Board::ClearMarkup() {
    std::fill(markup.begin(), markup.end(), 0);
}

PositionAnalyzer& Board::Analyzer() {
    if (!analyzer) {
        analyzer = std::make_unique<PositionAnalyzer>();
    }
    return *analyzer;
}

TerritoryMap& Board::Territory() {
    if (!territory) {
        territory = std::make_unique<TerritoryMap>();
    }
    return *territory;
}

}  // namespace kalvano
