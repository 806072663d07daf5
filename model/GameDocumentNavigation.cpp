/*
 * Moves through the game tree and turns the path to the current node into a board position.
 * Forward applies just the next node to the position at hand; the other steps clear the position
 * and replay the path from the root, because a node is not undone singly. Both ways go through
 * ReplayNodeProperties, which keeps stones, pass count, move number, turn and clock together.
 * PlayMove instead plays on the board itself and then follows or adds the child, so its node must
 * not be replayed on top.
 */
#include "model/GameDocument.h"
#include "model/SgfPoint.h"
#include "text/Text.h"

namespace kalvano {

namespace {

// The child of node that plays this move: its first W (White) or B (any
// other colour) property names the point, or is a pass for (-1, -1). Both
// pass forms count, so a record written with B[tt] is followed too.
GameNode* ChildWithMove(const GameNode& node, Point move, StoneColor colour, std::int32_t size) {
    const PropertyId id = colour == StoneColor::White ? PropertyId::W : PropertyId::B;
    for (GameNode* child = node.FirstChild(); child != nullptr; child = child->NextSibling()) {
        const std::int32_t index = child->FindProperty(id);
        if (index < 0) {
            continue;
        }
        const auto& values = child->Properties()[static_cast<std::size_t>(index)].values;
        const auto played =
            ParseSgfMove(values.empty() ? std::u16string_view{} : values.front(), size);
        // A value that cannot be read as a move gives no match, and the search goes on.
        if (played && *played == move) {
            return child;
        }
    }
    return nullptr;
}

bool HasTerritoryMarks(const GameNode& node) {
    for (const NodeProperty& property : node.Properties()) {
        if (property.id == PropertyId::TB || property.id == PropertyId::TW) {
            return true;
        }
    }
    return false;
}

std::int32_t MarkCode(PropertyId id) {
    switch (id) {
        case PropertyId::MA:
            return MarkupCode::Cross;
        case PropertyId::SQ:
            return MarkupCode::Square;
        case PropertyId::TR:
            return MarkupCode::Triangle;
        case PropertyId::CR:
            return MarkupCode::Circle;
        default:
            return MarkupCode::None;
    }
}

}  // namespace

std::optional<std::int32_t> GameDocument::LabelCode(std::u16string_view label) {
    if (label.empty()) {
        return std::nullopt;
    }
    // The comparisons are of whole texts, as strings: "ab" counts as a
    // letter label (shown as a), "zz" does not.
    if (label >= u"a" && label <= u"z") {
        // The same shift as in AddLetterLabel: a becomes 97 - 60 = 37.
        return static_cast<std::int32_t>(label.front()) - 60;
    }
    if (label >= u"A" && label <= u"Z") {
        return static_cast<std::int32_t>(label.front());
    }
    return MarkupCode::ForNumber(ReadInt(label));
}

bool GameDocument::PlayMove(int row, int col, StoneColor colour, bool byEngine) {
    GameNode* node = collection.Current();
    const Point move{row, col};
    // A pass skips the legality test. On an illegal move nothing is changed, neither board nor
    // tree.
    if (node == nullptr || (!move.IsPass() && !board.IsLegal(row, col, colour, false))) {
        return false;
    }
    lastMoveByEngine = byEngine;
    // The display may still hold territory and dead stones of the node being left, so it is
    // refreshed from the stones before the move.
    board.CopyStonesToDisplay();
    board.ClearMarkup();
    if (move.IsPass()) {
        board.lastMove = kPass;
        lastWasPass = true;
        ++passCount;
        board.sideToMove = Opposite(board.sideToMove);
    } else {
        lastWasPass = false;
        passCount = 0;
        board.Play(row, col, colour);
    }
    ++movesPlayed;

    // A move already in the tree is followed, so that playing it again adds no second child. It
    // becomes the selected child because Forward goes there.
    if (GameNode* existing = ChildWithMove(*node, move, colour, board.size)) {
        node->SetSelectedChild(existing);
    } else {
        GameNode* child = node->AddChild();
        child->AddValue(colour == StoneColor::White ? PropertyId::W : PropertyId::B,
                        move.IsPass() ? std::u16string{} : SgfPointText(row, col));
    }
    // The board has the move already; a ReplayNode here would count it twice in movesPlayed. The
    // end check comes after the step because it asks whether the current node is on the main line.
    collection.Forward();
    CheckGameEnd();
    return true;
}

// Records the second pass in a row, on the main line, as the end. With passes as moves 201 and
// 202, endMoveNumber becomes 202; a third pass leaves it, as it is no longer 0.
void GameDocument::CheckGameEnd() {
    if (endMoveNumber == 0 && passCount > 1 && collection.IsOnMainLine()) {
        endMoveNumber = movesPlayed;
    }
}

void GameDocument::ReplayNode(const GameNode& node) {
    ReplayNodeProperties(node, true);
}

void GameDocument::ReplayNodeProperties(const GameNode& node, bool show) {
    // Marks, labels and territory of a node only matter while it is shown;
    // a replay from the root skips them for the nodes it passes through, and
    // the last node starts from fresh display and markup grids. The position
    // comes out the same.
    if (!board.HasGrids()) {
        return;  // no game set up yet: nothing to apply to
    }
    if (show) {
        board.CopyStonesToDisplay();
        board.ClearMarkup();
    }
    // A reference, so it follows any changes made by earlier properties of this node. Without show
    // the display was not refreshed and may be out of date, so the stones are looked at.
    const std::vector<std::int32_t>& before = show ? board.display : board.stones;
    lastMoveByEngine = false;
    lastWasPass = false;
    if (node.HasMove()) {
        // The node counts as a move even if its stone is dropped below, so the numbers keep to the
        // record.
        ++movesPlayed;
    }
    bool passed = false;
    const std::int32_t size = board.size;

    // Properties apply in the order the node holds them, and a later one can override an earlier:
    // B[] followed by PL[B] first gives the turn to White, then back to Black.
    for (const NodeProperty& property : node.Properties()) {
        if (property.values.empty()) {
            continue;
        }
        switch (property.id) {
            case PropertyId::B:
            case PropertyId::W: {
                const StoneColor colour =
                    property.id == PropertyId::B ? StoneColor::Black : StoneColor::White;
                const auto move = ParseSgfMove(property.values.front(), size);
                if (!move) {
                    break;  // off the board: the record's stone is dropped
                }
                if (move->IsPass()) {
                    board.lastMove = kPass;
                    lastWasPass = true;
                    passed = true;
                    ++passCount;
                    board.sideToMove = Opposite(colour);
                } else if (board.IsLegal(move->row, move->col, colour, false)) {
                    board.Play(move->row, move->col, colour);
                }
                break;
            }
            case PropertyId::AB:
            case PropertyId::AW: {
                const StoneColor colour =
                    property.id == PropertyId::AB ? StoneColor::Black : StoneColor::White;
                const std::int32_t other = Code(Opposite(colour));
                for (std::u16string_view value : property.values) {
                    const auto point = ParseSgfListPoint(value, size);
                    if (!point) {
                        continue;
                    }
                    // A setup stone goes where a move of its colour would be legal, or over a
                    // stone of the other colour.
                    if (board.IsLegal(point->row, point->col, colour, false) ||
                        before[static_cast<std::size_t>(board.Index(point->row, point->col))] ==
                            other) {
                        board.PlaceSetup(point->row, point->col, colour);
                    }
                }
                break;
            }
            case PropertyId::AE:
                for (std::u16string_view value : property.values) {
                    if (const auto point = ParseSgfListPoint(value, size)) {
                        board.ClearPoint(point->row, point->col);
                    }
                }
                break;
            case PropertyId::PL:
                if (property.values.front() == u"W") {
                    board.sideToMove = StoneColor::White;
                } else if (property.values.front() == u"B") {
                    board.sideToMove = StoneColor::Black;
                }
                break;
            case PropertyId::MA:
            case PropertyId::SQ:
            case PropertyId::TR:
            case PropertyId::CR:
            case PropertyId::LB:
            case PropertyId::TB:
            case PropertyId::TW:
                if (show) {
                    ShowMarks(property);
                }
                break;
            case PropertyId::TM:
            case PropertyId::OT:
            case PropertyId::BL:
            case PropertyId::WL:
            case PropertyId::OB:
            case PropertyId::OW:
                // While the clock runs, the times belong to the game being played and are not
                // taken from the record.
                if (!clockRunning) {
                    ApplyTimeProperty(property);
                }
                break;
            default:
                break;
        }
    }
    // A node without a pass ends the run, setup nodes included, so only passes in successive nodes
    // add up.
    if (!passed) {
        passCount = 0;
    }
    // Has to follow the reset above, or a stale passCount could end the game.
    CheckGameEnd();
}

// Marks and labels go to the markup grid, territory to the display. Other properties are ignored,
// so a caller may pass in every property of a node.
void GameDocument::ShowMarks(const NodeProperty& property) {
    const std::int32_t size = board.size;
    switch (property.id) {
        case PropertyId::MA:
        case PropertyId::SQ:
        case PropertyId::TR:
        case PropertyId::CR: {
            const std::int32_t code = MarkCode(property.id);
            for (std::u16string_view value : property.values) {
                if (const auto point = ParseSgfListPoint(value, size)) {
                    board.markup[static_cast<std::size_t>(board.Index(point->row, point->col))] =
                        code;
                }
            }
            return;
        }
        case PropertyId::LB:
            for (std::u16string_view value : property.values) {
                const auto point = ParseSgfPoint(value, size);
                if (!point || value.size() < 4) {
                    continue;  // no point, or no text after "xy:"
                }
                if (const auto code = LabelCode(std::u16string_view(value).substr(3))) {
                    board.markup[static_cast<std::size_t>(board.Index(point->row, point->col))] =
                        *code;
                }
            }
            return;
        case PropertyId::TB:
        case PropertyId::TW: {
            const bool black = property.id == PropertyId::TB;
            for (std::u16string_view value : property.values) {
                const auto point = ParseSgfListPoint(value, size);
                if (!point) {
                    continue;
                }
                std::int32_t& cell =
                    board.display[static_cast<std::size_t>(board.Index(point->row, point->col))];
                // Needs the display to hold the node's stones already. TB on an empty point makes
                // black territory and on a white stone a dead white one; a black stone under TB
                // stays as it is.
                if (cell == DisplayCode::Empty) {
                    cell = black ? DisplayCode::BlackTerritory : DisplayCode::WhiteTerritory;
                } else if (black && cell == DisplayCode::White) {
                    cell = DisplayCode::DeadWhite;
                } else if (!black && cell == DisplayCode::Black) {
                    cell = DisplayCode::DeadBlack;
                }
            }
            return;
        }
        default:
            return;
    }
}

// Draws the node afresh without a replay: stones, counters and clock stay as they are.
void GameDocument::ShowCurrentNode() {
    const GameNode* node = collection.Current();
    if (!board.HasGrids() || node == nullptr) {
        return;
    }
    board.CopyStonesToDisplay();
    board.ClearMarkup();
    for (const NodeProperty& property : node->Properties()) {
        ShowMarks(property);
    }
}

// Rebuilds the position from the root: cleared board and counters first, then each node of the
// path in turn. An endMoveNumber already found is not reset here.
void GameDocument::ReplayToCurrent() {
    board.ClearPosition();
    // A running clock keeps its times; otherwise they start from startingTime, and the replay
    // applies the record's time properties to them.
    if (!clockRunning) {
        timeSystem = startingTime.timeSystem;
        mainTime = startingTime.mainTime;
        periodTime = startingTime.periodTime;
        periodCount = startingTime.periodCount;
        whiteTime = mainTime;
        blackTime = mainTime;
        whitePeriodsLeft = periodCount;
        blackPeriodsLeft = periodCount;
        whiteInOvertime = false;
        blackInOvertime = false;
    }
    passCount = 0;
    movesPlayed = 0;
    lastWasPass = false;

    const GameNode* current = collection.Current();
    if (current == nullptr) {
        board.CopyStonesToDisplay();
        board.ClearMarkup();
        return;
    }
    pathScratch.clear();
    // Parents are collected upwards and then walked in reverse, since the replay needs the root
    // first.
    for (const GameNode* node = current; node != nullptr; node = node->Parent()) {
        pathScratch.push_back(node);
    }
    for (auto it = pathScratch.rbegin(); it != pathScratch.rend(); ++it) {
        const GameNode* node = *it;
        // A node with TB/TW on the way is shown in full: its marks may decide
        // whether a later AB or AW of the same node replaces a stone.
        ReplayNodeProperties(*node, node == current || HasTerritoryMarks(*node));
    }
}

bool GameDocument::GoToStart() {
    collection.GoToRoot();
    ReplayToCurrent();
    return true;
}

// The true does not say whether ten steps were possible; the board is replayed either way.
bool GameDocument::Back10() {
    collection.Back(10);
    ReplayToCurrent();
    return true;
}

bool GameDocument::Back() {
    if (!collection.Back()) {
        return false;
    }
    ReplayToCurrent();
    return true;
}

bool GameDocument::Forward() {
    if (!collection.Forward()) {
        return false;
    }
    // The position at hand is the parent's, so adding this one node is enough.
    ReplayNode(*collection.Current());
    return true;
}

bool GameDocument::Forward10() {
    collection.Forward(10);
    ReplayToCurrent();
    return true;
}

bool GameDocument::GoToEnd() {
    if (!collection.GoToEnd()) {
        return false;
    }
    ReplayToCurrent();
    return true;
}

bool GameDocument::NextVariation() {
    if (!collection.NextVariation()) {
        return false;
    }
    ReplayToCurrent();
    return true;
}

bool GameDocument::StartOfVariation() {
    if (!collection.StartOfVariation()) {
        return false;
    }
    ReplayToCurrent();
    return true;
}

bool GameDocument::GoToMove(int moveNumber) {
    collection.GoToMove(moveNumber);
    ReplayToCurrent();
    return true;
}

// The replay also lets CheckGameEnd look again, since passes on this path may only now lie on the
// main line.
bool GameDocument::PromoteToMainLine() {
    collection.PromoteToMainLine();
    ReplayToCurrent();
    return true;
}

// Goes to the move on the current path that plays this colour at the point. A stone without such a
// move, or an empty point, gives false.
bool GameDocument::JumpToStone(int row, int col) {
    const StoneColor colour = board.ColorAt(row, col);
    if (colour == StoneColor::Empty) {
        return false;
    }
    const GameNode* node = collection.FindMoveOnPath(row, col, colour);
    if (node == nullptr || !collection.GoToNodeOnPath(node)) {
        return false;
    }
    ReplayToCurrent();
    return true;
}

}  // namespace kalvano
