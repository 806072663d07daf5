#include <algorithm>
#include <optional>
#include <vector>

#include "model/GameDocument.h"
#include "model/SgfPoint.h"

namespace kalvano {
namespace {

// The points a node's TB or TW properties name, sorted; empty when a value
// names no point of the board (such a node always counts as changed).
std::optional<std::vector<std::int32_t>> MarkedPoints(const GameNode& node, PropertyId id,
                                                      std::int32_t size) {
    std::vector<std::int32_t> points;
    for (const NodeProperty& property : node.Properties()) {
        if (property.id != id) continue;
        for (std::u16string_view value : property.values) {
            const auto point = ParseSgfPoint(value, size);
            if (!point || value.size() != 2) return std::nullopt;
            points.push_back(point->col + point->row * size);
        }
    }
    std::sort(points.begin(), points.end());
    return points;
}

// Writes the verdict of display into the node's TB and TW, column by column,
// replacing every TB and TW it had. The node (and so the game) is marked
// modified only when the marked points really change.
void RewriteTerritory(GameNode& node, const Board& board) {
    const std::int32_t size = board.size;
    const auto oldBlack = MarkedPoints(node, PropertyId::TB, size);
    const auto oldWhite = MarkedPoints(node, PropertyId::TW, size);
    const bool wasModified = node.IsModified();

    while (node.RemoveProperty(PropertyId::TB)) {
    }
    while (node.RemoveProperty(PropertyId::TW)) {
    }
    std::vector<std::int32_t> newBlack;
    std::vector<std::int32_t> newWhite;
    for (std::int32_t col = 0; col < size; ++col) {
        for (std::int32_t row = 0; row < size; ++row) {
            const std::int32_t code =
                board.display[static_cast<std::size_t>(board.Index(row, col))];
            if (code == DisplayCode::BlackTerritory || code == DisplayCode::DeadWhite) {
                node.AddValue(PropertyId::TB, SgfPointText(row, col));
                newBlack.push_back(col + row * size);
            } else if (code == DisplayCode::WhiteTerritory || code == DisplayCode::DeadBlack) {
                node.AddValue(PropertyId::TW, SgfPointText(row, col));
                newWhite.push_back(col + row * size);
            }
        }
    }
    std::sort(newBlack.begin(), newBlack.end());
    std::sort(newWhite.begin(), newWhite.end());
    const bool same = oldBlack && oldWhite && *oldBlack == newBlack && *oldWhite == newWhite;
    node.SetModified(same ? wasModified : true);
}

}  // namespace

float GameDocument::CountScore(bool counting) {
    GameNode* node = collection.Current();
    const bool estimateFirst = node == nullptr || (node->GetValue(PropertyId::TW).empty() &&
                                                   node->GetValue(PropertyId::TB).empty());
    const float score = board.Score(counting, estimateFirst);
    if (counting && node != nullptr && board.HasGrids()) {
        ChangeGroup change(*this);
        NoteChange(*node);
        RewriteTerritory(*node, board);
    }
    return score;
}

float GameDocument::RecountScore(bool counting) {
    const float score = board.ScoreValue();
    GameNode* node = collection.Current();
    if (counting && node != nullptr && board.HasGrids()) {
        ChangeGroup change(*this);
        NoteChange(*node);
        RewriteTerritory(*node, board);
    }
    return score;
}

}  // namespace kalvano
